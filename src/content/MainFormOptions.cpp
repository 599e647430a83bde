/*
 * Keeps the option boxes, their reason memos and the controls they depend on consistent with each
 * other on the main form. OptionCheckChange is the shared handler: it unticks the other members of
 * the box's exclusive group and then updates which reason memo is required, while optionsUpdating_
 * stops re-entry during those SetChecked calls. The static tables ExclusiveGroups,
 * EnvironmentalImpacts, DescriptionPairs and ReasonRules drive this, and a ReasonRule is applied
 * only when its predicate accepts the current programme configuration. The other handlers tie
 * single boxes or lookups to the required, read-only or enabled state of further controls, most of
 * them for particular programmes only.
 */
#include "content/MainForm.h"

#include "controls/NaxCheckBox.h"
#include "controls/NaxContracts.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "programme/ProgrammeFamilies.h"

#include <QScopedValueRollback>

namespace dotarix {

namespace {

bool Is(const ProgrammeConfiguration& config, std::initializer_list<QString> codes)
{
    // Short form of IsOPName, used by the predicates below, each of which is the applies test of
    // one or more reason rules.
    return config.IsOPName(codes);
}

bool SlovakOrPolish(const ProgrammeConfiguration& c)
{
    return IsProgrammeOrShortened(c, QStringLiteral("I3A-Slovensko"))
        || IsProgrammeOrShortened(c, QStringLiteral("I3A-Polsko"));
}

bool GenderProgrammes(const ProgrammeConfiguration& c)
{
    // Combines the family, the Slovak and Polish programmes and two named ones; the predicates
    // below are smaller unions of these same tests.
    return IsOprlzJpd3Family(c) || SlovakOrPolish(c)
        || Is(c, { QStringLiteral("I3A-Rakousko"), QStringLiteral("EQUAL") });
}

bool FamilyOrEqual(const ProgrammeConfiguration& c)
{
    return IsOprlzJpd3Family(c) || Is(c, { QStringLiteral("EQUAL") });
}

bool FamilySlovakOrPolish(const ProgrammeConfiguration& c)
{
    return IsOprlzJpd3Family(c) || SlovakOrPolish(c);
}

bool EqualLiveProgrammes(const ProgrammeConfiguration& c)
{
    return FamilySlovakOrPolish(c) || Is(c, { QStringLiteral("I3A-Rakousko") });
}

// Groups whose boxes exclude each other.
const QList<QStringList>& ExclusiveGroups()
{
    // Ticking one member of a group unticks the rest through UntickOthers; only the first group
    // containing a name is used, and no name appears in two groups.
    static const QList<QStringList> groups = {
        { QStringLiteral("COF_CONTINUE_DUE_PLAN"), QStringLiteral("COF_CONTINUE_LONGER_REALISATION"),
            QStringLiteral("COF_CONTINUE_LIMITED"), QStringLiteral("COF_NOT_REALIZED") },
        { QStringLiteral("PRL_TOWN_LOCATION"), QStringLiteral("PRL_COUNTRY_LOCATION"),
            QStringLiteral("PRL_NON_DEFINED_LOCATION") },
        { QStringLiteral("tcEQG_EQUAL_GENDER_FOCUSED"), QStringLiteral("tcEQG_POSITIVE_IMPACT"),
            QStringLiteral("tcEQG_NEUTRAL_IMPACT") },
        { QStringLiteral("tcINS_INFORMATION_SOCIETY_FOCUSED"), QStringLiteral("tcINS_POSITIVE_IMPACT"),
            QStringLiteral("tcINS_NEUTRAL_IMPACT") },
        { QStringLiteral("EQG_EQUAL_GENDER_FOCUSED"), QStringLiteral("EQG_POSITIVE_IMPACT"),
            QStringLiteral("EQG_NEUTRAL_IMPACT") },
        { QStringLiteral("INS_INFORMATION_SOCIETY_FOCUSED"), QStringLiteral("INS_POSITIVE_IMPACT"),
            QStringLiteral("INS_NEUTRAL_IMPACT") },
        { QStringLiteral("LOI_LOCAL_INITIATIVES_FOCUSED"), QStringLiteral("LOI_POSITIVE_IMPACT"),
            QStringLiteral("LOI_NEUTRAL_IMPACT") },
        { QStringLiteral("DEFENSIBLE_PROGRESS_FOCUSED"), QStringLiteral("DEFENSIBLE_PROGRESS_POSITIVE"),
            QStringLiteral("DEFENSIBLE_PROGRESS_NEUTRAL") },
        { QStringLiteral("EQL_EQUAL_LIVE_FOCUSED"), QStringLiteral("EQL_POSITIVE_IMPACT"),
            QStringLiteral("EQL_NEUTRAL_IMPACT") },
    };
    return groups;
}

// The no-impact box excludes every environmental box and each environmental box excludes it, but
// the environmental boxes do not exclude one another.
const QString kNoImpact = QStringLiteral("ELS_NO_IMPACT");

const QStringList& EnvironmentalImpacts()
{
    static const QStringList boxes = { QStringLiteral("ELS_NATURA2000"), QStringLiteral("ELS_NATIONALPARK"),
        QStringLiteral("ELS_PROTECTED_LANDSCAPE_AREA"), QStringLiteral("ELS_SPECIAL_PROTECTED_LOCATIONS"),
        QStringLiteral("ELS_HISTORICAL_MOMUMENT"), QStringLiteral("ELS_OTHER_PROTECTED_LOCATIONS"),
        QStringLiteral("ELS_AIR_POLLUTION") };
    return boxes;
}

// Boxes that open a description, with the memo each one opens.
const QList<QPair<QString, QString>>& DescriptionPairs()
{
    // A ticked box makes its memo required, and non-blank text in the memo ticks the box.
    static const QList<QPair<QString, QString>> pairs = {
        { QStringLiteral("chkBAV_INFORMED"), QStringLiteral("teBAV_INFORMED_DESC") },
        { QStringLiteral("chkBAV_PREPARED"), QStringLiteral("teBAV_PREPARED_DESC") },
        { QStringLiteral("chkBAV_REALIZED"), QStringLiteral("teBAV_REALIZED_DESC") },
        { QStringLiteral("chkBAV_MIRROR_PRJ"), QStringLiteral("teBAV_MIRROR_PRJ_DESC") },
        { QStringLiteral("chkPRJ_SUPPORT_NET"), QStringLiteral("mePRJ_SUPPORT_NET") },
        { QStringLiteral("chkPRJ_PERFECT_NET"), QStringLiteral("mePRJ_PERFECT_NET") },
        { QStringLiteral("chkPRJ_RESULTS_USE"), QStringLiteral("mePRJ_RESULTS_USE") },
        { QStringLiteral("chkPRJ_INTEGRATION_CR"), QStringLiteral("mePRJ_INTEGRATION_CR") },
        { QStringLiteral("chkPRJ_BORDER_IMPACT"), QStringLiteral("mePRJ_BORDER_IMPACT") },
        { QStringLiteral("chkPRJ_STRONG_PAGE"), QStringLiteral("mePRJ_STRONG_PAGE") },
        { QStringLiteral("chkPRJ_REDUCE_BARRIER"), QStringLiteral("mePRJ_REDUCE_BARRIER") },
        { QStringLiteral("chkPRJ_POSITIVE_INFLUENCE"), QStringLiteral("mePRJ_POSITIVE_INFLUENCE") },
        { QStringLiteral("tchbZAD_EU_SUPPORT_BEFORE"), QStringLiteral("meZAD_EU_SUPPORT_BEFORE") },
        { QStringLiteral("tchbZAD_SF_FS_SUPPORT_BEFORE"), QStringLiteral("meZAD_SF_FS_SUPPORT_BEFORE") },
    };
    return pairs;
}

bool SameName(const QString& a, const QString& b)
{
    // Control names are compared without regard to case throughout this file.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool Contains(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

} // namespace

// Each rule lists the boxes that trigger it, its programme test, the memo it governs and the boxes
// that make that memo required. NaxMemo3 and EQG_IMPACT_REASONS have two rules each, so different
// boxes of one group answer to different tests: tcINS_POSITIVE_IMPACT updates NaxMemo3 only for
// the family, the other two tcINS boxes also under EQUAL.
const QList<TMainForm::ReasonRule>& TMainForm::ReasonRules()
{
    // These lists are built on every call, but they are read only once, when the static table is
    // first initialised.
    const QStringList genderRequiring
        = { QStringLiteral("tcEQG_EQUAL_GENDER_FOCUSED"), QStringLiteral("tcEQG_POSITIVE_IMPACT") };
    const QStringList societyRequiring
        = { QStringLiteral("tcINS_INFORMATION_SOCIETY_FOCUSED"), QStringLiteral("tcINS_POSITIVE_IMPACT") };
    const QStringList eqgRequiring
        = { QStringLiteral("EQG_EQUAL_GENDER_FOCUSED"), QStringLiteral("EQG_POSITIVE_IMPACT") };
    // The gender rule must stay first, because ApplyReasonRules also applies rules.first() for the
    // EQL_ and tcEQG_ boxes.
    static const QList<ReasonRule> rules = {
        { { QStringLiteral("tcEQG_EQUAL_GENDER_FOCUSED"), QStringLiteral("tcEQG_POSITIVE_IMPACT"),
              QStringLiteral("tcEQG_NEUTRAL_IMPACT") },
            GenderProgrammes, QStringLiteral("NaxMemo2"), genderRequiring },
        { { QStringLiteral("tcINS_INFORMATION_SOCIETY_FOCUSED"), QStringLiteral("tcINS_NEUTRAL_IMPACT") },
            FamilyOrEqual, QStringLiteral("NaxMemo3"), societyRequiring },
        { { QStringLiteral("tcINS_POSITIVE_IMPACT") }, IsOprlzJpd3Family, QStringLiteral("NaxMemo3"),
            societyRequiring },
        { { QStringLiteral("EQG_EQUAL_GENDER_FOCUSED"), QStringLiteral("EQG_NEUTRAL_IMPACT") },
            IsOprlzJpd3Family, QStringLiteral("EQG_IMPACT_REASONS"), eqgRequiring },
        { { QStringLiteral("EQG_POSITIVE_IMPACT") }, FamilyOrEqual, QStringLiteral("EQG_IMPACT_REASONS"),
            eqgRequiring },
        { { QStringLiteral("INS_INFORMATION_SOCIETY_FOCUSED"), QStringLiteral("INS_POSITIVE_IMPACT"),
              QStringLiteral("INS_NEUTRAL_IMPACT") },
            FamilySlovakOrPolish, QStringLiteral("INS_IMPACT_REASONS"),
            { QStringLiteral("INS_INFORMATION_SOCIETY_FOCUSED"), QStringLiteral("INS_POSITIVE_IMPACT") } },
        { { QStringLiteral("LOI_LOCAL_INITIATIVES_FOCUSED"), QStringLiteral("LOI_POSITIVE_IMPACT"),
              QStringLiteral("LOI_NEUTRAL_IMPACT") },
            FamilyOrEqual, QStringLiteral("LOI_IMPACT_REASONS"),
            { QStringLiteral("LOI_LOCAL_INITIATIVES_FOCUSED"), QStringLiteral("LOI_POSITIVE_IMPACT") } },
        { { QStringLiteral("DEFENSIBLE_PROGRESS_FOCUSED"), QStringLiteral("DEFENSIBLE_PROGRESS_POSITIVE"),
              QStringLiteral("DEFENSIBLE_PROGRESS_NEUTRAL") },
            FamilyOrEqual, QStringLiteral("DEFENSIBLE_PROGRESS_REASONS"),
            { QStringLiteral("DEFENSIBLE_PROGRESS_FOCUSED"),
                QStringLiteral("DEFENSIBLE_PROGRESS_POSITIVE") } },
        // The appreciation box is no member of the exclusive group but requires the same memo.
        { { QStringLiteral("EQL_EQUAL_LIVE_FOCUSED"), QStringLiteral("EQL_POSITIVE_IMPACT"),
              QStringLiteral("EQL_NEUTRAL_IMPACT"), QStringLiteral("EQL_APPRECIATION_REQUIRED") },
            EqualLiveProgrammes, QStringLiteral("EQL_IMPACT_REASONS"),
            { QStringLiteral("EQL_EQUAL_LIVE_FOCUSED"), QStringLiteral("EQL_POSITIVE_IMPACT"),
                QStringLiteral("EQL_APPRECIATION_REQUIRED") } },
    };
    return rules;
}

void TMainForm::OptionCheckChange(QObject* sender)
{
    auto* box = qobject_cast<TNaxCheckBox*>(sender);
    if (!box || optionsUpdating_)
        return;
    // The flag stays set until return and is then restored, so if a SetChecked call below
    // re-enters this handler, that call returns at once.
    const QScopedValueRollback<bool> scope(optionsUpdating_, true);
    // A document that holds two boxes of a group ticked is shown as it is.
    if (box->Checked() && !loading_)
        UntickOthers(box->objectName());
    // Reasons are updated on ticking and unticking alike, and also while loading, so the required
    // memos match a loaded document.
    ApplyReasonRules(box->objectName());
}

void TMainForm::UntickOthers(const QString& name)
{
    // The special cases come before the generic groups. For OPI, ticking EQL_EQUAL_LIVE_FOCUSED
    // therefore unticks only the neutral box and leaves EQL_POSITIVE_IMPACT ticked.
    if (SameName(name, kNoImpact)) {
        for (const QString& other : EnvironmentalImpacts())
            SetChecked(other, false);
        return;
    }
    if (Contains(EnvironmentalImpacts(), name)) {
        SetChecked(kNoImpact, false);
        return;
    }
    // OPI lets the focused and the positive box stand together.
    if (Config().IsOPName({ QStringLiteral("OPI") })
        && (SameName(name, QStringLiteral("EQL_EQUAL_LIVE_FOCUSED"))
            || SameName(name, QStringLiteral("EQL_POSITIVE_IMPACT")))) {
        SetChecked(QStringLiteral("EQL_NEUTRAL_IMPACT"), false);
        return;
    }
    for (const QStringList& group : ExclusiveGroups()) {
        if (!Contains(group, name))
            continue;
        for (const QString& other : group) {
            if (!SameName(other, name))
                SetChecked(other, false);
        }
        return;
    }
}

void TMainForm::ApplyReasonRules(const QString& name)
{
    const ProgrammeConfiguration& config = Config();
    const QList<ReasonRule>& rules = ReasonRules();
    // A rule whose programme test fails leaves its memo untouched. Otherwise the memo is required
    // when any requiring box is ticked, e.g. tcEQG_NEUTRAL_IMPACT ticked with the other two clear
    // makes NaxMemo2 optional.
    auto apply = [this, &config](const ReasonRule& rule) {
        if (!rule.applies(config))
            return;
        bool required = false;
        for (const QString& box : rule.requiring)
            required = required || IsChecked(box);
        SetRequired(rule.memo, required);
    };
    for (const ReasonRule& rule : rules) {
        if (Contains(rule.boxes, name))
            apply(rule);
    }
    // The equal-living and gender boxes share the gender memo's requirement.
    if (name.startsWith(QLatin1String("EQL_"), Qt::CaseInsensitive)
        || name.startsWith(QLatin1String("tcEQG_"), Qt::CaseInsensitive))
        apply(rules.first());
}

void TMainForm::NaxMemo2Change(QObject*)
{
    // Skipped while loading and for I3A-Polsko. Non-blank text makes the memo required and, where
    // the gender-influence box is shown, ticks it; blank text clears both.
    if (loading_ || IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Polsko")))
        return;
    const bool hasText = !ControlText(QStringLiteral("NaxMemo2")).trimmed().isEmpty();
    SetRequired(QStringLiteral("NaxMemo2"), hasText);
    if (ControlShown(QStringLiteral("tcGENDER_INFLUENCE")))
        SetChecked(QStringLiteral("tcGENDER_INFLUENCE"), hasText);
}

void TMainForm::DescriptionCheckChange(QObject* sender)
{
    auto* box = qobject_cast<TNaxCheckBox*>(sender);
    if (!box)
        return;
    for (const auto& [boxName, memo] : DescriptionPairs()) {
        if (SameName(boxName, box->objectName()))
            SetRequired(memo, box->Checked());
    }
}

void TMainForm::DescriptionMemoChange(QObject* sender)
{
    if (loading_ || !sender)
        return;
    for (const auto& [boxName, memo] : DescriptionPairs()) {
        // Text only ever ticks the box; clearing the memo leaves the box ticked.
        if (SameName(memo, sender->objectName()) && !ControlText(memo).trimmed().isEmpty())
            SetChecked(boxName, true);
    }
}

void TMainForm::STA_RECIPIENT_LAST_3_YEARSCheckChange(QObject*)
{
    const bool ticked = IsChecked(QStringLiteral("STA_RECIPIENT_LAST_3_YEARS"));
    // For the four listed programmes only the sum becomes required; for any other programme each
    // of the four parts does too.
    if (!Config().IsOPName({ QStringLiteral("OPRLZ-GP"), QStringLiteral("OPRLZ-SP"),
            QStringLiteral("JPD3-GP"), QStringLiteral("JPD3-SP") })) {
        for (int i = 1; i <= 4; ++i)
            SetRequired(QStringLiteral("tneSTA_INTERVENTION_%1").arg(i), ticked);
    }
    SetRequired(QStringLiteral("tneSTA_INTERVENTION_SUM"), ticked);
}

void TMainForm::DSC_HAS_MEASURESCheckChange(QObject*)
{
    if (IsOprlzJpd3Family(Config()))
        SetRequired(QStringLiteral("meDSC_MEASURES"), IsChecked(QStringLiteral("DSC_HAS_MEASURES")));
}

void TMainForm::MUL_HAS_EFFECTSCheckChange(QObject*)
{
    if (IsOprlzJpd3Family(Config()))
        SetRequired(QStringLiteral("MUL_DESC"), IsChecked(QStringLiteral("MUL_HAS_EFFECTS")));
}

void TMainForm::PRJ_GROUP_PROJECTCheckChange(QObject*)
{
    // Under I3A-Rakousko, ticking the group project unticks techkPRJ_DIFF_PRJ; the reverse
    // direction is not handled here.
    if (Config().IsOPName({ QStringLiteral("I3A-Rakousko") })
        && IsChecked(QStringLiteral("PRJ_GROUP_PROJECT")))
        SetChecked(QStringLiteral("techkPRJ_DIFF_PRJ"), false);
}

void TMainForm::techkPRJ_DIFF_PRJCheckChange(QObject*)
{
    if (!Config().IsOPName({ QStringLiteral("I3A-Rakousko") }))
        return;
    const QString place = QStringLiteral("APL_ID_MISTO_ZRC_PRJ");
    // When ticked, the place is cleared (except while loading, so stored data survives), disabled
    // and made optional. When unticked, it becomes required and is enabled outside View mode.
    if (IsChecked(QStringLiteral("techkPRJ_DIFF_PRJ"))) {
        if (!loading_)
            SetControlText(place, QString());
        SetEnabledControl(place, false);
        SetRequired(place, false);
    } else {
        SetRequired(place, true);
        if (FormMode() != OpenMode::View)
            SetEnabledControl(place, true);
    }
}

void TMainForm::tchbPRJ_DSC_USE_JOINTCheckChange(QObject*)
{
    // Runs only for I3A-Polsko and I3A-Polsko_DF. Both make the three memos required when ticked,
    // but only _DF also switches their read-only state.
    const bool shortened = Config().IsOPName({ QStringLiteral("I3A-Polsko_DF") });
    if (!shortened && !Config().IsOPName({ QStringLiteral("I3A-Polsko") }))
        return;
    const bool ticked = IsChecked(QStringLiteral("tchbPRJ_DSC_USE_JOINT"));
    for (const char* memo :
        { "tmePRJ_DESC_TARGET_GROUP", "tmePRJ_DSC_RESULT_USE", "tmePRJ_DSC_OUTPUT_USE" }) {
        SetRequired(QLatin1String(memo), ticked);
        // In View mode the memos can only be made read-only, never unlocked.
        if (shortened && (FormMode() != OpenMode::View || !ticked))
            SetReadOnlyControl(QLatin1String(memo), !ticked);
    }
}

void TMainForm::tdblcOTHER_COUNTRY_RELATIONChange(QObject*)
{
    if (!Config().IsOPName({ QStringLiteral("I3A-Polsko_DF") }))
        return;
    QObject* relation = FindComponent(QStringLiteral("tdblcOTHER_COUNTRY_RELATION"));
    auto* value = dynamic_cast<INaxDBValue*>(relation);
    if (!value)
        return;
    bool ok = false;
    const int code = value->GetDBValue().toInt(&ok);
    // Codes 674, 675 and 677 make the three neighbour memos required; any other value, or one that
    // is not an integer, makes them optional.
    const bool neighbouring = ok && (code == 674 || code == 675 || code == 677);
    for (const char* memo :
        { "tmePRJ_DESC_NEIGH_PROJECT", "tmePRJ_DESC_NEIGH_PRJ_DESC", "tmePRJ_DESC_NEIGH_APPLICANT" })
        SetRequired(QLatin1String(memo), neighbouring);
    // For 677 the description and neighbouring budget keep their previous required state; for 674
    // or 675 they become required, and otherwise optional.
    if (ok && code == 677)
        return;
    for (const char* field : { "tmePRJ_DESC_DESCRIPTION", "tnePRJ_DESC_NEIGHBOURING_BUDGET" })
        SetRequired(QLatin1String(field), neighbouring);
}

void TMainForm::tmePRJ_DSC_EXCL_INTEGRATIONChange(QObject*) { }

void TMainForm::FIF_COFINANCIAL_COSTSChange(QObject*)
{
    RefreshFinancialFunds();
}

void TMainForm::tchbPROJECT_COSTS_VATCheckChange(QObject*)
{
    // The budget's with/without-VAT totals follow the box first; the financing reads them.
    ApplyCostSummaryRules();
    RefreshFinancialFunds();
}

void TMainForm::tnePROJECT_GUESS_REVENUEChange(QObject*) { }

void TMainForm::tneVYD_DISCLAIMED_COSTSChange(QObject*) { }

void TMainForm::tnePROJECT_TOTAL_COSTS_WITHChange(QObject*) { }

void TMainForm::tnePROJECT_TOTAL_COSTS_WITHOUTChange(QObject*) { }

void TMainForm::APL_LEGALClick(QObject*)
{
    // Runs only when IsJpd2Family accepts the configuration.
    if (!IsJpd2Family(Config()))
        return;
    bool municipal = false;
    if (auto* legal = dynamic_cast<INaxDBValue*>(FindComponent(QStringLiteral("APL_LEGAL")))) {
        const QVariant key = legal->GetDBValue();
        Dataset* forms = AppState::Instance().StaticDataList().Find(QStringLiteral("HOSP_PRAV_FORMY"));
        // The legal form's KOD is looked up in the static HOSP_PRAV_FORMY table, and only code 801
        // enables the two boxes; a missing table or an empty key counts as not 801.
        if (forms && key.isValid() && !key.isNull())
            municipal
                = forms->Lookup(QStringLiteral("ID_HOSP_PRAV_FORMY"), key, QStringLiteral("KOD")).toString()
                == QLatin1String("801");
    }
    for (const char* name : { "tchbSUB_CAPITOL", "tchbSUB_MUNICIPALITY" }) {
        // Hidden boxes are skipped entirely.
        if (!ControlShown(QLatin1String(name)))
            continue;
        SetEnabledControl(QLatin1String(name), municipal && FormMode() != OpenMode::View);
        // Disabling also unticks the box, except while loading, so a loaded document keeps its
        // stored ticks.
        if (!municipal && !loading_)
            SetChecked(QLatin1String(name), false);
    }
}

} // namespace dotarix
