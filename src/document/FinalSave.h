#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace dotarix {

class DocumentLifeCycle;
class DocumentView;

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
    DocumentFinalSave(DocumentLifeCycle& life, DocumentView& view);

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
};

// A new identifier in the 38-character form: braces and upper-case hexadecimal digits.
QString NewIdentifierText();

} // namespace dotarix
