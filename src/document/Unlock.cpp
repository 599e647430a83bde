/*
 * Undoes a final save after the user confirms it. A document whose StaticDataUID differs from the
 * installed configuration is refused with a warning; otherwise a Yes/No prompt that defaults to No
 * is shown. The application path refuses carrier applications. Otherwise it clears the project's
 * UID, HASH and application date, every payment application's HASH and the final-save date, logs
 * Unlock, then saves and reopens. The payment path clears only the current payment's HASH, saves,
 * and docks the payment form again in edit mode.
 */
#include "document/Unlock.h"

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentView.h"
#include "document/FinalSave.h"
#include "engines/dataset/Dataset.h"
#include "platform/Error.h"
#include "platform/Prompts.h"

namespace dotarix {

namespace {

UnlockResult UnlockApplication(DocumentLifeCycle& life)
{
    UnlockResult result;
    // Carrier applications are refused before anything is changed.
    if (life.Header().KindMarker == QLatin1String(kCarrierKindMarker)) {
        Prompts::Current().Warning(QStringLiteral("Tuto \"nosnou\" žádost o projekt nelze odemknout"),
            QStringLiteral("Tato žádost je pouze \"nosnou\" žádostí o projekt sloužící výhradně pro tvorbu "
                           "žádostí o platbu.\r\nTuto žádost o projekt proto nelze odemknout a pracovat s ní "
                           "jako s běžnou žádostí. K této žádosti o projektu můžete pouze vytvářet žádosti o "
                           "platbu."));
        result.Outcome = UnlockOutcome::CarrierRefused;
        return result;
    }
    life.Header().State = DocumentState::InProgress;
    Dataset& project = DocumentTable(QStringLiteral("PROJECT"));
    // The PROJECT table is unfiltered and set to its first row before the PROJECT fields below are
    // cleared.
    project.SetFiltered(false);
    project.First();
    SetDocumentValue(QStringLiteral("PROJECT.UID"), QVariant());
    SetDocumentValue(QStringLiteral("PROJECT.HASH"), QVariant());
    SetDocumentValue(QStringLiteral("PROJECT.APPLICATION_DATE"), QVariant());
    // Payment applications were filed against the identity that is dropped now.
    SetFieldInAllRows(QStringLiteral("PAYMENT_APPLICATION"), QString(), QStringLiteral("HASH"), QVariant());
    Optional([] {
        SetDocumentValue(QStringLiteral("VERSION.FINAL_SAVE_DATE"), QVariant());
        AddLogEntry(QStringLiteral("Unlock"), QString(), false);
    });
    const QString path = life.CurrentPath();
    // Saved is false when the write fails, yet the outcome is still Unlocked; the reopen then
    // shows the finally saved file.
    result.Saved = life.SaveDocument(path, false);
    // Shows what is on disk now: the unlocked document, or the finally saved one when the
    // save failed.
    life.OpenDocument(path, false);
    result.Outcome = UnlockOutcome::Unlocked;
    return result;
}

UnlockResult UnlockPayment(DocumentLifeCycle& life, DocumentView& view)
{
    UnlockResult result;
    Dataset& payments = DocumentTable(QStringLiteral("PAYMENT_APPLICATION"));
    // The filter leaves only the current payment, so First makes it the row whose HASH is cleared.
    ApplyFilter(payments,
        QStringLiteral("ID_PAYMENT_APPLICATION=") + QString::number(AppState::Instance().CurrentPaymentId));
    payments.First();
    SetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.HASH"), QVariant());
    // TEMP_FINAL_DATE is left as it is; only the HASH is removed before the save.
    result.Saved = life.SaveDocument(life.CurrentPath(), false);
    view.ShowDocument(true, OpenMode::Edit);
    result.Outcome = UnlockOutcome::Unlocked;
    return result;
}

} // namespace

UnlockResult Unlock(DocumentLifeCycle& life, DocumentView& view)
{
    UnlockResult result;
    if (!view.DocumentShown())
        return result;
    const ProgrammeConfiguration& config = AppState::Instance().Configuration();
    // A document made with other static data is refused before any question is asked, and the
    // warning shows both UIDs.
    if (life.Header().StaticDataUID != config.StaticDataUID) {
        view.ShowWarning(
            QStringLiteral(
                "Otevřená žádost aplikace %1 pochází z jiné verze, než kterou máte aktuálně "
                "nainstalovánu, proto není možné povolit její odemknutí. Pro umožnění práce s daty "
                "vybrané žádosti budete muset žádost zkopírovat.")
                .arg(config.AppName),
            QStringLiteral("Pokud chcete s daty žádosti pracovat, musíte ji nejprve vykopírovat do nové "
                           "žádosti pomocí funkce 'Vytvořit kopii staré žádosti'.\r\n\r\nUID dat aktuálního "
                           "Dotarixu: %1\r\nUID dat žádosti: %2")
                .arg(config.StaticDataUID, life.Header().StaticDataUID),
            false);
        result.Outcome = UnlockOutcome::OtherVersion;
        return result;
    }
    const PromptButton answer = Prompts::Current().MessageBox(config.AppName,
        QStringLiteral("Skutečně si přejete odemknout finálně uloženou žádost?\n\rBude odstraněn její "
                       "identifikační klíč."),
        PromptIcon::Warning, PromptButton::Yes | PromptButton::No, PromptButton::No);
    // Because the prompt defaults to No, only an explicit Yes goes on to unlock.
    if (answer != PromptButton::Yes) {
        result.Outcome = UnlockOutcome::Declined;
        return result;
    }
    // The docked form decides the path: the payment form unlocks only the current payment.
    return view.PaymentFormDocked() ? UnlockPayment(life, view) : UnlockApplication(life);
}

} // namespace dotarix
