/*
 * Runs the final save of the open document. It refuses carrier, read-only and failed-check
 * documents, asks for a folder and probes it for writing, then stamps the document, saves it to
 * disk and writes an encrypted export with an optional PDF print beside it. TakeSnapshot records
 * what stamping changes before Finalise runs: the project UID, HASH and date, the final-save date,
 * the highest VERSION_LOG ID, the current payment's HASH and date, and three command states.
 * Restore writes these back when stamping, the document save or the export fails. Payment work
 * always targets the PAYMENT_APPLICATION row chosen by AppState's CurrentPaymentId.
 */
#include "document/FinalSave.h"

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentFreeSpace.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentView.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "exchange/EncryptDocumentKeys.h"
#include "exchange/ExportDocument.h"
#include "exchange/IdentificationHash.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeFamilies.h"
#include "store/DocumentFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QUuid>

#include <utility>

namespace dotarix {

namespace {

// Filter text that selects the payment row by AppState's CurrentPaymentId; for example, ID 7 gives
// ID_PAYMENT_APPLICATION=7.
QString PaymentFilter()
{
    return QStringLiteral("ID_PAYMENT_APPLICATION=") + QString::number(AppState::Instance().CurrentPaymentId);
}

// The row of the payment application being edited is the current one afterwards.
Dataset& CurrentPayment()
{
    Dataset& payments = DocumentTable(QStringLiteral("PAYMENT_APPLICATION"));
    ApplyFilter(payments, PaymentFilter());
    // Only the current payment can pass the filter, so an empty table means the ID is absent, and
    // First lands on the wanted row.
    if (payments.IsEmpty())
        throw Error(QStringLiteral("Žádost o platbu %1 v dokumentu není.")
                        .arg(AppState::Instance().CurrentPaymentId));
    payments.First();
    return payments;
}

// Edits one field of the current row and posts it. If setting or posting throws, Cancel drops the
// pending edit so the dataset is not left in edit state, and the error is rethrown.
void SetCurrentRowValue(Dataset& table, const QString& field, const QVariant& value)
{
    table.Edit();
    try {
        table.FieldByName(field)->SetValue(value);
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
}

// Refuses a folder the export cannot be written into before anything is stamped.
void CheckTargetFolder(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("Složka \"%1\" pro exportní soubor neexistuje.").arg(folder));
    // Creating a temporary file inside the folder proves it is writable; QTemporaryFile removes
    // the probe when it goes out of scope, so nothing is left behind.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".dotarix-export-XXXXXX")));
    if (!probe.open())
        throw Error(QStringLiteral("Do složky \"%1\" nelze zapisovat: %2").arg(folder, probe.errorString()));
}

// QSaveFile replaces the file at path only on commit, so an open failure, a short write or a
// failed commit leaves any earlier file untouched. The error text is read before the write is
// cancelled and an Error is thrown.
void WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw Error(QStringLiteral("Exportní soubor \"%1\" se nepodařilo uložit: %2").arg(path, reason));
    }
}

// Whether the file on disk is the document as it is in memory now, i.e. the save wrote it
// before it failed a later step.
bool FileHoldsHeader(const QString& path, const DocumentHeader& header)
{
    // Any std::exception from ReadHeader counts as the file not holding this header.
    try {
        return DocumentFile::ReadHeader(path) == header;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

QString NewIdentifierText()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// What the stamping changes, to put it back when the export cannot be written.
struct DocumentFinalSave::Snapshot {
    DocumentState state = DocumentState::InProgress;
    // False when PROJECT had no row; Restore then deletes every row, including the one
    // FinaliseApplication appended.
    bool hadProject = false;
    QVariant uid;
    QVariant hash;
    QVariant applicationDate;
    QVariant finalSaveDate;
    // Highest VERSION_LOG ID before stamping. Restore deletes every log row above it; for example,
    // with 12 recorded, the Finalize entry with ID 13 goes.
    double lastLogId = 0;
    QVariant paymentHash;
    QVariant paymentFinalDate;
    // The commands the stamping switches, so that an undone stamping leaves none offered
    // that does not fit the state.
    bool checkEnabled = false;
    bool unlockEnabled = false;
    bool paymentsEnabled = false;
};

DocumentFinalSave::DocumentFinalSave(DocumentLifeCycle& life, DocumentView& view)
    : life_(life)
    , view_(view)
{
}

DocumentFinalSave::Snapshot DocumentFinalSave::TakeSnapshot(bool isPayment) const
{
    Snapshot snapshot;
    snapshot.state = life_.Header().State;
    snapshot.checkEnabled = view_.CommandEnabled(DocumentCommand::Check);
    snapshot.unlockEnabled = view_.CommandEnabled(DocumentCommand::Unlock);
    snapshot.paymentsEnabled = view_.CommandEnabled(DocumentCommand::Payments);
    Dataset& project = DocumentTable(QStringLiteral("PROJECT"));
    // Unfiltering makes IsEmpty and First see every PROJECT row, not only those a filter left
    // visible.
    project.SetFiltered(false);
    snapshot.hadProject = !project.IsEmpty();
    if (snapshot.hadProject) {
        project.First();
        snapshot.uid = project.FieldByName(QStringLiteral("UID"))->Value();
        snapshot.hash = project.FieldByName(QStringLiteral("HASH"))->Value();
        snapshot.applicationDate = project.FieldByName(QStringLiteral("APPLICATION_DATE"))->Value();
    }
    Optional([&] { snapshot.finalSaveDate = GetDocumentValue(QStringLiteral("VERSION.FINAL_SAVE_DATE")); });
    Optional(
        [&] { snapshot.lastLogId = MaxKeyValue(QStringLiteral("VERSION_LOG"), QStringLiteral("ID"), 0); });
    // The payment fields are recorded only for a payment save, matching what FinalisePayment
    // changes.
    if (isPayment) {
        Optional([&] {
            Dataset& payment = CurrentPayment();
            snapshot.paymentHash = payment.FieldByName(QStringLiteral("HASH"))->Value();
            snapshot.paymentFinalDate = payment.FieldByName(QStringLiteral("TEMP_FINAL_DATE"))->Value();
        });
    }
    return snapshot;
}

void DocumentFinalSave::Restore(const Snapshot& snapshot, bool isPayment)
{
    // The state, commands and status text come back first, then the table values.
    life_.Header().State = snapshot.state;
    view_.SetCommandEnabled(DocumentCommand::Check, snapshot.checkEnabled);
    view_.SetCommandEnabled(DocumentCommand::Unlock, snapshot.unlockEnabled);
    view_.SetCommandEnabled(DocumentCommand::Payments, snapshot.paymentsEnabled);
    view_.SetStatusText(1, QStringLiteral("Stav žádosti: ") + RequestStateName(snapshot.state));
    Dataset& project = DocumentTable(QStringLiteral("PROJECT"));
    project.SetFiltered(false);
    if (!snapshot.hadProject) {
        // Deletes rows until the table is empty, re-reading First after each Delete.
        while (!project.IsEmpty()) {
            project.First();
            project.Delete();
        }
    } else if (!project.IsEmpty()) {
        project.First();
        SetCurrentRowValue(project, QStringLiteral("UID"), snapshot.uid);
        SetCurrentRowValue(project, QStringLiteral("HASH"), snapshot.hash);
        SetCurrentRowValue(project, QStringLiteral("APPLICATION_DATE"), snapshot.applicationDate);
    }
    Optional([&] { SetDocumentValue(QStringLiteral("VERSION.FINAL_SAVE_DATE"), snapshot.finalSaveDate); });
    Optional([&] {
        Dataset& log = DocumentTable(QStringLiteral("VERSION_LOG"));
        log.SetFiltered(false);
        // Walks backwards from the last row and deletes every row whose ID exceeds the snapshot.
        // After a Delete it restarts at Last, and the walk ends at Bof or when the table is empty.
        log.Last();
        while (!log.IsEmpty() && !log.Bof()) {
            if (log.FieldByName(QStringLiteral("ID"))->AsFloat() > snapshot.lastLogId) {
                log.Delete();
                log.Last();
            } else {
                log.Prior();
            }
        }
    });
    if (isPayment) {
        Optional([&] {
            Dataset& payment = CurrentPayment();
            SetCurrentRowValue(payment, QStringLiteral("HASH"), snapshot.paymentHash);
            SetCurrentRowValue(payment, QStringLiteral("TEMP_FINAL_DATE"), snapshot.paymentFinalDate);
        });
    }
}

void DocumentFinalSave::Finalise(bool isPayment)
{
    if (isPayment)
        FinalisePayment();
    else
        FinaliseApplication();
    // Both stamping paths end with Check disabled and Unlock enabled; Restore switches them back
    // from the snapshot.
    view_.SetCommandEnabled(DocumentCommand::Check, false);
    view_.SetCommandEnabled(DocumentCommand::Unlock, true);
}

void DocumentFinalSave::FinaliseApplication()
{
    // A repeated final save only exports again: the identity of the submission stays.
    if (life_.Header().State == DocumentState::FinallySaved)
        return;
    Dataset& project = DocumentTable(QStringLiteral("PROJECT"));
    project.SetFiltered(false);
    // A document without a PROJECT row gets one with ID_PROJECT 1, so the identity has a row to go
    // into.
    if (project.IsEmpty()) {
        project.Append();
        project.FieldByName(QStringLiteral("ID_PROJECT"))->SetValue(1);
        project.Post();
    }
    project.First();
    // The HASH is derived from the new UID. One timestamp is used for both APPLICATION_DATE and
    // VERSION.FINAL_SAVE_DATE.
    const QString uid = NewIdentifierText();
    const QString hash = IdentificationHash(uid);
    const QDateTime now = QDateTime::currentDateTime();
    SetCurrentRowValue(project, QStringLiteral("UID"), uid);
    SetCurrentRowValue(project, QStringLiteral("HASH"), hash);
    SetCurrentRowValue(project, QStringLiteral("APPLICATION_DATE"), now);
    // The state is set only after all three fields are posted, so a throw above leaves it
    // unchanged.
    life_.Header().State = DocumentState::FinallySaved;
    Optional([&] {
        SetDocumentValue(QStringLiteral("VERSION.FINAL_SAVE_DATE"), now);
        AddLogEntry(QStringLiteral("Finalize"),
            QStringLiteral("PROJECT.UID=") + uid + QStringLiteral(", PROJECT.HASH=") + hash, false);
    });
    // The Payments command is enabled only when the configuration is not a monitoring one.
    if (!IsMonitoring(Config()))
        view_.SetCommandEnabled(DocumentCommand::Payments, true);
    view_.SetStatusText(1, QStringLiteral("Stav žádosti: ") + RequestStateName(DocumentState::FinallySaved));
}

void DocumentFinalSave::FinalisePayment()
{
    // The form's controls are written to the tables before stamping. SaveFormData throws on
    // failure, and FinalSave answers that with Restore.
    view_.SaveFormData();
    Dataset& payment = CurrentPayment();
    // A HASH the payment already has is kept; only TEMP_FINAL_DATE is renewed on a repeated final
    // save.
    if (payment.FieldByName(QStringLiteral("HASH"))->IsNull())
        SetCurrentRowValue(payment, QStringLiteral("HASH"), IdentificationHash(NewIdentifierText()));
    SetCurrentRowValue(payment, QStringLiteral("TEMP_FINAL_DATE"), QDateTime::currentDateTime());
}

FinalSaveResult DocumentFinalSave::FinalSave(bool isPayment)
{
    FinalSaveResult result;
    // The checks run in order: shown form, carrier marker (applications only), read-only, data
    // check, then folder. Each early return leaves the document unstamped.
    if (!view_.DocumentShown())
        return result;
    Prompts& prompts = Prompts::Current();
    const ProgrammeConfiguration& config = Config();

    if (!isPayment && life_.Header().KindMarker == QLatin1String(kCarrierKindMarker)) {
        prompts.Warning(
            QStringLiteral("Tuto \"nosnou\" žádost o projekt nelze finálně uložit a vyexportovat"),
            QStringLiteral("Tato žádost je pouze \"nosnou\" žádostí o projekt sloužící výhradně pro tvorbu "
                           "žádostí o platbu.\r\nTuto žádost o projekt proto nelze finálně uložit a "
                           "vyexportovat, finálně ukládat můžete pouze žádosti o platbu navázané na tuto "
                           "žádost."));
        result.Outcome = FinalSaveOutcome::CarrierRefused;
        return result;
    }
    if (life_.ReadOnly()) {
        result.Outcome = FinalSaveOutcome::ReadOnly;
        return result;
    }

    // ValidateDocument shows its own message, so here the form is only refreshed.
    if (!view_.ValidateDocument()) {
        view_.RefreshForm();
        result.Outcome = FinalSaveOutcome::CheckFailed;
        return result;
    }
    const std::optional<QString> folder = prompts.BrowseFolder(
        QStringLiteral(
            "Zvolte prosím složku, do které bude uložen exportní XML soubor finálně uložené žádosti."),
        QString());
    // A dismissed dialog (nullopt) and an empty path both count as cancelling.
    if (!folder || folder->isEmpty()) {
        view_.RefreshForm();
        result.Outcome = FinalSaveOutcome::Cancelled;
        return result;
    }
    // An error thrown here leaves nothing stamped, because the snapshot and stamping come after.
    CheckTargetFolder(*folder);

    const Snapshot snapshot = TakeSnapshot(isPayment);
    // The path is captured before stamping, so every later save, reopen and export uses the same
    // file.
    const QString documentPath = life_.CurrentPath();
    try {
        Finalise(isPayment);
    } catch (...) {
        Restore(snapshot, isPayment);
        throw;
    }

    // An export must always describe a document that is on disk: when the save fails the
    // stamping is undone instead of exporting an identity that no saved document carries.
    if (!life_.SaveDocument(documentPath, false)) {
        if (FileHoldsHeader(documentPath, life_.Header())) {
            // Written, then refused by the free-space check: stamped on disk and in memory. The
            // form is read back as a successful save would have done, so that it is read-only
            // like the finally saved document it shows.
            life_.OpenDocument(documentPath, !isPayment);
            result.Finalised = true;
            result.Outcome = FinalSaveOutcome::NoSpace;
            return result;
        }
        // The file does not hold the stamped header, so the stamping is undone in memory and no
        // export is made.
        Restore(snapshot, isPayment);
        view_.RefreshForm();
        result.Outcome = FinalSaveOutcome::SaveFailed;
        return result;
    }

    QString targetPath;
    std::optional<QByteArray> pdf;
    try {
        // The FileName of the described export names the PDF print requested from the view.
        const ExportResult described = DescribeExport(OpenDocumentExportSource(), isPayment);
        if (!isPayment) {
            // The print is a convenience beside the export; without it the export still goes out.
            Optional([&] { pdf = view_.PrintApplicationPdf(ExportPdfFileName(described.FileName)); });
        }
        ExportOptions options;
        options.Payment = isPayment;
        options.HeaderKeyName = life_.Header().KeyName;
        options.DocumentPath = documentPath;
        options.PdfPrint = pdf;
        options.BuildingNameShowsZero = view_.BuildingNameShowsZero();
        ExportResult exported;
        {
            // The progress bar shows while the export is built and steps with every record.
            int written = 0;
            view_.SetProgress(0);
            // The scope guard hides the bar (position -1) however the block is left, including
            // when BuildExport throws.
            const auto hideProgress = qScopeGuard([this] { view_.SetProgress(-1); });
            // Each written record steps the bar by one: the first record shows 1, the tenth shows
            // 10.
            options.RecordWritten = [this, &written] {
                view_.SetProgress(++written);
                view_.ExportRecordWritten();
            };
            exported = BuildExport(OpenDocumentExportSource(), options);
        }
        // The export text is encrypted with the header's key name, and the envelope's size is what
        // the free-space check weighs.
        const QByteArray envelope = EncryptExportDocument(life_.Header().KeyName, exported.Text);
        targetPath = QDir(*folder).filePath(exported.FileName);

        // When the space check refuses and the user does not force continuation, the document
        // stays stamped and saved, but no export is written.
        if (!CheckFreeSpace(targetPath, envelope.size(), QStringLiteral("Velikost XML žádosti   : "),
                [this] { return view_.ForcedContinuation(); })) {
            result.Finalised = true;
            result.Outcome = FinalSaveOutcome::NoSpace;
            return result;
        }
        WriteFileAtomically(targetPath, envelope);
    } catch (...) {
        // Any failure in building, encrypting or writing undoes the stamping and saves the
        // restored document back to the same path before rethrowing.
        Restore(snapshot, isPayment);
        life_.SaveDocument(documentPath, true);
        throw;
    }

    if (pdf) {
        // The PDF takes the export's name with its last four characters replaced; for example,
        // A.xml becomes A.PDF.
        const QString pdfPath = targetPath.left(targetPath.size() - 4) + QStringLiteral(".PDF");
        try {
            // An earlier print is removed first. A failure to write the PDF is swallowed and
            // leaves PdfPath empty, while the export still counts as done.
            QFile::remove(pdfPath);
            WriteFileAtomically(pdfPath, *pdf);
            result.PdfPath = pdfPath;
        } catch (const std::exception&) {
        }
    }

    // Only a written export reaches this message and the Exported outcome.
    prompts.Information(
        config.AppName, QStringLiteral("Exportní soubor\r\n\"%1\"\r\nbyl úspěšně uložen.").arg(targetPath));
    view_.RefreshForm();
    result.Outcome = FinalSaveOutcome::Exported;
    result.Finalised = true;
    result.ExportPath = targetPath;
    return result;
}

} // namespace dotarix
