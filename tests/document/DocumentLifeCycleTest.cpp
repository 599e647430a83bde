/*
 * Tests document file naming, the free-space check and DocumentLifeCycle as it creates, saves,
 * opens, copies, renames, saves-as and closes documents. The LifeCycle fixture selects a programme
 * with UseProgramme inside a TemporaryHome, scripts prompt answers through ScriptedPrompts and
 * drives a DocumentLifeCycle bound to a FakeDocumentView. That view records the open mode, command
 * states, caption, status, warnings and shown count. Each test queues answers in the order the
 * prompts will appear, then checks the AppState document tables, the view and the bytes of the
 * saved files. AppState::Reset after each test stops the shared singleton from carrying state into
 * the next one.
 */
#include "support/FakeDocumentView.h"
#include "support/FileBytes.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "document/DocumentAccess.h"
#include "document/DocumentFreeSpace.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentNaming.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "store/DocumentFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <csignal>
#include <sys/resource.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// The log in the order of its keys, as (operation, value) pairs.
QList<std::pair<QString, QString>> LogEntries()
{
    // QMap keeps entries sorted by ID, so values() lists them in key order whatever the log's
    // current index. A duplicate ID would keep only the last row read.
    QMap<int, std::pair<QString, QString>> byId;
    Dataset& log = DocumentTable(QStringLiteral("VERSION_LOG"));
    // With the filter off, entries hidden by an earlier ApplyFilter still count. The log is also
    // left unfiltered for the code under test.
    log.SetFiltered(false);
    for (log.First(); !log.Eof(); log.Next())
        byId.insert(log.FieldByName(QStringLiteral("ID"))->Value().toInt(),
            { log.FieldByName(QStringLiteral("OPERATION"))->AsString(),
                log.FieldByName(QStringLiteral("VALUE"))->AsString() });
    return byId.values();
}

QStringList LogOperations()
{
    QStringList operations;
    for (const auto& entry : LogEntries())
        operations << entry.first;
    return operations;
}

QString LastLogValue()
{
    // last() needs at least one log entry, so this is only called after an operation that logs.
    return LogEntries().last().second;
}

// life is declared last, so it is destroyed first, before the view it was built with and the
// prompts and home folder the tests use.
class LifeCycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The programme must be chosen before the DocumentLifeCycle is constructed.
        UseProgramme(QStringLiteral("oprlz-jpd3/OPRLZ-GP.opini"));
        life = std::make_unique<DocumentLifeCycle>(view, InstallationFolder());
    }
    void TearDown() override { AppState::Reset(); }

    // A saved document named `name` with NAME_CZ set; returns its path.
    QString SavedDocument(const QString& name, const QString& projectName)
    {
        // Only one text answer is queued, which fits a programme without a grant-schema choice.
        // EXPECT rather than ASSERT lets a failed step continue and return whatever path is
        // current.
        prompts.AnswerText(name);
        EXPECT_TRUE(life->NewDocument());
        SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), projectName);
        EXPECT_TRUE(life->SaveDocument(life->CurrentPath(), false));
        return life->CurrentPath();
    }

    TemporaryHome home;
    ScriptedPrompts prompts;
    // scoped comes after prompts, so it is built from a constructed prompts object and destroyed
    // before it.
    ScopedPrompts scoped { prompts };
    FakeDocumentView view;
    std::unique_ptr<DocumentLifeCycle> life;
};

} // namespace

TEST(DocumentNaming, FileNameFromRequestName)
{
    // Diacritics fold to base letters, spaces become underscores, and characters outside letters,
    // digits and ( ) - . @ _ ~ are dropped; ß, €, Ł, Ö and the tab all vanish. The result is cut
    // to 20 characters. So "§§§" yields an empty name, and the 23 digits keep their first 20.
    const struct {
        const char16_t* name;
        const char16_t* fileName;
    } cases[] = {
        { u"Žádost č. 1", u"Zadost_c._1" },
        { u"ŽLUŤOUČKÝ kůň úpěl ďábelské ódy", u"ZLUTOUCKY_kun_upel_d" },
        { u"§§§", u"" },
        { u"a/b\\c:d*e?f", u"abcdef" },
        { u"(x)-y.z@w_v~u", u"(x)-y.z@w_v~u" },
        { u"ß€ŁÖ tab\tx", u"_tabx" },
        { u"12345678901234567890123", u"12345678901234567890" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameFromRequestName(QString::fromUtf16(c.name)), QString::fromUtf16(c.fileName))
            << QString::fromUtf16(c.name).toStdString();
}

TEST(DocumentNaming, CarrierFilesAndBackups)
{
    // Surrounding spaces are ignored. The _E_INI_ marker must be upper case, while the .xml ending
    // matches in either case; a .dtx ending never matches.
    EXPECT_TRUE(IsCarrierFileName(QStringLiteral(" /x/abc_E_INI_1.xml ")));
    EXPECT_TRUE(IsCarrierFileName(QStringLiteral("_E_INI_.XML")));
    EXPECT_FALSE(IsCarrierFileName(QStringLiteral("/x/abc_E_INI_1.dtx")));
    EXPECT_FALSE(IsCarrierFileName(QStringLiteral("/x/abc_e_ini_1.xml")));
    // The backup path is the full document path with "_BACKUP" appended, extension included.
    EXPECT_EQ(BackupPathFor(QStringLiteral("/d/a.dtx")), QStringLiteral("/d/a.dtx_BACKUP"));
}

TEST(FreeSpace, WarnsAndLetsTheUserForceTheSave)
{
    ScriptedPrompts prompts;
    ScopedPrompts scoped(prompts);
    // 10 * 1024 + 300 = 10540 bytes free against 32768 needed. The message shows them as 10 KiB
    // and 32 KiB after the given label.
    const VolumeSpace low { 10 * 1024 + 300, QStringLiteral("/media/usb") };

    prompts.AnswerButton(PromptButton::Ok);
    // When the force callback returns false, a single warning is shown and the check fails.
    EXPECT_FALSE(CheckFreeSpace(low, 32768, QStringLiteral("Požadovaný prostor   : "), [] { return false; }));
    ASSERT_EQ(prompts.Calls().size(), 1);
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Na zvoleném disku není dostatek místa"));
    EXPECT_EQ(prompts.LastCall().icon, PromptIcon::Warning);
    EXPECT_TRUE(prompts.LastCall().text.endsWith(QStringLiteral(
        "\r\n\r\nPožadovaný prostor   : 32 KiB\r\nVolné místo na disku /media/usb 10 KiB\r\n")));

    prompts.Clear();
    prompts.AnswerButton(PromptButton::Ok).AnswerButton(PromptButton::Ok);
    // When the force callback returns true, a second prompt reports the forced continuation and
    // the check passes; both prompts are answered Ok.
    EXPECT_TRUE(CheckFreeSpace(low, 32768, QStringLiteral("x"), [] { return true; }));
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Uživatelsky vynucené pokračování"));

    prompts.Clear();
    // 40000 bytes is enough, an empty VolumeSpace passes, and a network-share path is not checked.
    // None of them prompts, so no force callback is needed.
    EXPECT_TRUE(CheckFreeSpace(VolumeSpace { 40000, QStringLiteral("/") }, 32768, QStringLiteral("x"), {}));
    EXPECT_TRUE(CheckFreeSpace(VolumeSpace {}, 32768, QStringLiteral("x"), {}));
    EXPECT_TRUE(CheckFreeSpace(QStringLiteral("//server/share/a.dtx"), 32768, QStringLiteral("x"), {}));
    EXPECT_TRUE(prompts.Calls().isEmpty());
}

TEST_F(LifeCycle, NewDocumentStartsFromTheTemplateWithInitialRowsAndLog)
{
    // The name answer is turned into the file name Zadost_c._1.dtx in the configuration's document
    // folder, which NewDocument creates.
    prompts.AnswerText(QStringLiteral("Žádost č. 1"));
    ASSERT_TRUE(life->NewDocument());
    EXPECT_EQ(prompts.Calls().front().caption, QStringLiteral("Nová žádost"));
    EXPECT_EQ(prompts.Calls().front().text, QStringLiteral("Název nové žádosti: "));

    const ProgrammeConfiguration& config = AppState::Instance().Configuration();
    EXPECT_EQ(life->CurrentPath(), config.DocumentFolder() + QStringLiteral("Zadost_c._1.dtx"));
    EXPECT_TRUE(QFileInfo(config.DocumentFolder()).isDir());
    EXPECT_FALSE(QFileInfo::exists(life->CurrentPath())) << "a new document lives in memory until saved";
    // A new document opens in New mode with Save and Export enabled and Payments disabled.
    EXPECT_EQ(view.lastMode, OpenMode::New);
    EXPECT_TRUE(view.CommandEnabled(DocumentCommand::Save));
    EXPECT_TRUE(view.CommandEnabled(DocumentCommand::Export));
    EXPECT_FALSE(view.CommandEnabled(DocumentCommand::Payments));

    // Header fields come from the request name and the programme configuration, and the
    // last-change time must be within five seconds of now.
    const DocumentHeader& header = life->Header();
    EXPECT_EQ(header.RequestName, QStringLiteral("Žádost č. 1"));
    EXPECT_EQ(header.OPName, QStringLiteral("OPRLZ-GP"));
    EXPECT_EQ(header.State, DocumentState::InProgress);
    EXPECT_EQ(header.KeyName, QStringLiteral("Dotarix05"));
    EXPECT_EQ(header.StaticDataUID, config.StaticDataUID);
    EXPECT_LE(qAbs(header.LastChangeDateTime().secsTo(QDateTime::currentDateTime())), 5);

    // The VERSION row is stamped, and the log holds one "New request" entry whose value carries
    // the identifier suffix.
    EXPECT_EQ(GetDocumentValue(QStringLiteral("VERSION.STREAM_NAME")).toString(), QStringLiteral("OPRLZ-GP"));
    EXPECT_EQ(GetDocumentValue(QStringLiteral("VERSION.APP_VERSION")).toString(), QStringLiteral("9.9.9"));
    EXPECT_EQ(LogOperations(), QStringList { QStringLiteral("New request") });
    EXPECT_TRUE(LastLogValue().startsWith(QStringLiteral("Žádost č. 1 (StaticDataUID=OPRLZ-GP-2006.1, ")));

    Dataset& costs = DocumentTable(QStringLiteral("PROJECT_COSTS"));
    ASSERT_GT(costs.RecordCount(), 0) << "budget rows come from the code list";
    for (costs.First(); !costs.Eof(); costs.Next())
        EXPECT_EQ(costs.FieldByName(QStringLiteral("ITEMS_COUNT"))->Value().toInt(), 1);
}

TEST_F(LifeCycle, NewDocumentStopsOnEmptyCancelledOrTakenName)
{
    const QString taken = SavedDocument(QStringLiteral("Stará"), QStringLiteral("P"));
    const int shown = view.shownCount;
    prompts.Clear();
    // Three NewDocument calls take the three text answers in turn: empty text, a cancelled prompt
    // and an existing name. Only the third also shows an error box, which the Ok answer closes.
    prompts.AnswerText(QString()).AnswerText(std::nullopt).AnswerText(QStringLiteral("Stará"));
    prompts.AnswerButton(PromptButton::Ok);
    EXPECT_FALSE(life->NewDocument());
    EXPECT_FALSE(life->NewDocument());
    EXPECT_FALSE(life->NewDocument());
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Žádost se zadaným názvem již existuje"));
    EXPECT_EQ(prompts.LastCall().icon, PromptIcon::Error);
    // None of the calls shows a document, and the previously saved one stays current with its
    // data.
    EXPECT_EQ(view.shownCount, shown);
    EXPECT_EQ(life->CurrentPath(), taken);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.NAME_CZ")).toString(), QStringLiteral("P"));
}

TEST_F(LifeCycle, SaveReadsBackAndRefreshesTheBackup)
{
    const QString path = SavedDocument(QStringLiteral("Projekt A"), QStringLiteral("Silnice"));
    ASSERT_TRUE(QFileInfo::exists(path));
    // After a save the backup equals the document byte for byte.
    EXPECT_EQ(FileBytes(BackupPathFor(path)), FileBytes(path));
    // The view shows Edit mode with Save disabled, and status panel 0 shows the last-change text.
    EXPECT_EQ(view.lastMode, OpenMode::Edit) << "the saved file is opened again for editing";
    EXPECT_FALSE(view.CommandEnabled(DocumentCommand::Save));
    EXPECT_TRUE(view.status.value(0).startsWith(QStringLiteral("Poslední změny: ")));

    TNaxClientDatasetList tables;
    TNaxClientDatasetList codeLists;
    // Reading the file back gives the header, the PROJECT value, the path in VERSION.DTX_FILENAME
    // and at least one code list.
    const DocumentHeader header = DocumentFile::Load(path, tables, codeLists);
    EXPECT_EQ(header.RequestName, QStringLiteral("Projekt A"));
    EXPECT_EQ(header.PaymentCount, 0);
    Dataset* project = tables.Find(QStringLiteral("PROJECT"));
    ASSERT_NE(project, nullptr);
    project->First();
    EXPECT_EQ(project->FieldByName(QStringLiteral("NAME_CZ"))->AsString(), QStringLiteral("Silnice"));
    Dataset* version = tables.Find(QStringLiteral("VERSION"));
    version->First();
    EXPECT_EQ(version->FieldByName(QStringLiteral("DTX_FILENAME"))->AsString(), path);
    EXPECT_GT(codeLists.Count(), 0);
}

TEST_F(LifeCycle, PaymentCountIsEveryPaymentApplicationWhateverTheFilter)
{
    const QString path = SavedDocument(QStringLiteral("Platby"), QStringLiteral("Silnice"));
    // Three payment applications get explicit keys 1, 2 and 3, and the filter then leaves only key
    // 2 visible.
    for (double id : { 1.0, 2.0, 3.0 })
        AppendWithNextKey(
            QStringLiteral("PAYMENT_APPLICATION"), QStringLiteral("ID_PAYMENT_APPLICATION"), id, 0);
    // The payment form shows only the payment application it edits.
    ApplyFilter(QStringLiteral("PAYMENT_APPLICATION"), QStringLiteral("ID_PAYMENT_APPLICATION=2"));
    ASSERT_TRUE(life->SaveDocument(path, false));
    TNaxClientDatasetList tables;
    TNaxClientDatasetList codeLists;
    // The saved header counts all three, so the count ignores the filter.
    EXPECT_EQ(DocumentFile::Load(path, tables, codeLists).PaymentCount, 3);
}

TEST_F(LifeCycle, SaveWithoutShownDocumentOrDuringASaveDoesNothing)
{
    // With no document shown, saving returns false.
    EXPECT_FALSE(life->SaveDocument(QStringLiteral("/nowhere/x.dtx"), false));
    prompts.AnswerText(QStringLiteral("Běh"));
    ASSERT_TRUE(life->NewDocument());
    // While the Saving flag is set, a second save returns false and writes nothing.
    AppState::Instance().Saving = true;
    EXPECT_FALSE(life->SaveDocument(life->CurrentPath(), false));
    AppState::Instance().Saving = false;
    EXPECT_FALSE(QFileInfo::exists(life->CurrentPath()));
}

TEST_F(LifeCycle, FormThatCannotBeCommittedIsNotSaved)
{
    prompts.AnswerText(QStringLiteral("Formulář"));
    ASSERT_TRUE(life->NewDocument());
    // failSaveData makes the view refuse to commit its form data. The save then shows an error
    // prompt, writes no file and clears the Saving flag.
    view.failSaveData = true;
    prompts.AnswerButton(PromptButton::Ok);
    EXPECT_FALSE(life->SaveDocument(life->CurrentPath(), false));
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Interní uložení žádosti se nezdařilo"));
    EXPECT_FALSE(QFileInfo::exists(life->CurrentPath()));
    EXPECT_FALSE(AppState::Instance().Saving);
}

TEST_F(LifeCycle, SaveFailingHalfWayLeavesThePreviousFileIntact)
{
    const QString path = SavedDocument(QStringLiteral("Stabilní"), QStringLiteral("první verze"));
    const QByteArray good = FileBytes(path);
    // The file must exceed 8 KiB so that the 4 KiB cap below cuts the write partway through.
    ASSERT_GT(good.size(), 8192);
    SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), QStringLiteral("druhá verze"));

    // The device refuses every byte beyond 4 KiB, so the write stops in the middle of the tables.
    rlimit old {};
    // RLIMIT_FSIZE caps the size of files this process writes. With SIGXFSZ ignored, a write past
    // the cap fails with an error instead of ending the process.
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    prompts.AnswerButton(PromptButton::Ok);
    const bool saved = life->SaveDocument(path, false);
    // The cap and the signal handler are restored right after the save, before any assertion, so a
    // failed check cannot leave later writes capped.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Uložení žádosti se nezdařilo"));
    EXPECT_TRUE(
        prompts.LastCall().text.startsWith(QStringLiteral("Uložení žádosti se nezdařilo z důvodu chyby: ")));
    // The earlier file keeps its exact bytes, and the folder holds only the document and its
    // backup.
    EXPECT_EQ(FileBytes(path), good);
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files),
        (QStringList { QStringLiteral("Stabilni.dtx"), QStringLiteral("Stabilni.dtx_BACKUP") }))
        << "no temporary file is left behind";
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.NAME_CZ")).toString(), QStringLiteral("druhá verze"))
        << "the unsaved data stays in memory";
    EXPECT_FALSE(AppState::Instance().Saving);
}

TEST_F(LifeCycle, DamagedFileOffersRecoveryFromTheBackup)
{
    const QString path = SavedDocument(QStringLiteral("Poškozená"), QStringLiteral("zachráněno"));
    const QByteArray good = FileBytes(path);
    // Cutting the file to half its length makes it unreadable, so opening takes the recovery path.
    WriteBytes(path, good.left(good.size() / 2));

    prompts.Clear();
    // Yes accepts the backup copy, and the text answer names the recovered document.
    prompts.AnswerButton(PromptButton::Yes).AnswerText(QStringLiteral("Obnovená"));
    ASSERT_TRUE(life->OpenDocument(path, false));
    EXPECT_EQ(prompts.Calls().at(0).caption, QStringLiteral("Žádost nelze otevřít"));
    EXPECT_TRUE(prompts.Calls().at(0).text.startsWith(
        QStringLiteral("Žádost se nepodařilo otevřít, soubor je zřejmě poškozen:\r\n")));
    EXPECT_TRUE(prompts.Calls().at(0).text.endsWith(
        QStringLiteral("Chcete otevřít poslední funkční záložní kopii této žádosti? (doporučeno)")));
    EXPECT_EQ(FileBytes(BackupPathFor(path)), good) << "a failed open leaves the backup alone";

    // The recovered document has the backup's data under the new name and file Obnovena.dtx, one
    // PROJECT row, and "Copy request" as its last log entry.
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.NAME_CZ")).toString(), QStringLiteral("zachráněno"));
    EXPECT_EQ(life->Header().RequestName, QStringLiteral("Obnovená"));
    EXPECT_TRUE(life->CurrentPath().endsWith(QStringLiteral("/Obnovena.dtx")));
    EXPECT_TRUE(view.CommandEnabled(DocumentCommand::Save)) << "the recovered copy must be savable";
    EXPECT_EQ(DocumentTable(QStringLiteral("PROJECT")).RecordCount(), 1);
    EXPECT_TRUE(LogOperations().endsWith(QStringLiteral("Copy request")));
}

TEST_F(LifeCycle, FailedOpenKeepsTheOpenDocument)
{
    const QString path = SavedDocument(QStringLiteral("Otevřená"), QStringLiteral("nedotčená"));
    const QString broken = QFileInfo(path).path() + QStringLiteral("/rozbita.dtx");
    // Each round writes one broken content: 100 junk bytes, the first 900 bytes of a real file, or
    // an empty file. No declines the offered recovery each time.
    for (const QByteArray& bytes : { QByteArray(100, 'x'), FileBytes(path).left(900), QByteArray() }) {
        WriteBytes(broken, bytes);
        prompts.Clear();
        prompts.AnswerButton(PromptButton::No);
        EXPECT_FALSE(life->OpenDocument(broken, false));
        // The current path, header and data of the open document stay as they were, and no backup
        // is made for the broken file.
        EXPECT_EQ(life->CurrentPath(), path);
        EXPECT_EQ(life->Header().RequestName, QStringLiteral("Otevřená"));
        EXPECT_EQ(
            GetDocumentValue(QStringLiteral("PROJECT.NAME_CZ")).toString(), QStringLiteral("nedotčená"));
        EXPECT_FALSE(QFileInfo::exists(BackupPathFor(broken)));
    }
}

TEST_F(LifeCycle, DocumentOfAnotherCodeListVersion)
{
    const QString path = SavedDocument(QStringLiteral("Stará verze"), QStringLiteral("hodnota"));
    // Changing the configured StaticDataUID makes the saved file look as if it came from another
    // code-list version.
    AppState::Instance().Configuration().StaticDataUID = QStringLiteral("OPRLZ-GP-2007.1");

    prompts.Clear();
    // No declines the copy. The document then opens read-only in View mode with Export disabled
    // and one warning whose details list both UIDs.
    prompts.AnswerButton(PromptButton::No);
    ASSERT_TRUE(life->OpenDocument(path, false));
    ASSERT_EQ(view.warnings.size(), 1);
    EXPECT_TRUE(
        view.warnings.front().startsWith(QStringLiteral("Otevíraná žádost aplikace Dotarix pochází")));
    EXPECT_TRUE(view.lastWarningDetails.endsWith(QStringLiteral(
        "UID dat aktuální aplikace Dotarix: OPRLZ-GP-2007.1\r\nUID dat otevírané žádosti: OPRLZ-GP-2006.1")));
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Zkopírovat starou žádost do nové verze?"));
    EXPECT_EQ(view.lastMode, OpenMode::View);
    EXPECT_TRUE(life->ReadOnly());
    EXPECT_FALSE(view.CommandEnabled(DocumentCommand::Export));

    prompts.Clear();
    // Yes plus a name copies the document into the current version. The copy opens in Edit mode
    // with the data carried over and PROJECT.UID null.
    prompts.AnswerButton(PromptButton::Yes).AnswerText(QStringLiteral("Nová verze"));
    ASSERT_TRUE(life->OpenDocument(path, false));
    EXPECT_FALSE(life->ReadOnly());
    EXPECT_EQ(view.lastMode, OpenMode::Edit);
    EXPECT_EQ(life->Header().RequestName, QStringLiteral("Nová verze"));
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.NAME_CZ")).toString(), QStringLiteral("hodnota"));
    EXPECT_TRUE(GetDocumentValue(QStringLiteral("PROJECT.UID")).isNull());
    // The log value names the request, then the old VERSION values, then the identifier suffix
    // with the new UID.
    EXPECT_TRUE(
        LastLogValue().startsWith(QStringLiteral("Nová verze (APP_NAME=Dotarix, APP_VERSION=9.9.9, "
                                                 "STREAM_NAME=OPRLZ-GP) (StaticDataUID=OPRLZ-GP-2007.1")));
}

TEST_F(LifeCycle, CopyOfAnotherProgrammeIsRefused)
{
    const QString path = SavedDocument(QStringLiteral("Cizí"), QStringLiteral("x"));
    // A different configured OPName makes the file belong to another programme. CopyDocument takes
    // the name, then refuses with a notice and keeps the current path.
    AppState::Instance().Configuration().OPName = QStringLiteral("JPD2");
    prompts.Clear();
    prompts.AnswerText(QStringLiteral("Kopie")).AnswerButton(PromptButton::Ok);
    EXPECT_FALSE(life->CopyDocument(path));
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Oznámení"));
    EXPECT_EQ(prompts.LastCall().text,
        QStringLiteral("Operační program kopírovaného souboru se liší. Operaci nelze provést."));
    EXPECT_EQ(life->CurrentPath(), path);
}

TEST_F(LifeCycle, RenameKeepsTheFileAndIsSavedLater)
{
    const QString path = SavedDocument(QStringLiteral("Původní"), QStringLiteral("x"));
    prompts.Clear();
    // Answering with the current name ends the rename after the prompt, with no message and no log
    // entry.
    prompts.AnswerText(QStringLiteral("Původní"));
    life->ChangeRequestName();
    EXPECT_EQ(prompts.Calls().size(), 1) << "the same text changes nothing";

    // A new name is shown the old one as prompt detail, gets a confirmation, updates the caption,
    // logs "Request rename" and enables Save, but keeps the file path.
    prompts.AnswerText(QStringLiteral("Přejmenovaná")).AnswerButton(PromptButton::Ok);
    life->ChangeRequestName();
    EXPECT_EQ(prompts.Calls().at(1).detail, QStringLiteral("Původní"));
    EXPECT_EQ(prompts.LastCall().text, QStringLiteral("Název žádosti byl úspěšně změněn."));
    EXPECT_EQ(
        view.caption, AppState::Instance().Configuration().BaseCaption + QStringLiteral(" - Přejmenovaná"));
    EXPECT_EQ(LogOperations().last(), QStringLiteral("Request rename"));
    EXPECT_EQ(LastLogValue(), QStringLiteral("Přejmenovaná"));
    EXPECT_EQ(life->CurrentPath(), path);
    ASSERT_TRUE(view.CommandEnabled(DocumentCommand::Save));

    // Only the save writes the new name into the header. The folder still holds just the document
    // and its backup, so no renamed file appears.
    ASSERT_TRUE(life->SaveDocument(life->CurrentPath(), false));
    EXPECT_EQ(DocumentFile::ReadHeader(path).RequestName, QStringLiteral("Přejmenovaná"));
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files).size(), 2);
}

TEST_F(LifeCycle, SaveAsAppendsTheExtensionAndLogsTheOldPath)
{
    const QString path = SavedDocument(QStringLiteral("Zdroj"), QStringLiteral("x"));
    const QString target = home.Path() + QStringLiteral("/jinam/kopie");
    QDir().mkpath(home.Path() + QStringLiteral("/jinam"));
    prompts.Clear();
    prompts.AnswerText(target);
    life->SaveDocumentAs();
    // The dialog detail is the file filter for the programme.
    EXPECT_EQ(prompts.Calls().front().detail, QStringLiteral("Dotarix-OPRLZ-GP (*.dtx)"));
    // A target without an extension gets ".dtx", and the log records the previous path as the
    // value of the "Save as" entry.
    EXPECT_EQ(life->CurrentPath(), target + QStringLiteral(".dtx"));
    ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral(".dtx")));
    EXPECT_TRUE(LogOperations().contains(QStringLiteral("Save as (old file:)")));
    EXPECT_TRUE(LogEntries().contains(std::pair { QStringLiteral("Save as (old file:)"), path }));

    // An existing ".DTX" ending is kept as given, not extended again.
    prompts.AnswerText(target + QStringLiteral(".DTX"));
    life->SaveDocumentAs();
    EXPECT_EQ(life->CurrentPath(), target + QStringLiteral(".DTX"))
        << "any letter case of the extension counts";
}

TEST_F(LifeCycle, CloseQueryAnswers)
{
    const struct {
        PromptButton answer;
        bool proceeds;
        bool saved;
    } cases[] = {
        { PromptButton::Yes, true, true },
        { PromptButton::No, true, false },
        { PromptButton::Cancel, false, false },
    };
    const QString path = SavedDocument(QStringLiteral("Zavírání"), QStringLiteral("před"));
    const QByteArray before = FileBytes(path);
    EXPECT_TRUE(life->CloseQuery()) << "nothing changed, nothing asked";
    for (const auto& c : cases) {
        // Each round restores the saved bytes, changes data and enables Save. CloseQuery then sees
        // unsaved changes and asks with Yes, No and Cancel.
        WriteBytes(path, before);
        SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), QStringLiteral("po"));
        view.SetCommandEnabled(DocumentCommand::Save, true);
        prompts.Clear();
        prompts.AnswerButton(c.answer);
        EXPECT_EQ(life->CloseQuery(), c.proceeds);
        EXPECT_EQ(
            prompts.Calls().front().text, QStringLiteral("Žádost byla změněna.\r\nChcete uložit změny?"));
        EXPECT_EQ(
            prompts.Calls().front().buttons, PromptButton::Yes | PromptButton::No | PromptButton::Cancel);
        EXPECT_EQ(FileBytes(path) != before, c.saved);
    }
}

TEST_F(LifeCycle, CloseQueryStopsWhenTheSaveFails)
{
    prompts.AnswerText(QStringLiteral("Nezapsatelná"));
    ASSERT_TRUE(life->NewDocument());
    // With a directory at the document path the save fails. Yes asks to save, Ok closes the error,
    // and CloseQuery returns false.
    QDir().mkpath(life->CurrentPath()); // a folder stands where the file would go
    prompts.AnswerButton(PromptButton::Yes).AnswerButton(PromptButton::Ok);
    EXPECT_FALSE(life->CloseQuery());
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Uložení žádosti se nezdařilo"));
}

TEST_F(LifeCycle, GrantSchemaChoiceSetsCodeListsAndKeyName)
{
    // This programme offers grant schemas, so NewDocument asks the view for a choice.
    UseProgramme(QStringLiteral("srop/SROP.opini"));
    const ProgrammeConfiguration& config = AppState::Instance().Configuration();
    ASSERT_FALSE(config.GrantSchemas.isEmpty());
    const QString base = config.StaticDataPath;

    // A choice of -1 cancels: no document is created and StaticDataPath is unchanged.
    view.schemaChoice = -1;
    prompts.AnswerText(QStringLiteral("Zrušená"));
    EXPECT_FALSE(life->NewDocument());
    EXPECT_EQ(config.StaticDataPath, base);

    view.schemaChoice = int(config.GrantSchemas.size()) - 1;
    prompts.AnswerText(QStringLiteral("Schéma"));
    ASSERT_TRUE(life->NewDocument());
    // Choosing the last schema puts its file, in the folder of the base path, into StaticDataPath.
    EXPECT_EQ(config.StaticDataPath, QFileInfo(base).path() + u'/' + config.GrantSchemas.last().FileName);
    const QString key = config.GrantSchemas.last().KeyName;
    const bool known = key.compare(QLatin1String("Dotarix05"), Qt::CaseInsensitive) == 0
        || key.compare(QLatin1String("DotarixOUT"), Qt::CaseInsensitive) == 0;
    // The header takes the schema's key name only if it is one of the two accepted names, ignoring
    // case, and the default name otherwise.
    EXPECT_EQ(life->Header().KeyName, known ? key : QStringLiteral("Dotarix05"));
}

TEST_F(LifeCycle, BackupThatCannotBeWrittenIsReportedAndTheDocumentStaysOpen)
{
    const QString path = SavedDocument(QStringLiteral("Bez zálohy"), QStringLiteral("obsah"));
    QFile::remove(BackupPathFor(path));
    // The nested folder makes the backup path a non-empty directory, so the backup cannot be
    // written.
    QDir().mkpath(BackupPathFor(path) + QStringLiteral("/obsazeno")); // a folder stands where the backup goes
    prompts.Clear();
    prompts.AnswerButton(PromptButton::Ok);
    // Opening still succeeds after an error prompt, in Edit mode with the document's data.
    EXPECT_TRUE(life->OpenDocument(path, false));
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Vytvoření záložní kopie žádosti se nezdařilo"));
    EXPECT_TRUE(prompts.LastCall().text.startsWith(
        QStringLiteral("Vytvoření záložní kopie se nezdařilo z důvodu chyby:\r\n")));
    EXPECT_EQ(view.lastMode, OpenMode::Edit);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.NAME_CZ")).toString(), QStringLiteral("obsah"));
}

TEST_F(LifeCycle, DeclinedCopyOfAnOlderVersionLeavesTheOpenDocumentWhole)
{
    // Each way the copy can end without a new document: the name prompt cancelled, a taken
    // name, and a file of another programme.
    const struct {
        const char* what;
        std::optional<QString> name;
        const char* programme;
        // Each refusal case needs this many Ok answers; PendingAnswers checks later that every
        // queued answer was used.
        int extraAnswers; // the message boxes the refusal shows
    } cases[] = {
        { "name cancelled", std::nullopt, "OPRLZ-GP", 0 },
        { "name taken", QStringLiteral("Otevřená"), "OPRLZ-GP", 1 },
        { "other programme", QStringLiteral("Kopie"), "JPD2", 1 },
    };
    const QString older = SavedDocument(QStringLiteral("Starší"), QStringLiteral("cizí data"));
    const QString open = SavedDocument(QStringLiteral("Otevřená"), QStringLiteral("uložená data"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The older file comes from another code-list version (and maybe another programme).
        QByteArray bytes = FileBytes(older);
        // The header bytes are replaced in place. The file layout stays intact only when ToBytes
        // yields kSize bytes.
        DocumentHeader header = DocumentHeader::FromBytes(bytes.left(DocumentHeader::kSize));
        header.StaticDataUID = QStringLiteral("OPRLZ-GP-1999.1");
        header.OPName = QLatin1String(c.programme);
        bytes.replace(0, DocumentHeader::kSize, header.ToBytes());
        WriteBytes(older, bytes);

        ASSERT_TRUE(life->OpenDocument(open, false));
        SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), QStringLiteral("neuložená změna"));
        view.SetCommandEnabled(DocumentCommand::Save, true);
        const DocumentHeader before = life->Header();
        // The shown count is recorded so the checks below can prove the failed copy showed
        // nothing.
        const int shown = view.shownCount;

        prompts.Clear();
        // Yes accepts the copy into the new version, then the name answer ends it by cancelling,
        // taking a name, or leading to the programme refusal.
        prompts.AnswerButton(PromptButton::Yes).AnswerText(c.name);
        for (int i = 0; i < c.extraAnswers; ++i)
            prompts.AnswerButton(PromptButton::Ok);
        EXPECT_FALSE(life->OpenDocument(older, false));
        EXPECT_EQ(prompts.PendingAnswers(), 0);

        // The open document keeps its header, path, Edit mode, write access and enabled Export.
        EXPECT_EQ(view.shownCount, shown);
        EXPECT_TRUE(life->Header() == before);
        EXPECT_EQ(life->CurrentPath(), open);
        EXPECT_EQ(life->Mode(), OpenMode::Edit);
        EXPECT_FALSE(life->ReadOnly());
        EXPECT_TRUE(view.CommandEnabled(DocumentCommand::Export));

        // Saving now writes the open document onto its own file, never onto the older one.
        const QByteArray olderBytes = FileBytes(older);
        // A later save writes the open document to its own file: the older file keeps its bytes
        // and the unsaved change survives in memory.
        ASSERT_TRUE(life->SaveDocument(life->CurrentPath(), false));
        EXPECT_EQ(FileBytes(older), olderBytes);
        EXPECT_EQ(DocumentFile::ReadHeader(open).RequestName, QStringLiteral("Otevřená"));
        EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.NAME_CZ")).toString(),
            QStringLiteral("neuložená změna"));
    }
}
