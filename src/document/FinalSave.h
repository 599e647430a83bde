#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace dotarix {

class DocumentLifeCycle;
class DocumentView;

// What the final save needs from the docked form and the print subsystem. Every hook may be
// left empty: the check then passes, no PDF is made and nothing is stepped.
struct FinalSaveHooks {
    // The docked form's data check; it shows its own message and returns false on failure.
    std::function<bool()> Validate;
    // The PDF print of the application for the export named pdfFileName; nothing when no
    // print can be made, which is not an error.
    std::function<std::optional<QByteArray>(const QString& pdfFileName)> PrintPdf;
    // The application form shows 0 in its building number.
    std::function<bool()> BuildingNameShowsZero;
    // Called after every written export record (progress bar, pending events).
    std::function<void()> RecordWritten;
};

enum class FinalSaveOutcome {
    NotShown, // no document is shown
    CarrierRefused, // a carrier application is never finally saved
    ReadOnly, // a document of another code-list version
    CheckFailed,
    Cancelled, // no folder chosen
    SaveFailed, // the document could not be written; nothing stays stamped
    NoSpace, // stamped and saved, but no room for the export
    Exported,
};

struct FinalSaveResult {
    FinalSaveOutcome Outcome = FinalSaveOutcome::NotShown;
    // The document is finally saved now: the docked form must be read-only (mode 3).
    bool Finalised = false;
    QString ExportPath;
    QString PdfPath; // empty when no print was written beside the export
};

inline constexpr char kCarrierKindMarker[] = "DummyPayment";

// The final save of the open document: the data check, the choice of the target folder, the
// stamping with UID, HASH and dates, the save, and the encrypted export with its PDF print.
// A failure to write the export puts the document back as it was before the stamping.
class DocumentFinalSave {
public:
    DocumentFinalSave(DocumentLifeCycle& life, DocumentView& view, FinalSaveHooks hooks = {});

    // isPayment: the payment form is docked, else the application form. Errors while building,
    // encrypting or writing the export are thrown after the stamping was undone.
    FinalSaveResult FinalSave(bool isPayment);

    // The stamping step alone. A finally saved application keeps its UID, HASH and dates; a
    // payment application keeps a HASH it already has.
    void Finalise(bool isPayment);

private:
    struct Snapshot;
    Snapshot TakeSnapshot(bool isPayment) const;
    void Restore(const Snapshot& snapshot, bool isPayment);
    void FinaliseApplication();
    void FinalisePayment();

    DocumentLifeCycle& life_;
    DocumentView& view_;
    FinalSaveHooks hooks_;
};

// A new identifier in the 38-character form: braces and upper-case hexadecimal digits.
QString NewIdentifierText();

} // namespace dotarix
