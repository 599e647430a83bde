#pragma once

namespace dotarix {

class DocumentLifeCycle;
class DocumentView;

enum class UnlockOutcome {
    NotShown, // no document is shown
    OtherVersion, // made with other code lists: it has to be copied instead
    Declined,
    CarrierRefused, // a carrier application stays finally saved
    Unlocked,
};

struct UnlockResult {
    UnlockOutcome Outcome = UnlockOutcome::NotShown;
    // The unlocked document was written; false when the save failed and the file still holds
    // the finally saved document.
    bool Saved = false;
};

// Undoes the final save of the docked application form (every payment application loses its
// HASH as well) or of the docked payment form, after the user confirmed it.
UnlockResult Unlock(DocumentLifeCycle& life, DocumentView& view);

} // namespace dotarix
