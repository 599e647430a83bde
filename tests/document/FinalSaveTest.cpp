/*
 * Tests DocumentFinalSave and Unlock in-process, against a fake view and scripted prompts. Each
 * test creates a document with SavedDocument, runs a final save through RunFinalSave, and then
 * inspects the result: the open document's values, the header on disk, the version log, the view's
 * commands, status and progress, and the files in the export folder. Decrypted exports are read
 * with FirstRecord or by plain text search. Failures are forced through the view's hooks, the
 * free-space probe and folder permissions, and each must leave the document stamped or unstamped
 * exactly as its outcome reports.
 */
#include "FinalSaveSupport.h"

#include "document/DocumentFreeSpace.h"
#include "document/FinalSave.h"
#include "document/Unlock.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "exchange/Envelope.h"
#include "exchange/IdentificationHash.h"
#include "store/DocumentFile.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <unistd.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Registers only the key that ExchangeKeyForHeader gives for keyName, so each check is made
// against that one key.
QString DecryptUnder(const QString& keyName, const QByteArray& envelope)
{
    TEncryptDocumentDotarixSorel cipher;
    const ExchangeKey key = ExchangeKeyForHeader(keyName);
    cipher.AddKey(key.Name, key.Passphrase);
    return cipher.DecryptEnvelope(envelope);
}

// The texts of the first record of a table in an export: element name -> text.
QMap<QString, QString> FirstRecord(const QString& xml, const QString& table, QString* parseError)
{
    QMap<QString, QString> fields;
    QXmlStreamReader reader(xml);
    // depth counts the open elements. The root is at depth 1, the table's records are matched at
    // depth 3 and their fields at depth 4. For example, in root, a wrapper, PROJECT, UID, the UID
    // text is taken at depth 4.
    int depth = 0;
    bool inside = false;
    bool done = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (!done && depth == 3 && reader.name() == table)
                inside = true;
            else if (inside && depth == 4)
                fields.insert(reader.name().toString(), reader.readElementText()), --depth;
        } else if (reader.isEndElement()) {
            // Closing the record ends collection, and done keeps a second record of the same table
            // from overwriting the first one's fields.
            if (inside && depth == 3)
                inside = false, done = true;
            --depth;
        }
    }
    if (reader.hasError())
        *parseError = reader.errorString();
    return fields;
}

QStringList FilesIn(const QString& folder)
{
    QStringList names;
    // Lists folders and hidden entries as well as files, one level deep, sorted, so a test can
    // tell an empty folder from one holding a stray directory or dotfile.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext())
        names << QFileInfo(it.next()).fileName();
    names.sort();
    return names;
}

class FinalSaveFixture : public DocumentFixture {
protected:
    FinalSaveResult RunFinalSave(const QString& folder, bool isPayment = false)
    {
        // Scripts the folder answer and an Ok for the message that follows, then runs one final
        // save on the open document; isPayment selects the payment-application final save.
        prompts.AnswerText(folder).AnswerButton(PromptButton::Ok);
        DocumentFinalSave finalSave(*life, view);
        return finalSave.FinalSave(isPayment);
    }

    QTemporaryDir exportDir;
};

} // namespace

// Each case sets the header key name before the first final save. The export must be under
// exportKey: a lower-case name still maps to DotarixOUT, and an empty or unknown name falls back
// to Dotarix05.
TEST_F(FinalSaveFixture, RepeatedFinalSaveKeepsIdentityAndExportsUnderTheHeaderKey)
{
    const struct {
        const char* headerKey;
        const char* exportKey;
    } cases[] = {
        { "Dotarix05", "Dotarix05" },
        { "dotarixout", "DotarixOUT" },
        { "", "Dotarix05" },
        { "Nesmysl", "Dotarix05" },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headerKey);
        const QString path = SavedDocument(QStringLiteral("Zadost %1").arg(++n), QStringLiteral("R&D <5%>"));
        life->Header().KeyName = QLatin1String(c.headerKey);

        // Cleared so that indexOf(0) finds the start of this run's bar, not an earlier one.
        view.progress.clear();
        FinalSaveResult first = RunFinalSave(exportDir.path());
        ASSERT_EQ(first.Outcome, FinalSaveOutcome::Exported);
        // The progress bar showed while the export was built, a step a record, and went.
        const int zero = int(view.progress.indexOf(0));
        ASSERT_GE(zero, 0);
        ASSERT_GT(view.progress.size(), zero + 2);
        EXPECT_EQ(view.progress.at(zero + 1), 1);
        EXPECT_EQ(view.progress.at(zero + 2), 2);
        EXPECT_EQ(view.progress.last(), -1);
        EXPECT_TRUE(first.Finalised);
        const QString uid = Value("PROJECT.UID");
        const QString hash = Value("PROJECT.HASH");
        // The UID must be an upper-case GUID in braces, and HASH must be derived from it.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                        .match(uid)
                        .hasMatch())
            << uid.toStdString();
        EXPECT_EQ(hash, IdentificationHash(uid));
        EXPECT_EQ(DocumentFile::ReadHeader(path).State, DocumentState::FinallySaved);
        // After the stamp the form is reopened read-only, and the commands change: payments and
        // unlock are offered, and check is withdrawn.
        EXPECT_EQ(view.lastMode, OpenMode::View);
        EXPECT_EQ(LogOperations().count(QStringLiteral("Finalize")), 1);
        const QVariant applicationDate = GetDocumentValue(QStringLiteral("PROJECT.APPLICATION_DATE"));
        const QVariant finalSaveDate = GetDocumentValue(QStringLiteral("VERSION.FINAL_SAVE_DATE"));
        EXPECT_FALSE(applicationDate.isNull());
        EXPECT_FALSE(finalSaveDate.isNull());
        EXPECT_EQ(view.status.value(1), QStringLiteral("Stav žádosti: Finálně uložená"));
        EXPECT_TRUE(view.commands.value(DocumentCommand::Payments));
        EXPECT_TRUE(view.commands.value(DocumentCommand::Unlock));
        EXPECT_FALSE(view.commands.value(DocumentCommand::Check));
        EXPECT_EQ(
            QFileInfo(first.ExportPath).fileName(), QStringLiteral("Dotarix-1-4_I_PRJ_") + hash + ".XML");
        EXPECT_EQ(prompts.LastCall().text,
            QStringLiteral("Exportní soubor\r\n\"%1\"\r\nbyl úspěšně uložen.").arg(first.ExportPath));

        // Exported again: a new file with the same identity and no second log entry.
        QFile::remove(first.ExportPath);
        FinalSaveResult second = RunFinalSave(exportDir.path());
        ASSERT_EQ(second.Outcome, FinalSaveOutcome::Exported);
        // The same path, because the name comes from the unchanged HASH. The first file was
        // removed so that the second save writes to a free name.
        EXPECT_EQ(second.ExportPath, first.ExportPath);
        EXPECT_EQ(Value("PROJECT.UID"), uid);
        EXPECT_EQ(Value("PROJECT.HASH"), hash);
        EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.APPLICATION_DATE")), applicationDate);
        EXPECT_EQ(GetDocumentValue(QStringLiteral("VERSION.FINAL_SAVE_DATE")), finalSaveDate);
        EXPECT_EQ(LogOperations().count(QStringLiteral("Finalize")), 1);

        const QByteArray envelope = FileBytes(second.ExportPath);
        EXPECT_EQ(ReadEnvelope(envelope).KeyName, QLatin1String(c.exportKey));
        QString parseError;
        // The first PROJECT record must carry the same identity, and the name must come back with
        // its XML-special characters restored.
        const QMap<QString, QString> project = FirstRecord(
            DecryptUnder(QLatin1String(c.exportKey), envelope), QStringLiteral("PROJECT"), &parseError);
        EXPECT_EQ(parseError, QString());
        EXPECT_EQ(project.value(QStringLiteral("UID")), uid);
        EXPECT_EQ(project.value(QStringLiteral("HASH")), hash);
        EXPECT_EQ(project.value(QStringLiteral("NAME_CZ")), QStringLiteral("R&D <5%>"));
        // Removed so the next case starts with an empty export folder.
        QFile::remove(second.ExportPath);
    }
}

TEST_F(FinalSaveFixture, PrintIsWrittenBesideTheExportAndItsAbsenceIsNoError)
{
    SavedDocument(QStringLiteral("Tisk"), QStringLiteral("Projekt"));
    QString askedFor;
    // The hook receives the PDF name, which is the export's base name with .PDF, and returns the
    // bytes, which are written next to the export.
    view.printPdf = [&](const QString& pdfFileName) -> std::optional<QByteArray> {
        askedFor = pdfFileName;
        return QByteArray("%PDF-1.4 test");
    };
    const FinalSaveResult withPrint = RunFinalSave(exportDir.path());
    ASSERT_EQ(withPrint.Outcome, FinalSaveOutcome::Exported);
    EXPECT_EQ(askedFor, QFileInfo(withPrint.ExportPath).completeBaseName() + ".PDF");
    EXPECT_EQ(withPrint.PdfPath, withPrint.ExportPath.chopped(4) + ".PDF");
    EXPECT_EQ(FileBytes(withPrint.PdfPath), QByteArray("%PDF-1.4 test"));
    // The print also travels inside the export as an attachment.
    const QString xml = DecryptUnder(QStringLiteral("Dotarix05"), FileBytes(withPrint.ExportPath));
    EXPECT_TRUE(xml.contains(QStringLiteral("<PATH>") + askedFor + "</PATH>"));

    QFile::remove(withPrint.PdfPath);
    // A throwing print hook must not fail the final save. The earlier PDF was removed and the
    // second export reuses the first name, so a single file is expected.
    view.printPdf
        = [](const QString&) -> std::optional<QByteArray> { throw Error(QStringLiteral("bez tiskárny")); };
    const FinalSaveResult failedPrint = RunFinalSave(exportDir.path());
    EXPECT_EQ(failedPrint.Outcome, FinalSaveOutcome::Exported);
    EXPECT_TRUE(failedPrint.PdfPath.isEmpty());
    EXPECT_EQ(FilesIn(exportDir.path()), QStringList { QFileInfo(withPrint.ExportPath).fileName() });
}

// Both refusals happen before anything is stamped. A false validate returns CheckFailed without
// any prompt, and a nullopt answer to the folder prompt returns Cancelled. After both, the state,
// the UID and the file bytes are as they were.
TEST_F(FinalSaveFixture, FailedCheckAndCancelledFolderStampNothing)
{
    const QString path = SavedDocument(QStringLiteral("Kontrola"), QStringLiteral("Projekt"));
    const QByteArray before = FileBytes(path);

    view.validate = [] { return false; };
    DocumentFinalSave checked(*life, view);
    EXPECT_EQ(checked.FinalSave(false).Outcome, FinalSaveOutcome::CheckFailed);
    // Reset so the default validation applies to the cancelled run.
    view.validate = {};
    EXPECT_TRUE(prompts.Calls().isEmpty()); // not even the folder was asked for

    prompts.AnswerText(std::nullopt);
    DocumentFinalSave cancelled(*life, view);
    EXPECT_EQ(cancelled.FinalSave(false).Outcome, FinalSaveOutcome::Cancelled);
    EXPECT_EQ(prompts.LastCall().caption,
        QStringLiteral(
            "Zvolte prosím složku, do které bude uložen exportní XML soubor finálně uložené žádosti."));

    EXPECT_EQ(life->Header().State, DocumentState::InProgress);
    EXPECT_TRUE(GetDocumentValue(QStringLiteral("PROJECT.UID")).isNull());
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(FinalSaveFixture, FullVolumeEndsWithAStampedReadOnlyDocumentAndNoExport)
{
    // Either volume may be the full one: the document's (checked after the file was written)
    // or the export folder's. In both the document on disk is finally saved, so the form
    // must show it read-only, never editable in state 1.
    const struct {
        const char* what;
        bool documentVolumeFull;
    } cases[] = { { "document volume", true }, { "export volume", false } };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path
            = SavedDocument(QStringLiteral("Plny disk %1").arg(++n), QStringLiteral("Projekt"));
        const QString full = c.documentVolumeFull ? path : exportDir.path();
        // The probe reports 1024 bytes for any path under the chosen one and a default VolumeSpace
        // for all others. The guard puts the default probe back at the end of each iteration,
        // before full goes out of scope.
        SetFreeSpaceProbe([&](const QString& probed) {
            return probed.startsWith(full) ? VolumeSpace { 1024, QStringLiteral("/plny") } : VolumeSpace {};
        });
        const auto restore = qScopeGuard([] { SetFreeSpaceProbe({}); });
        const FinalSaveResult result = RunFinalSave(exportDir.path());

        // NoSpace with Finalised set: the stamp stays in memory and on disk, the form is in view
        // mode, and no export file exists.
        EXPECT_EQ(result.Outcome, FinalSaveOutcome::NoSpace);
        EXPECT_TRUE(result.Finalised);
        EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Na zvoleném disku není dostatek místa"));
        EXPECT_EQ(life->Header().State, DocumentState::FinallySaved);
        EXPECT_EQ(DocumentFile::ReadHeader(path).State, DocumentState::FinallySaved);
        EXPECT_EQ(life->Mode(), OpenMode::View);
        EXPECT_EQ(view.lastMode, OpenMode::View);
        EXPECT_TRUE(FilesIn(exportDir.path()).isEmpty());
        prompts.Clear();
    }
}

TEST_F(FinalSaveFixture, FailedExportWriteLeavesNothingHalfWrittenAndTheDocumentUnstamped)
{
    // Checked once, before the loop, because the read-only case depends on it.
    const bool root = geteuid() == 0;
    const struct {
        const char* name;
        bool skipForRoot;
        // Makes the write fail: from the chosen folder, before anything is stamped, or from
        // the print hook, which runs after the stamped document was saved.
        std::function<QString(const QString& folder)> prepare;
        std::function<void(const QString& folder, const QString& pdfName)> duringExport;
    } cases[] = {
        { "folder removed", false, [](const QString& folder) { return folder + "/chybi"; }, {} },
        { "read-only folder", true,
            [](const QString& folder) {
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                return folder;
            },
            {} },
        { "export name taken by a folder", false, [](const QString& folder) { return folder; },
            [](const QString& folder, const QString& pdfName) {
                // Creates a folder under the export's own name, the PDF name with .XML in place of
                // its four-character suffix, so that writing the export file fails. For example,
                // X.PDF gives X.XML.
                QDir(folder).mkdir(pdfName.chopped(4) + ".XML");
            } },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.skipForRoot && root)
            continue; // permissions do not bind the superuser
        QTemporaryDir target;
        const QString path = SavedDocument(QStringLiteral("Zapis %1").arg(++n), QStringLiteral("Projekt"));
        const QString folder = c.prepare(target.path());
        view.printPdf = {};
        if (c.duringExport)
            view.printPdf = [&](const QString& pdfName) -> std::optional<QByteArray> {
                c.duringExport(folder, pdfName);
                // nullopt means no print, so no PDF is written in this case.
                return std::nullopt;
            };
        prompts.AnswerText(folder);
        DocumentFinalSave finalSave(*life, view);
        // A failed write is expected to surface as a thrown Error with a message, not as an
        // outcome value.
        try {
            finalSave.FinalSave(false);
            ADD_FAILURE() << "the failed write was reported as success";
        } catch (const Error& error) {
            EXPECT_FALSE(error.Message().isEmpty());
        }
        // Owner write permission is given back so QTemporaryDir can delete the folder after the
        // read-only case.
        QFile::setPermissions(
            target.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // Nothing but what the test itself put there.
        for (const QString& name : FilesIn(target.path()))
            EXPECT_TRUE(QFileInfo(target.path() + u'/' + name).isDir()) << name.toStdString();
        // After the failure the document must be back in its unstamped state: no UID, no HASH, no
        // Finalize entry, and InProgress both in memory and on disk.
        EXPECT_EQ(life->Header().State, DocumentState::InProgress);
        EXPECT_TRUE(GetDocumentValue(QStringLiteral("PROJECT.UID")).isNull());
        EXPECT_TRUE(GetDocumentValue(QStringLiteral("PROJECT.HASH")).isNull());
        EXPECT_FALSE(LogOperations().contains(QStringLiteral("Finalize")));
        EXPECT_EQ(DocumentFile::ReadHeader(path).State, DocumentState::InProgress);
        prompts.Clear();
    }
}

TEST_F(FinalSaveFixture, FailedDocumentSaveExportsNothingAndUndoesTheStamp)
{
    const QString path = SavedDocument(QStringLiteral("Neulozena"), QStringLiteral("Projekt"));
    const QByteArray before = FileBytes(path);
    // Check is switched on first, so the comparison below shows that the commands were put back,
    // not just left unset.
    view.commands[DocumentCommand::Check] = true;
    const QMap<DocumentCommand, bool> commandsBefore = view.commands;
    // failSaveData makes the fake view's data save fail, so the stamped document cannot be written
    // and the stamp has to be rolled back.
    view.failSaveData = true;
    prompts.AnswerText(exportDir.path()).AnswerButton(PromptButton::Ok);
    DocumentFinalSave finalSave(*life, view);
    const FinalSaveResult result = finalSave.FinalSave(false);
    EXPECT_EQ(result.Outcome, FinalSaveOutcome::SaveFailed);
    EXPECT_FALSE(result.Finalised);
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Interní uložení žádosti se nezdařilo"));
    // An export of an identity that no saved document carries could never be matched again.
    EXPECT_TRUE(FilesIn(exportDir.path()).isEmpty());
    EXPECT_EQ(life->Header().State, DocumentState::InProgress);
    EXPECT_TRUE(GetDocumentValue(QStringLiteral("PROJECT.UID")).isNull());
    EXPECT_FALSE(LogOperations().contains(QStringLiteral("Finalize")));
    EXPECT_EQ(FileBytes(path), before);
    // Nothing offered or shown fits a finally saved document any more.
    for (const DocumentCommand command :
        { DocumentCommand::Check, DocumentCommand::Unlock, DocumentCommand::Payments })
        EXPECT_EQ(view.commands.value(command), commandsBefore.value(command)) << int(command);
    EXPECT_EQ(view.status.value(1), QStringLiteral("Stav žádosti: Rozpracovaná"));
}

TEST_F(FinalSaveFixture, UnlockClearsTheIdentityAndEveryPaymentHash)
{
    const QString path = SavedDocument(QStringLiteral("Odemknout"), QStringLiteral("Projekt"));
    ASSERT_EQ(RunFinalSave(exportDir.path()).Outcome, FinalSaveOutcome::Exported);
    // Three payment applications with a filled, an empty and another filled HASH; unlock must null
    // all three.
    for (const char* hash : { "AAAAAA", "", "kx4uzB" }) {
        AppendWithNextKey(
            QStringLiteral("PAYMENT_APPLICATION"), QStringLiteral("ID_PAYMENT_APPLICATION"), -1, 0);
        SetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.HASH"), TextToValue(QLatin1String(hash)));
    }
    const QString uid = Value("PROJECT.UID");

    // Declined, then another code-list version: both leave the document finally saved.
    prompts.AnswerButton(PromptButton::No);
    EXPECT_EQ(Unlock(*life, view).Outcome, UnlockOutcome::Declined);
    EXPECT_EQ(prompts.LastCall().text,
        QStringLiteral("Skutečně si přejete odemknout finálně uloženou žádost?\n\rBude odstraněn její "
                       "identifikační klíč."));
    // A StaticDataUID that differs from the configuration's gives OtherVersion with one warning.
    // It is set back afterwards so the real unlock is allowed.
    life->Header().StaticDataUID = QStringLiteral("JINA-VERZE");
    EXPECT_EQ(Unlock(*life, view).Outcome, UnlockOutcome::OtherVersion);
    ASSERT_EQ(view.warnings.size(), 1);
    EXPECT_TRUE(view.warnings.front().contains(QStringLiteral("není možné povolit její odemknutí")));
    life->Header().StaticDataUID = AppState::Instance().Configuration().StaticDataUID;
    EXPECT_EQ(life->Header().State, DocumentState::FinallySaved);
    EXPECT_EQ(Value("PROJECT.UID"), uid);

    prompts.AnswerButton(PromptButton::Yes);
    // Unlock saves at once, so the header on disk is InProgress again and the form reopens for
    // editing.
    const UnlockResult unlocked = Unlock(*life, view);
    EXPECT_EQ(unlocked.Outcome, UnlockOutcome::Unlocked);
    EXPECT_TRUE(unlocked.Saved);
    EXPECT_EQ(life->Header().State, DocumentState::InProgress);
    EXPECT_EQ(DocumentFile::ReadHeader(path).State, DocumentState::InProgress);
    EXPECT_EQ(view.lastMode, OpenMode::Edit);
    for (const char* field :
        { "PROJECT.UID", "PROJECT.HASH", "PROJECT.APPLICATION_DATE", "VERSION.FINAL_SAVE_DATE" })
        EXPECT_TRUE(GetDocumentValue(QLatin1String(field)).isNull()) << field;
    Dataset& payments = DocumentTable(QStringLiteral("PAYMENT_APPLICATION"));
    payments.SetFiltered(false);
    EXPECT_EQ(payments.RecordCount(), 3);
    for (payments.First(); !payments.Eof(); payments.Next())
        EXPECT_TRUE(payments.FieldByName(QStringLiteral("HASH"))->IsNull());
    // The last two log entries, in ID order, must be the final save and then the unlock.
    EXPECT_EQ(LogOperations().mid(LogOperations().size() - 2),
        (QStringList { QStringLiteral("Finalize"), QStringLiteral("Unlock") }));

    // The next final save is a new submission with a new identity.
    ASSERT_EQ(RunFinalSave(exportDir.path()).Outcome, FinalSaveOutcome::Exported);
    EXPECT_NE(Value("PROJECT.UID"), uid);
}

TEST_F(FinalSaveFixture, CarrierApplicationIsNeitherFinallySavedNorUnlockedButItsPaymentsAre)
{
    const QString path = SavedDocument(QStringLiteral("Nosna"), QStringLiteral("Projekt"));
    // The carrier is stamped by hand, without running a final save, so it has no UID.
    life->Header().State = DocumentState::FinallySaved;
    life->Header().KindMarker = QStringLiteral("DummyPayment");
    ASSERT_TRUE(life->SaveDocument(path, false));
    const QByteArray before = FileBytes(path);

    const struct {
        const char* operation;
        std::function<void()> run;
        const char* caption;
    } refusals[] = {
        { "final save",
            [&] {
                prompts.AnswerButton(PromptButton::Ok);
                DocumentFinalSave finalSave(*life, view);
                EXPECT_EQ(finalSave.FinalSave(false).Outcome, FinalSaveOutcome::CarrierRefused);
            },
            "Tuto \"nosnou\" žádost o projekt nelze finálně uložit a vyexportovat" },
        { "unlock",
            [&] {
                prompts.AnswerButton(PromptButton::Yes).AnswerButton(PromptButton::Ok);
                EXPECT_EQ(Unlock(*life, view).Outcome, UnlockOutcome::CarrierRefused);
            },
            "Tuto \"nosnou\" žádost o projekt nelze odemknout" },
    };
    // Each refusal must show a warning with its own caption and leave the state, the file bytes
    // and the export folder untouched.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.operation);
        r.run();
        EXPECT_EQ(prompts.LastCall().caption, QString::fromUtf8(r.caption));
        EXPECT_EQ(prompts.LastCall().icon, PromptIcon::Warning);
        EXPECT_EQ(life->Header().State, DocumentState::FinallySaved);
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_TRUE(FilesIn(exportDir.path()).isEmpty());
    }

    // A payment application of the carrier has its own final save; an existing HASH stays.
    AppState::Instance().CurrentPaymentId = qint64(AppendWithNextKey(
        QStringLiteral("PAYMENT_APPLICATION"), QStringLiteral("ID_PAYMENT_APPLICATION"), -1, 0));
    view.paymentDocked = true;
    const FinalSaveResult payment = RunFinalSave(exportDir.path(), true);
    ASSERT_EQ(payment.Outcome, FinalSaveOutcome::Exported);
    const QString paymentHash = Value("PAYMENT_APPLICATION.HASH");
    // The payment HASH is six characters and names the file with the FAK kind. The second final
    // save below must keep it, not replace it.
    EXPECT_EQ(paymentHash.size(), 6);
    EXPECT_EQ(QFileInfo(payment.ExportPath).fileName(),
        QStringLiteral("Dotarix-1-4_I_FAK_") + paymentHash + ".XML");
    EXPECT_FALSE(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.TEMP_FINAL_DATE")).isNull());
    ASSERT_EQ(RunFinalSave(exportDir.path(), true).Outcome, FinalSaveOutcome::Exported);
    EXPECT_EQ(Value("PAYMENT_APPLICATION.HASH"), paymentHash);

    prompts.AnswerButton(PromptButton::Yes);
    // Unlocking now works on the payment: its HASH is cleared and it reopens for editing, while
    // the carrier stays finally saved.
    EXPECT_EQ(Unlock(*life, view).Outcome, UnlockOutcome::Unlocked);
    EXPECT_TRUE(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.HASH")).isNull());
    EXPECT_TRUE(view.lastPayment);
    EXPECT_EQ(view.lastMode, OpenMode::Edit);
    EXPECT_EQ(life->Header().State, DocumentState::FinallySaved);
}

TEST_F(FinalSaveFixture, MonitoringReportIsExportedAsSuchAndGetsNoPayments)
{
    UseProgramme(QStringLiteral("monitoring/MONITORING.opini"));
    life = std::make_unique<DocumentLifeCycle>(view, InstallationFolder());
    SavedDocument(QStringLiteral("Zprava"), QStringLiteral("Monitorovací zpráva"));
    // Payments is switched off first, so the check below shows that the final save of a report
    // does not turn it on.
    view.commands[DocumentCommand::Payments] = false;

    const FinalSaveResult result = RunFinalSave(exportDir.path());
    ASSERT_EQ(result.Outcome, FinalSaveOutcome::Exported);
    // The file name starts with the configured AppName and uses the UKA kind.
    EXPECT_EQ(QFileInfo(result.ExportPath).fileName(),
        QStringLiteral("%1-1-4_I_UKA_%2.XML")
            .arg(AppState::Instance().Configuration().AppName, Value("PROJECT.HASH")));
    EXPECT_FALSE(view.commands.value(DocumentCommand::Payments));
    const QString xml = DecryptUnder(QStringLiteral("Dotarix05"), FileBytes(result.ExportPath));
    // The decrypted export must carry an xsi:schemaLocation attribute.
    EXPECT_TRUE(xml.contains(QStringLiteral("xsi:schemaLocation=")));
}
