/*
 * Fills the two financing-sources pages from the amounts entered on them. RecalculateFinancing
 * covers the first page (FIF_ edits): it sums programme-dependent groups of sources, derives
 * eligible and total costs and each source's share, and commits everything once under
 * recalculatingFinancing_. The second page (FIF2_ edits) splits the co-financing by the measure's
 * ratios from FUNDING_SUMMARY (ApplyFundingRatios) and then derives shares of the costs
 * (SumPrivateFunds2). TakeFinancing2Bases pulls that page's cost bases from the cost tables, and
 * RefillFinancing2 does so only while the page's tab is visible. The second-page computations do
 * nothing until loading has finished.
 */
#include "content/MainForm.h"

#include "content/StagedAmounts.h"

#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "programme/ProgrammeFamilies.h"
#include "store/TableAccess.h"

#include <QTabWidget>

namespace dotarix {

namespace {

// Edit name on the first financing page, e.g. "SB_PUBLIC" becomes "FIF_SB_PUBLIC".
QString Fif(const char* name)
{
    return QStringLiteral("FIF_") + QLatin1String(name);
}

// Edit name on the second financing page, with the FIF2_ prefix.
QString Fif2(const char* name)
{
    return QStringLiteral("FIF2_") + QLatin1String(name);
}

// The twenty sources whose share of the financing the first page shows.
const QStringList& ShareSources()
{
    // Built once, on the first call; each "_PERC" edit of RecalculateFinancing is named after an
    // entry here.
    static const QStringList names = [] {
        QStringList list;
        for (const char* name : { "EU_CONTRIBUTION", "SB_PUBLIC", "REGIONAL_PUBLIC", "LOCAL_PUBLIC",
                 "OTHER_LOCAL", "NATIONAL_PUBLIC", "PRIVATE_FUNDS", "EIB_FUNDS", "OTHER_FUNDS",
                 "APPLICANT_FUNDS", "APPLICANT_OTHER", "REVENUES", "APPLICANT_TOTAL", "PRIVATE_APPLICANT",
                 "PRIVATE_OTHER", "PRIVATE_REVENVES", "PRIVATE_SELFHELP", "OTHER_EU_FUNDS", "EXPECTED_FUNDS",
                 "OTHER_FUNDS_OTHER" })
            list.append(Fif(name));
        return list;
    }();
    return names;
}

// The measure's ratio (per cent of the public co-financing), null read as 0.
double FundingRatio(const char* field)
{
    // Reads the summary's current row; 0 when the dataset is missing, closed or empty, or has no
    // such field. The split then puts nothing on that source.
    Dataset* summary = AppState::Instance().DocumentDataList().Find(QStringLiteral("FUNDING_SUMMARY"));
    if (!summary || !summary->Active() || summary->IsEmpty())
        return 0;
    Field* ratio = summary->FindField(QLatin1String(field));
    return ratio ? ValueToNumber(ratio->Value()) : 0;
}

} // namespace

void TMainForm::ZdrojeFinChanged(QObject*)
{
    RecalculateFinancing();
}

void TMainForm::RecalculateFinancing()
{
    // The commit below raises edit change handlers that lead back here; the flag turns that second
    // entry into a no-op.
    if (recalculatingFinancing_)
        return;
    const ProgrammeConfiguration& config = Config();
    const bool akce = config.IsOPName({ QStringLiteral("JPD2-AKCE") });
    const bool bavorskoDf = config.IsOPName({ QStringLiteral("I3A-Bavorsko_DF") });
    StagedAmounts amounts(*this);
    const auto value = [&amounts](const char* name) { return amounts.Value(Fif(name)); };
    const auto set = [&amounts](const char* name, double x) { amounts.Set(Fif(name), x); };
    const auto shown = [this](const char* name) { return ControlShown(Fif(name)); };

    if (akce) {
        // Of the first 10 000 000 of eligible costs 70 % is private money and 30 % public;
        // everything above is private.
        double base = value("ELIGIBLE_COSTS") / 100;
        double above = 0;
        if (base > 100000) {
            above = base - 100000;
            base = 100000;
        }
        set("PRIVATE_FUNDS", 70 * base + 100 * above);
        set("EU_CONTRIBUTION", 15 * base);
        set("REGIONAL_PUBLIC", 7.5 * base);
        set("SB_PUBLIC", 7.5 * base);
    }
    // Each sum is written only when its target edit is shown; a hidden target keeps whatever value
    // was staged. The order matters: NATIONAL_PUBLIC is set before COFINANCIAL_COSTS reads it
    // back, and both before financing is taken.
    if (shown("PRIVATE_FUNDS") && shown("PRIVATE_APPLICANT"))
        set("PRIVATE_FUNDS",
            value("PRIVATE_SELFHELP") + value("PRIVATE_APPLICANT") + value("PRIVATE_OTHER")
                + value("PRIVATE_REVENVES"));
    if (shown("NATIONAL_PUBLIC"))
        set("NATIONAL_PUBLIC",
            value("SB_PUBLIC") + value("REGIONAL_PUBLIC") + value("LOCAL_PUBLIC") + value("OTHER_LOCAL"));
    if (shown("COFINANCIAL_COSTS"))
        set("COFINANCIAL_COSTS", value("EU_CONTRIBUTION") + value("NATIONAL_PUBLIC"));
    // For I3A-Bavorsko_DF the other funds are the other EU funds alone, even without the
    // OTHER_FUNDS_OTHER edit.
    if (shown("OTHER_FUNDS") && (shown("OTHER_FUNDS_OTHER") || bavorskoDf))
        set("OTHER_FUNDS",
            bavorskoDf ? value("OTHER_EU_FUNDS")
                       : value("EIB_FUNDS") + value("OTHER_EU_FUNDS") + value("EXPECTED_FUNDS")
                    + value("OTHER_FUNDS_OTHER"));
    if (shown("APPLICANT_TOTAL"))
        set("APPLICANT_TOTAL",
            value("APPLICANT_FUNDS") + value("APPLICANT_BANK_CREDIT") + value("APPLICANT_PRIVATE_LOAN")
                + value("APPLICANT_PUBLIC_LOAN") + value("APPLICANT_OTHER") + value("REVENUES"));

    const double financing = value("COFINANCIAL_COSTS") + value("PRIVATE_FUNDS") + value("OTHER_FUNDS");
    // For JPD2-AKCE the eligible costs are the input the split above was made from, so they are
    // not overwritten by the sum.
    if (shown("ELIGIBLE_COSTS") && !akce)
        set("ELIGIBLE_COSTS", financing);
    if (shown("TOTAL_COSTS") && shown("ELIGIBLE_COSTS"))
        set("TOTAL_COSTS",
            value("ELIGIBLE_COSTS") + value("DISCLAIMED_COSTS") + (bavorskoDf ? value("EXPECTED_FUNDS") : 0));
    else if (config.IsOPName({ QStringLiteral("I3A-Slovensko_DF") }))
        set("TOTAL_COSTS", financing + value("PRIVATE_APPLICANT") + value("PRIVATE_REVENVES"));
    else
        set("TOTAL_COSTS", financing);

    // Shares are fractions, not per cents: 300 of a financing of 1000 gives 0.3. A zero financing
    // gives 0 for every share.
    for (const QString& name : ShareSources())
        amounts.Set(name + QStringLiteral("_PERC"), financing != 0 ? amounts.Value(name) / financing : 0);

    // Every result fits its edit: now they are shown. The writes raise the edits' own change
    // handlers (the VAT split follows the co-financing); this computation does not run again.
    recalculatingFinancing_ = true;
    try {
        amounts.Commit();
    } catch (...) {
        recalculatingFinancing_ = false;
        throw;
    }
    recalculatingFinancing_ = false;
}

void TMainForm::ApplyFundingRatios()
{
    // Skipped during loading, so the stored second-page amounts are shown as saved rather than
    // recomputed.
    if (!LoadingFinished())
        return;
    StagedAmounts amounts(*this);
    const auto value = [&amounts](const char* name) { return amounts.Value(Fif2(name)); };
    const auto set = [&amounts](const char* name, double x) { amounts.Set(Fif2(name), x); };

    set("COFINANCIAL_COSTS", value("ELIGIBLE_COSTS") - value("PRIVATE_FUNDS"));
    const double cofinancing = value("COFINANCIAL_COSTS");
    set("EU_CONTRIBUTION", cofinancing * FundingRatio("PERC_EU") / 100);
    set("SB_PUBLIC", cofinancing * FundingRatio("PERC_SR") / 100);
    set("REGIONAL_PUBLIC", cofinancing * FundingRatio("PERC_NRP") / 100);
    set("NATIONAL_PUBLIC", value("SB_PUBLIC") + value("REGIONAL_PUBLIC"));
    // The EU contribution absorbs what rounding (or ratios not adding up to 100) left over.
    if (cofinancing != value("NATIONAL_PUBLIC") + value("EU_CONTRIBUTION"))
        set("EU_CONTRIBUTION", cofinancing - value("NATIONAL_PUBLIC"));
    set("SB_PUBLIC",
        ControlShown(Fif2("REGIONAL_PUBLIC")) ? value("NATIONAL_PUBLIC") - value("REGIONAL_PUBLIC")
                                              : value("NATIONAL_PUBLIC"));
    set("TOTAL_COSTS", value("ELIGIBLE_COSTS") + value("DISCLAIMED_COSTS"));
    amounts.Commit();
}

void TMainForm::SumPrivateFunds2()
{
    if (!LoadingFinished())
        return;
    {
        // Committed in its own scope first, so the new private total is in the edits before
        // ApplyFundingRatios stages from them.
        StagedAmounts sum(*this);
        sum.Set(Fif2("PRIVATE_FUNDS"),
            EditValue(Fif2("PRIVATE_APPLICANT")) + EditValue(Fif2("PRIVATE_OTHER"))
                + EditValue(Fif2("PRIVATE_REVENUES")));
        sum.Commit();
    }
    ApplyFundingRatios();
    // Shares are taken of the total costs, else of the eligible costs when the total is hidden or
    // zero. With both unavailable every share is 0.
    double denominator = 0;
    if (ControlShown(Fif2("TOTAL_COSTS")) && EditValue(Fif2("TOTAL_COSTS")) != 0)
        denominator = EditValue(Fif2("TOTAL_COSTS"));
    else if (ControlShown(Fif2("ELIGIBLE_COSTS")) && EditValue(Fif2("ELIGIBLE_COSTS")) != 0)
        denominator = EditValue(Fif2("ELIGIBLE_COSTS"));
    StagedAmounts shares(*this);
    for (const char* name : { "EU_CONTRIBUTION", "NATIONAL_PUBLIC", "SB_PUBLIC", "REGIONAL_PUBLIC",
             "PRIVATE_APPLICANT", "PRIVATE_OTHER", "PRIVATE_REVENUES" })
        shares.Set(
            Fif2(name) + QStringLiteral("_PERC"), denominator != 0 ? EditValue(Fif2(name)) / denominator : 0);
    shares.Commit();
}

void TMainForm::FIF2_REGIONAL_PUBLICChange(QObject*)
{
    if (!LoadingFinished())
        return;
    StagedAmounts amounts(*this);
    // The state budget takes what the regional amount leaves of the national total; then the page
    // is recomputed from it.
    amounts.Set(Fif2("SB_PUBLIC"), EditValue(Fif2("NATIONAL_PUBLIC")) - EditValue(Fif2("REGIONAL_PUBLIC")));
    amounts.Commit();
    SumPrivateFunds2();
}

void TMainForm::FIF2_PRIVATEChange(QObject*)
{
    SumPrivateFunds2();
}

void TMainForm::FIF2_SB_PUBLICChange(QObject*) { }

void TMainForm::FIF2_EU_CONTRIBUTIONChange(QObject*) { }

void TMainForm::TakeFinancing2Bases()
{
    const ProgrammeConfiguration& config = Config();
    // The OPRLZ family takes eligible and disclaimed costs from the rows of the cost group; EQUAL
    // takes the eligible costs from the type total. Any other programme returns before any
    // recomputation.
    if (IsOprlzJpd3Family(config)) {
        const QString group = QStringLiteral("OPRLZ Naklady-GP");
        SetEditValue(Fif2("ELIGIBLE_COSTS"),
            CostRowValue(group, QStringLiteral("UZNAT_NAKL"), QStringLiteral("TOTAL_COSTS")));
        SetEditValue(Fif2("DISCLAIMED_COSTS"),
            CostRowValue(group, QStringLiteral("NEUZNAT_NAKL"), QStringLiteral("TOTAL_COSTS")));
    } else if (config.IsOPName({ QStringLiteral("EQUAL") })) {
        SetEditValue(Fif2("ELIGIBLE_COSTS"), double(GroupTotalByType(QStringLiteral("Akce 3"))));
    } else {
        return;
    }
    ApplyFundingRatios();
    SumPrivateFunds2();
}

void TMainForm::RefillFinancing2()
{
    QTabWidget* pages = PageControl();
    auto* page = qobject_cast<QWidget*>(FindComponent(QStringLiteral("tsZdrojeFinancovani2")));
    // Runs only when the page is present in the page control and its tab is visible.
    if (pages && page && pages->indexOf(page) >= 0 && pages->isTabVisible(pages->indexOf(page)))
        TakeFinancing2Bases();
}

} // namespace dotarix
