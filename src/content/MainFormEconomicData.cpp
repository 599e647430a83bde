/*
 * Keeps the town economic-data group in step with the programme and the applicant. It derives
 * total revenues, debts and the debt ratio from the entered amounts, and it enables the group or
 * disables and zeroes it depending on the programme and the applicant's legal form. It also
 * computes the borrowed share of the funds. Writes are staged in StagedAmounts and shown together
 * on Commit. A file-level flag mutes the change handler while RefreshEconomicData commits its
 * zeros.
 */
#include "content/MainForm.h"

#include "content/StagedAmounts.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxContracts.h"
#include "controls/NaxForm.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "programme/ProgrammeFamilies.h"

#include <QWidget>

namespace dotarix {

namespace {

// Set while the page clears its amounts: the sums would otherwise refill what was cleared.
bool clearingEconomicData = false;

// Turns a field suffix into its edit's name, e.g. "INTEREST" becomes "tneINTEREST".
QString Tne(const char* name)
{
    return QStringLiteral("tne") + QLatin1String(name);
}

// The applicant's legal form allows economic data (a municipality).
bool MunicipalLegalForm(const TMainForm& form)
{
    // False when no legal form is chosen or the legal-form list is missing or closed; otherwise
    // the chosen form's KOD is compared as text with 801.
    const QVariant key = form.LookupKey(QStringLiteral("APL_LEGAL"));
    Dataset* forms = AppState::Instance().StaticDataList().Find(QStringLiteral("HOSP_PRAV_FORMY"));
    if (!forms || !forms->Active() || !key.isValid())
        return false;
    return forms->Lookup(QStringLiteral("ID_HOSP_PRAV_FORMY"), key, QStringLiteral("KOD")).toString()
        == QLatin1String("801");
}

} // namespace

void TMainForm::tnesEkonomDataTownChange(QObject*)
{
    // Returns while RefreshEconomicData commits its zeros, so the cleared amounts are not
    // recomputed into non-zero sums.
    if (clearingEconomicData)
        return;
    const ProgrammeConfiguration& config = Config();
    // Summed programmes also derive the revenue total and keep debts to the three repayments. The
    // others add the last-year draft and the part repayment to debts and leave the revenue total
    // as entered.
    const bool summed = (config.IsOPName({ QStringLiteral("SROP"), QStringLiteral("KRAJ_JC") })
                            && !config.IsValidationOn(QStringLiteral("AKCE")))
        || config.IsOPName({ QStringLiteral("JPD2") });
    StagedAmounts amounts(*this);
    const auto value = [&amounts](const char* name) { return amounts.Value(Tne(name)); };
    const double debts = value("INTEREST") + value("REPAYMENT_PRINCIPAL") + value("REPAYMENT_LEASING");
    if (summed) {
        amounts.Set(
            Tne("REVENUES_TOTAL"), value("TAX_REVENUE") + value("NO_TAX_REVENUE") + value("RECEIVED_GRANT"));
        amounts.Set(Tne("DEBTS"), debts);
    } else {
        amounts.Set(Tne("DEBTS"), debts + value("DRAFT_LAST_YEAR") + value("PART_REPAYMENT"));
    }
    // Read after the possible Set, so the ratio uses the freshly summed total: debts 200 over
    // revenues 1000 gives 20. Zero revenues give 0 instead of a division by zero.
    const double revenues = value("REVENUES_TOTAL");
    amounts.Set(Tne("DEBTS_LAST_YEAR"), revenues != 0 ? value("DEBTS") / revenues * 100 : 0);
    amounts.Commit();
}

void TMainForm::RefreshEconomicData()
{
    auto* group = qobject_cast<QWidget*>(FindComponent(QStringLiteral("gbEconomDataTown")));
    if (!group)
        return;
    const ProgrammeConfiguration& config = Config();
    bool enabled = false;
    if (IsJpd2Family(config)) {
        // A hidden sub-municipality box leaves the whole group exactly as it is, neither enabled
        // nor cleared.
        if (!ControlShown(QStringLiteral("tchbSUB_MUNICIPALITY")))
            return;
        enabled = IsChecked(QStringLiteral("tchbSUB_MUNICIPALITY"));
    } else if (config.IsOPName({ QStringLiteral("KRAJ_JC") })) {
        enabled = true;
    } else {
        enabled = MunicipalLegalForm(*this);
    }
    ForEachChildControl(group, [enabled](QWidget* control) { SetControlEnabled(control, enabled); });
    if (enabled)
        return;
    // A disabled group has its eight amounts zeroed, so stale values are not kept behind disabled
    // edits.
    StagedAmounts amounts(*this);
    for (const char* name : { "REVENUES_TOTAL", "INTEREST", "REPAYMENT_PRINCIPAL", "REPAYMENT_LEASING",
             "DRAFT_LAST_YEAR", "PART_REPAYMENT", "DEBTS", "DEBTS_LAST_YEAR" })
        amounts.Set(Tne(name), 0);
    clearingEconomicData = true;
    // The flag is reset before rethrowing, so a failing commit cannot leave the change handler
    // muted for good.
    try {
        amounts.Commit();
    } catch (...) {
        clearingEconomicData = false;
        throw;
    }
    clearingEconomicData = false;
}

void TMainForm::tneFOREIGN_FUNDChange(QObject*)
{
    if (!Config().IsOPName({ QStringLiteral("JPD2"), QStringLiteral("JPD2-AKCE") }))
        return;
    // TOTAL_DEBT is borrowed funds as a per cent of own plus borrowed funds: own 300 and borrowed
    // 100 give 25. A zero sum gives 0.
    const double borrowed = EditValue(Tne("FOREIGN_FUND"));
    const double sum = EditValue(Tne("OWN_FORTUNE")) + borrowed;
    StagedAmounts amounts(*this);
    amounts.Set(Tne("TOTAL_DEBT"), sum != 0 ? borrowed / sum * 100 : 0);
    amounts.Commit();
}

void TMainForm::tneOWN_FORTUNEChange(QObject* sender)
{
    // Either edit changes the same ratio, so both share one computation.
    tneFOREIGN_FUNDChange(sender);
}

} // namespace dotarix
