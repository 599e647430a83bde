// Checks of the application form that compare the budget with the periods, the financing
// page and the limits of the programmes.
#include "content/ApplicationChecks.h"

#include "content/MainForm.h"
#include "controls/NaxRadioGroup.h"
#include "document/AppState.h"
#include "forms/RequiredFieldCheck.h"
#include "programme/ProgrammeConfiguration.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace dotarix {

namespace {

// Group type of the OPRLZ budget. The project totals, the partner limits and the cost-structure
// limits all read their rows from this group.
const QString kOprlzCosts = QStringLiteral("OPRLZ Naklady-GP");

// Renders an amount in the default locale, using the fewest decimals that still give back the same
// double, so a whole amount shows no decimals in the messages.
QString Amount(double value)
{
    return QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

// The rows of the budget group of a type (GROUP_COSTS_RLZ.TYPE).
struct GroupRows {
    // Every PROJECT_COSTS row, read once, whatever its group.
    TableRows rows;
    // Indices into rows of those rows whose group id matches the requested type; the sums below
    // walk only these.
    QList<int> inGroup;
};

// Finds the group id of the first GROUP_COSTS_RLZ row whose TYPE equals groupType, then collects
// the indices of the PROJECT_COSTS rows with that id. When no type matches, all rows are still
// read but inGroup stays empty, so every sum over the group comes out 0.
GroupRows RowsOfGroup(const QString& groupType)
{
    const TableRows groups(
        QStringLiteral("GROUP_COSTS_RLZ"), { QStringLiteral("ID_GROUP_COSTS_RLZ"), QStringLiteral("TYPE") });
    // Stays -1 when no type matches, which the early return below treats as "no such group".
    double key = -1;
    for (int row = 0; row < groups.Count(); ++row) {
        if (groups.Text(row, QStringLiteral("TYPE")) == groupType) {
            key = groups.Number(row, QStringLiteral("ID_GROUP_COSTS_RLZ"));
            // With duplicate types, the first row in table order decides the id.
            break;
        }
    }
    GroupRows result { TableRows(QStringLiteral("PROJECT_COSTS"),
                           { QStringLiteral("ID_PROJECT_COSTS"), QStringLiteral("PARENT_ITEM"),
                               QStringLiteral("ID_GROUP_COSTS_RLZ"), QStringLiteral("SOURCE_TYPE"),
                               QStringLiteral("ITEM_COSTS"), QStringLiteral("TOTAL_COSTS"),
                               QStringLiteral("YEAR01"), QStringLiteral("YEAR02"), QStringLiteral("YEAR03"),
                               QStringLiteral("YEAR04"), QStringLiteral("YEAR05") }),
        {} };
    if (key < 0)
        return result;
    for (int row = 0; row < result.rows.Count(); ++row) {
        // A Null group id is skipped before the number is compared, so such a row never matches,
        // even if the looked-up id were 0.
        if (!result.rows.Value(row, QStringLiteral("ID_GROUP_COSTS_RLZ")).isNull()
            && result.rows.Number(row, QStringLiteral("ID_GROUP_COSTS_RLZ")) == key)
            result.inGroup.append(row);
    }
    return result;
}

// Sum of TOTAL_COSTS (or the largest ITEM_COSTS) over the rows with one of the codes and
// their direct children.
double RowsAndChildren(const GroupRows& group, const QStringList& codes, bool largestItem)
{
    // First pass: collect the ids of the rows named by a code. It runs before the summing pass so
    // that a child is found even when it comes before its parent in the table.
    QSet<double> parents;
    double result = 0;
    for (int row : group.inGroup) {
        if (codes.contains(group.rows.Text(row, QStringLiteral("SOURCE_TYPE"))))
            parents.insert(group.rows.Number(row, QStringLiteral("ID_PROJECT_COSTS")));
    }
    // Second pass: take the named rows and their direct children only, so a grandchild of a named
    // row is not counted. For example, with code A, a row A with id 10 and total 100 and a row
    // with parent 10 and total 30 give 130. A row that is both named and a child is counted once.
    for (int row : group.inGroup) {
        const bool named = codes.contains(group.rows.Text(row, QStringLiteral("SOURCE_TYPE")));
        const QVariant parent = group.rows.Value(row, QStringLiteral("PARENT_ITEM"));
        // A Null or invalid parent means a top-level row, which can only qualify by its own code.
        const bool child = !parent.isNull() && parent.isValid()
            && parents.contains(group.rows.Number(row, QStringLiteral("PARENT_ITEM")));
        if (!named && !child)
            continue;
        // The largest item starts from 0, so rows with only negative or zero ITEM_COSTS give 0.
        if (largestItem)
            result = std::max(result, group.rows.Number(row, QStringLiteral("ITEM_COSTS")));
        else
            result += group.rows.Number(row, QStringLiteral("TOTAL_COSTS"));
    }
    return result;
}

// Months between two dates with the days as a fraction of the mean length of both months.
double FractionalMonths(const QDate& from, const QDate& to)
{
    // Either date missing gives 0 months, and the duration rules that compare against 12 then
    // treat the project as short.
    if (!from.isValid() || !to.isValid())
        return 0;
    // For example, from 15 January to 10 January of the next year: 12 + 0 + (10 − 15) / 31 ≈
    // 11.84, which is just under a year.
    const double meanDays = (from.daysInMonth() + to.daysInMonth()) / 2.0;
    return 12.0 * (to.year() - from.year()) + (to.month() - from.month())
        + (to.day() - from.day()) / meanDays;
}

} // namespace

// Shows the budget page with the group of that index, so that the report points at it.
static void ShowCostGroup(CheckRun& run, int index)
{
    // The page is only switched when this report will actually be shown and focused. An
    // AllProblems run, or a run that has already failed, leaves the user interface alone.
    if (run.Mode() != CheckMode::FirstFailure || !run.Ok())
        return;
    TMainForm& form = run.Form();
    // Brings the budget tab forward first, so that the radio group and the edits of the chosen
    // group are on screen.
    if (auto* page = qobject_cast<QWidget*>(form.FindComponent(QStringLiteral("tsCOSTS"))))
        BringIntoView(page);
    // Sets the group index and then calls the click handler itself, so that the page rebuilds for
    // that group before a report focuses one of its edits.
    if (auto* radio = form.Component<TNaxRadioGroup>(QStringLiteral("rbPCActionSel"))) {
        radio->SetItemIndex(index);
        form.rbPCActionSelClick(radio);
    }
    form.RefreshActivePage();
}

// Period rules driven by the eligible expenditure row and the fractional project length. The first
// two rules apply to every programme; the balance and date rules apply only when Is accepts
// I3A-Slovensko. For example, eligible 3,500,000 with two periods, or 11.8 months with two
// periods, each allow only one period.
void ApplicationChecks::CheckPeriodsSlovensko()
{
    const double eligible = run_.Form().CostRowValue(
        QStringLiteral("I3A_SLO Vydaje"), QStringLiteral("ZPUS_VYDAJE"), QStringLiteral("TOTAL_COSTS"));
    const QDate start = ProjectStart();
    const QDate end = ProjectEnd();
    const double months = FractionalMonths(start, end);
    // Ordered by PERIOD_START, so the last row is the period that starts latest.
    const TableRows periods(QStringLiteral("PERIOD"),
        { QStringLiteral("PERIOD_START"), QStringLiteral("PERIOD_END"), QStringLiteral("PERIOD_BUDGET") },
        QString(), QStringLiteral("PERIOD_START"));
    double budgets = 0;
    for (int row = 0; row < periods.Count(); ++row)
        budgets += periods.Number(row, QStringLiteral("PERIOD_BUDGET"));
    const QString startEdit = QStringLiteral("PRJ_PROJECT_START");
    const QString endEdit = QStringLiteral("PRJ_PROJECT_END");
    // In a FirstFailure run only the first rule that fires is shown; the later ReportField calls
    // do nothing once the run has failed.
    if (eligible < 4000000 && periods.Count() > 1)
        run_.ReportField(startEdit,
            QStringLiteral("Celkové způsobilé výdaje projektu jsou menší než 4 miliony Kč, smí být zadána "
                           "pouze 1 etapa"));
    if (months < 12 && periods.Count() > 1)
        run_.ReportField(startEdit,
            QStringLiteral("Doba trvání projektu je menší než 12 měsíců, smí být zadána pouze 1 etapa"));
    const bool slovensko = Is({ QStringLiteral("I3A-Slovensko") });
    // Compared with != rather than SameAmount, so the budgets must add up to exactly the eligible
    // value.
    if (slovensko && eligible != budgets)
        run_.ReportField(endEdit,
            QStringLiteral("Celkové způsobilé výdaje se neshodují s odhadovanými náklady na etapu(y)"));
    const bool large = eligible >= 4000000 && months >= 12;
    // A project that is not large may have only one period, so here the last period is the only
    // one, and its dates must match the project's.
    if (slovensko && !large && periods.Count() > 0) {
        const int last = periods.Count() - 1;
        const QDate periodStart = periods.Date(last, QStringLiteral("PERIOD_START"));
        const QDate periodEnd = periods.Date(last, QStringLiteral("PERIOD_END"));
        if (periodStart != start)
            run_.ReportField(startEdit,
                QStringLiteral("Projekt má etapu jejíž datum zahájení se neshoduje datem zahájení projektu"));
        if (periodEnd != end)
            run_.ReportField(endEdit,
                QStringLiteral("Projekt má etapu jejíž datum ukončení se neshoduje datem ukončení projektu"));
    }
    if (large) {
        // One report at most: the loop stops at the first period whose budget is under one
        // million.
        for (int row = 0; row < periods.Count(); ++row) {
            if (periods.Number(row, QStringLiteral("PERIOD_BUDGET")) < 1000000) {
                run_.ReportField(startEdit,
                    QStringLiteral("Odhadované náklady u každé etapy musí být větší než 1 milion Kč"));
                break;
            }
        }
    }
}

// Sums the budgets and costs of all periods and compares them with the totals of the two Sasko
// budget groups; a mismatch in either sum gives the same single report.
void ApplicationChecks::CheckPeriodBudgetsSasko()
{
    const TableRows periods(
        QStringLiteral("PERIOD"), { QStringLiteral("PERIOD_BUDGET"), QStringLiteral("PERIOD_COST") });
    double budgets = 0;
    double costs = 0;
    for (int row = 0; row < periods.Count(); ++row) {
        budgets += periods.Number(row, QStringLiteral("PERIOD_BUDGET"));
        costs += periods.Number(row, QStringLiteral("PERIOD_COST"));
    }
    const TMainForm& form = run_.Form();
    if (budgets != double(form.GroupTotalByType(QStringLiteral("I3A_SAS Vydaje")))
        || costs != double(form.GroupTotalByType(QStringLiteral("I3A_SAS ZpuVydaje"))))
        run_.ReportField(QStringLiteral("PRJ_PROJECT_START"),
            QStringLiteral("Součet rozpočtů etap je různý od výdajů projektu"));
}

// Compares a budget group's total with a financing field. index selects the radio group entry to
// show, and message may hold "%1" for the budget total and "%2" for the field value.
void ApplicationChecks::CheckGroupTotal(
    int index, const QString& groupType, const QString& fieldName, const QString& message)
{
    const double total = double(run_.Form().GroupTotalByType(groupType));
    const double value = run_.Number(fieldName);
    // SameAmount ignores differences beyond 15 significant digits. When nothing would be reported,
    // returning here also skips the page switch.
    if (SameAmount(total, value) || !run_.Reporting())
        return;
    ShowCostGroup(run_, index);
    // replace substitutes every literal occurrence of the placeholders and leaves any other % text
    // in the message untouched.
    run_.ReportField(QStringLiteral("FIF_EU_GROUP"),
        QString(message)
            .replace(QLatin1String("%1"), Amount(total))
            .replace(QLatin1String("%2"), Amount(value)));
}

// For each of the twelve source codes, the eligible amount must not exceed the matching
// expenditure amount. In an AllProblems run every offending code adds its own entry.
void ApplicationChecks::CheckEligibleNotAboveExpenditure()
{
    const TMainForm& form = run_.Form();
    for (const char* code : { "VYZKUM_CINNOST", "NEPL_DOBR_PRACE", "ODPISY_NEMOV", "NAKL_FINANC", "DANE",
             "LEASING", "VEREJNA", "POZEM", "NEMOV", "VYBAV", "NOV_MATERIAL", "POU_MATERIAL" }) {
        const QString source = QLatin1String(code);
        const double eligible
            = form.CostRowValue(QStringLiteral("I3A_SAS ZpuVydaje"), source, QStringLiteral("TOTAL_COSTS"));
        const double expenditure
            = form.CostRowValue(QStringLiteral("I3A_SAS Vydaje"), source, QStringLiteral("TOTAL_COSTS"));
        // Once a FirstFailure run has failed, the remaining codes are skipped without touching the
        // page.
        if (eligible <= expenditure || !run_.Reporting())
            continue;
        // Group 1 is put on the page first, because the price edit looked up next only exists
        // while its group is shown.
        ShowCostGroup(run_, 1);
        // The row's price edit exists once its group is on the page.
        const QString priceEdit = form.CostRowPriceEditName(QStringLiteral("I3A_SAS ZpuVydaje"), source);
        // The message already ends in " !", so ReportFieldPair is used to keep it as it is, where
        // ReportField would append another "!". If the edit cannot be found, the radio group takes
        // the focus instead.
        run_.ReportFieldPair(priceEdit.isEmpty() ? QStringLiteral("rbPCActionSel") : priceEdit,
            QStringLiteral("Tento výdaj (Způsobilé výdaje) nesmí být větší než analogický výdaj (Výdaje) !"),
            QString());
    }
}

namespace {

// The OPRLZ project total: the recognised plus the unrecognised cost rows.
double OprlzTotalCosts(const TMainForm& form)
{
    return form.CostRowValue(kOprlzCosts, QStringLiteral("UZNAT_NAKL"), QStringLiteral("TOTAL_COSTS"))
        + form.CostRowValue(kOprlzCosts, QStringLiteral("NEUZNAT_NAKL"), QStringLiteral("TOTAL_COSTS"));
}

// Adds up one field over every row of a table. A missing table gives 0.
double SumOfField(const QString& table, const QString& field)
{
    const TableRows rows(table, { field });
    double sum = 0;
    for (int row = 0; row < rows.Count(); ++row)
        sum += rows.Number(row, field);
    return sum;
}

} // namespace

// The key activities together may not cost more than the whole OPRLZ project.
void ApplicationChecks::CheckKeyActivityCosts()
{
    if (SumOfField(QStringLiteral("KEY_ACTIVITY"), QStringLiteral("TOTAL_COSTS"))
        > OprlzTotalCosts(run_.Form()))
        run_.ReportField(QStringLiteral("KEY_ACTIVITY_GRID"),
            QStringLiteral(
                "Součet nákladů na všechny klíčové aktivity nemůže být vyšší než celkové náklady"));
}

// The same limit as for the key activities, applied to the prices of the public contracts.
void ApplicationChecks::CheckCompetitionPrices()
{
    if (SumOfField(QStringLiteral("COMPETITION"), QStringLiteral("PRICE")) > OprlzTotalCosts(run_.Form()))
        run_.ReportField(QStringLiteral("tdbgCOMPETITION"),
            QStringLiteral("Součet nákladů na všechny věřejné zakázky nemůže být vyšší než celkové náklady"));
}

// The total of the Bavorsko expenditure group must match the yearly split (only for I3A-Bavorsko)
// and, for any programme, the financing total. Each message carries both amounts.
void ApplicationChecks::CheckBavorskoTotals()
{
    const TMainForm& form = run_.Form();
    const double total = double(form.GroupTotalByType(QStringLiteral("I3A_BAV Vydaje")));
    if (Is({ QStringLiteral("I3A-Bavorsko") })) {
        const double years = double(form.GroupTotalByType(QStringLiteral("I3A_BAV Roky")));
        if (!SameAmount(total, years))
            run_.ReportField(QStringLiteral("sbCOSTS"),
                QStringLiteral(
                    "Celková hodnota v Rozpočtu projektu v akci Přehled celkových výdajů (%1) se neshoduje s "
                    "celkovou hodnotou v akci Úhrada výdajů v letech (%2)")
                    .arg(Amount(total), Amount(years)));
    }
    const double financing = run_.Number(QStringLiteral("FIF_TOTAL_COSTS"));
    if (!SameAmount(total, financing))
        run_.ReportField(QStringLiteral("FIF_EU_GROUP"),
            QStringLiteral(
                "Celková hodnota v Rozpočtu projektu v akci Přehled celkových výdajů (%1) se neshoduje s "
                "celkovou hodnotou na záložce Financování projektu (%2)")
                .arg(Amount(total), Amount(financing)));
}

// The columns YEAR01–YEAR05 stand for the years 2004–2008 (2003 + k). Filled years may not lie
// before the project's start year or after its end year.
void ApplicationChecks::CheckBavorskoYears()
{
    if (!Is({ QStringLiteral("I3A-Bavorsko") }))
        return;
    const QDate start = ProjectStart();
    const QDate end = ProjectEnd();
    if (!start.isValid() || !end.isValid())
        return;
    const GroupRows group = RowsOfGroup(QStringLiteral("I3A_BAV Roky"));
    int lowest = 0;
    int highest = 0;
    for (int row : group.inGroup) {
        const QVariant parent = group.rows.Value(row, QStringLiteral("PARENT_ITEM"));
        // Only top-level rows are scanned; child rows are left out of the year range.
        if (!parent.isNull() && parent.isValid())
            continue;
        // lowest and highest become the first and last column with a nonzero value, where 0 means
        // none was found. For example, values in YEAR01 and YEAR04 give lowest 1 and highest 4.
        for (int k = 1; k <= 5; ++k) {
            if (group.rows.Number(row, QStringLiteral("YEAR0%1").arg(k)) == 0)
                continue;
            if (lowest == 0 || k < lowest)
                lowest = k;
            highest = std::max(highest, k);
        }
    }
    // An empty yearly split has nothing to compare.
    if (lowest == 0)
        return;
    // For example, a start in 2006 gives 3 > 1 when YEAR01 is filled, so the message names 2004.
    if (start.year() - 2003 > lowest)
        run_.ReportField(QStringLiteral("sbCOSTS"),
            QStringLiteral(
                "Datum zahájení projektu je až v roce %1, v Rozpočtu projektu v akci Úhrada výdajů v letech "
                "máte ale vyplněn i rok %2, což není přípustné")
                .arg(start.year())
                .arg(2003 + lowest));
    // For example, an end in 2005 gives 2 < 4 when YEAR04 is filled, so the message names 2007.
    if (end.year() - 2003 < highest)
        run_.ReportField(QStringLiteral("sbCOSTS"),
            QStringLiteral(
                "Datum ukončení projektu je už v roce %1, v Rozpočtu projektu v akci Úhrada výdajů v letech "
                "máte ale vyplněn i rok %2, což není přípustné")
                .arg(end.year())
                .arg(2003 + highest));
}

// For each of the seven categories, the partners' costs together must not exceed the project's
// cost in that category. After that, the partners' own funds together must not exceed the private
// funds on the financing page.
void ApplicationChecks::CheckPartnerCosts()
{
    const TableRows partnerCosts(
        QStringLiteral("PARTNER_COSTS"), { QStringLiteral("SOURCE_TYPE"), QStringLiteral("TOTAL_COSTS") });
    const QList<std::pair<QString, QString>> categories
        = { { QStringLiteral("OS_NAKLADY"), QStringLiteral("1. Osobní náklady") },
              { QStringLiteral("CESTOVNE"), QStringLiteral("2. Cestovné") },
              { QStringLiteral("ZARIZENI_VYB"), QStringLiteral("3. Zařízení a vybavení") },
              { QStringLiteral("KANCELAR"), QStringLiteral("4. Místní kancelář/náklady projektu") },
              { QStringLiteral("SLUZBY"), QStringLiteral("5. Nákup služeb") },
              { QStringLiteral("STAVEB_UPRAVY"), QStringLiteral("6. Drobné stavební úpravy") },
              { QStringLiteral("PRIMA_PODPORA"), QStringLiteral("7. Přímá podpora") } };
    // Each category that exceeds its limit gets its own report, which names the category by its
    // label.
    for (const auto& [code, item] : categories) {
        double sum = 0;
        for (int row = 0; row < partnerCosts.Count(); ++row) {
            if (partnerCosts.Text(row, QStringLiteral("SOURCE_TYPE")) == code)
                sum += partnerCosts.Number(row, QStringLiteral("TOTAL_COSTS"));
        }
        // A category with no OPRLZ row compares against whatever CostRowValue returns for a
        // missing row.
        if (sum > run_.Form().CostRowValue(kOprlzCosts, code, QStringLiteral("TOTAL_COSTS")))
            run_.ReportField(QStringLiteral("sbCOSTS"),
                QStringLiteral(
                    "Součet uznatelných nákladů v položce \"%1\" za všechny partnery je vyšší než celkové "
                    "uznatelné náklady projektu v této položce. Opravte hodnoty u jednotlivých partnerů na "
                    "záložce 8. Partneři")
                    .arg(item));
    }
    const TableRows subjects(
        QStringLiteral("SUBJECT"), { QStringLiteral("ID_SUBJECT"), QStringLiteral("TEMP_OWN_COST") });
    double own = 0;
    for (int row = 0; row < subjects.Count(); ++row) {
        // The subject with ID_SUBJECT 1 is left out of the own-funds sum.
        if (subjects.Number(row, QStringLiteral("ID_SUBJECT")) != 1)
            own += subjects.Number(row, QStringLiteral("TEMP_OWN_COST"));
    }
    if (own > run_.Number(QStringLiteral("FIF2_PRIVATE_FUNDS")))
        run_.ReportField(QStringLiteral("FIF2_PRIVATE_FUNDS"),
            QStringLiteral(
                "Součet prostředků, které partneři použijí pro úhradu svých uznatelných nákladů jsou vyšší "
                "než celkové finanční zdroje žadatelů a partnerů (tj. vlastní zdroje a přímé výnosy "
                "projektu). Opravte hodnoty u jednotlivých partnerů na záložce 8. Partneři."));
}

// Share and unit limits of the OPRLZ budget. For example, with eligible costs of 400,000,
// equipment may reach 100,000, overheads 28,000, direct support 80,000 and, at the default share
// of 0.49, services 196,000.
void ApplicationChecks::CheckCostStructure()
{
    TMainForm& form = run_.Form();
    if (run_.Mode() == CheckMode::FirstFailure) {
        // The limits read the sums the budget and financing pages compute; both are brought
        // up to date once and the page the user was on comes back.
        form.RefreshBudget();
        form.RefreshFinancialFunds();
    }
    // Every share limit below is a fraction of this recognised-cost row; a zero row makes any
    // positive group sum fail.
    const double eligible
        = form.CostRowValue(kOprlzCosts, QStringLiteral("UZNAT_NAKL"), QStringLiteral("TOTAL_COSTS"));
    // Read after the refresh above, so the row amounts match what the pages show.
    const GroupRows group = RowsOfGroup(kOprlzCosts);
    const QString costs = QStringLiteral("sbCOSTS");
    // Sums TOTAL_COSTS over the rows with any of the given codes and their direct children.
    const auto sum = [&group](std::initializer_list<const char*> codes) {
        QStringList list;
        for (const char* code : codes)
            list.append(QLatin1String(code));
        return RowsAndChildren(group, list, false);
    };
    // The single largest ITEM_COSTS among the rows of one code and their direct children, used for
    // the per-unit limits.
    const auto largest
        = [&group](const char* code) { return RowsAndChildren(group, { QLatin1String(code) }, true); };
    if (sum({ "VYP_TECHNIKA", "JINE_ZARIZENI", "DHM", "NAJEM_LEASING", "NAKLADY_SW", "NAKLADY_VYZKUM" })
        > 0.25 * eligible)
        run_.ReportField(costs,
            QStringLiteral(
                "Součet položek ve skupině Zařízení a vybavení (kromě 3.5 Amortizace vlastního majetku a 3.6 "
                "Náklady na opravy a údržbu) může být maximálně 25% z celkových uznatelných nákladů "
                "projektu"));
    // The NROS programmes get a different wording of the overhead message and, at the end, the
    // 150–650 thousand range.
    const bool nros = Is({ QStringLiteral("OPRLZ-NROS"), QStringLiteral("JPD3-NROS") });
    if (sum({ "NAJEM_KANCELAR", "NAKLADY_ENERGIE", "JINE_KANCELAR" }) > 0.07 * eligible)
        run_.ReportField(costs,
            nros ? QStringLiteral(
                "Součet Režijních nákladů (tj. součet 4.1.1. Nájem kanceláře, 4.1.2. Náklady na nákup "
                "vody, paliv a energie (elektřina/topení) a 4.1.3. Jiné výše neuvedené náklady "
                "(internet, úklid, údržba)) může být maximálně 7% z Celkových uznatelných nákladů "
                "projektu")
                 : QStringLiteral(
                     "Součet režijních nákladů (tj. 4.3 Nájem kanceláře, 4.5 Náklady na nákup vody, paliv a "
                     "energie a 4.6 Jiné výše neuvedené náklady (internet, úklid, údržba)) může být "
                     "maximálně 7% z celkových uznatelných nákladů projektu"));
    if (sum({ "CEST_UBYT_STRAVNE", "PRISPEVEK_DITE", "JINE_PRIMA_PODPORA" }) > 0.20 * eligible)
        run_.ReportField(costs,
            QStringLiteral(
                "Součet nákladů přímé podpory (tj. 7.2, 7.3, 7.4) může být maximálně 20% z celkových "
                "uznatelných nákladů projektu"));
    // A negative share means the switch did not parse, and the services limit is then skipped
    // entirely.
    const double share = CheckSwitches::ServicesShare();
    // The SP programmes are exempt from the services limit.
    if (!Is({ QStringLiteral("OPRLZ-SP"), QStringLiteral("JPD3-SP") }) && share >= 0
        && sum({ "PUBLIKACE", "ODBORNE_SLUZBY", "NAKLADY_KURZY" }) > share * eligible)
        run_.ReportField(costs,
            QStringLiteral("Součet položek ve skupině Nákup služeb (kromě 5.3 Náklady vyplývající přímo ze "
                           "smlouvy a 5.5 "
                           "Jiné náklady) může být maximálně %1% z celkových uznatelných nákladů projektu")
                .arg(std::lround(share * 100)));
    // The per-unit limits test the largest single item, not the sum.
    if (largest("VYP_TECHNIKA") > 40000)
        run_.ReportField(costs,
            QStringLiteral("Náklady na jednotku dlouhodobého hmotného majetku (položky 3.1 Nákup výpočetní "
                           "techniky a 3.2 "
                           "Nákup jiného zařízení) mohou být maximálně 40 tisíc Kč"));
    if (largest("JINE_ZARIZENI") > 40000)
        run_.ReportField(costs,
            QStringLiteral(
                "Položka \"nákup jiného zařízení\" nesmí být větší než 40000, protože se jedná o dlouhodobý "
                "hmotný majetek"));
    if (largest("NAKLADY_SW") > 60000)
        run_.ReportField(costs,
            QStringLiteral(
                "Náklady na jednotku dlouhodobého nehmotného majetku (položka 3.7 Náklady na SW) mohou být "
                "maximálně 60 tisíc Kč"));
    if (largest("NAKLADY_VYZKUM") > 60000)
        run_.ReportField(costs,
            QStringLiteral(
                "Náklady na jednotku dlouhodobého nehmotného majetku (položka 3.8 Náklady na nákup výsledků "
                "výzkumu a odborné činnosti) mohou být maximálně 60 tisíc Kč"));
    if (largest("STAVEB_UPRAVA") > 40000)
        run_.ReportField(costs,
            QStringLiteral("Náklady na jednotku dlouhodobého hmotného majetku (položka 6.1 Drobná stavební "
                           "úprava) mohou "
                           "být maximálně 40 tisíc Kč"));
    // For example, NROS eligible costs of 120,000 or 700,000 fall outside the allowed range.
    if (nros && (eligible < 150000 || eligible > 650000))
        run_.ReportField(
            costs, QStringLiteral("Rozpočet na celkové uznatelné náklady musí být omezen 150-650 tisíc Kč"));
}

void ApplicationChecks::CheckOprlzTotals()
{
    // The budget total and the financing total must match exactly; the comparison is != rather
    // than SameAmount.
    if (run_.Number(QStringLiteral("tneTOTAL_COSTS")) != run_.Number(QStringLiteral("FIF_TOTAL_COSTS")))
        run_.ReportField(QStringLiteral("FIF_TOTAL_COSTS"),
            QStringLiteral("Celkové náklady projektu neodpovídají celkovým zdrojům financování"));
}

void ApplicationChecks::CheckRakouskoRules()
{
    const QString place = QStringLiteral("APL_ID_MISTO_ZRC_PRJ");
    const QString other = QStringLiteral("techkPRJ_DIFF_PRJ");
    // The check applies only while both controls are shown. A place that is missing, hidden or
    // empty (FillState not 2) and an unchecked "other project" box together form the problem.
    if (run_.Shown(place) && run_.Shown(other) && run_.FillState(place) != 2 && !run_.Checked(other))
        run_.ReportField(other,
            QStringLiteral(
                "Projekt musí mít komplementární projekt nebo se jedná o kategorii tzv. jiných projektů"));
}

void ApplicationChecks::CheckRakouskoDescriptions()
{
    struct Pair {
        QString first;
        QString second;
        QString memo;
    };
    // Each entry pairs two checkboxes with the memo that must describe them when either box is
    // ticked.
    const QList<Pair> pairs = { { QStringLiteral("tcEQG_EQUAL_GENDER_FOCUSED"),
                                    QStringLiteral("tcEQG_POSITIVE_IMPACT"), QStringLiteral("NaxMemo2") },
        { QStringLiteral("EQL_EQUAL_LIVE_FOCUSED"), QStringLiteral("EQL_POSITIVE_IMPACT"),
            QStringLiteral("EQL_IMPACT_REASONS") } };
    for (const Pair& pair : pairs) {
        // The memo text is not trimmed here, so a memo holding only spaces counts as filled.
        if (run_.Shown(pair.first) && run_.Shown(pair.second)
            && (run_.Checked(pair.first) || run_.Checked(pair.second)) && run_.Text(pair.memo).isEmpty())
            run_.ReportField(pair.memo, QStringLiteral("Chybí popis"));
    }
}

void ApplicationChecks::CheckRakouskoTotals()
{
    // The VAT box decides whether the with-VAT or the without-VAT totals are compared, in both
    // rules below.
    const bool vat = run_.Checked(QStringLiteral("tchbPROJECT_COSTS_VAT"));
    const double with = run_.Number(QStringLiteral("tneTOTAL_MINUS_WITH"));
    const double without = run_.Number(QStringLiteral("tneTOTAL_MINUS_WITHOUT"));
    const bool same = vat ? SameAmount(run_.Number(QStringLiteral("FIF_TOTAL_WITH")), with)
                          : SameAmount(run_.Number(QStringLiteral("FIF_TOTAL_WITHOUT")), without);
    // Either variant is reported at the with-VAT financing edit.
    if (!same)
        run_.ReportField(QStringLiteral("FIF_TOTAL_WITH"),
            QStringLiteral("Celkové prostředky financování neodpovídají celkovým výdajům (s DPH) po odečtení "
                           "očekávaných příjmů"));
    // The yearly split must equal the chosen total after income. For example, with VAT, a split of
    // 900 against a total of 950 reports both amounts.
    const double years = double(run_.Form().GroupTotalByType(QStringLiteral("I3A_RAK Roky")));
    const double wanted = vat ? with : without;
    if (!SameAmount(years, wanted))
        run_.ReportField(QStringLiteral("tneTOTAL_MINUS_WITH"),
            (vat ? QStringLiteral(
                 "Časové rozvržení výdajů (%1) se musí rovnat celkovým výdajům s DPH po odečtení příjmů (%2)")
                 : QStringLiteral("Časové rozvržení výdajů (%1) se musí rovnat celkovým výdajům bez DPH po "
                                  "odečtení příjmů (%2)"))
                .arg(Amount(years), Amount(wanted)));
}

void ApplicationChecks::CheckRakouskoDfTotals()
{
    // Always compares the with-VAT financing total with the with-VAT costs after income, whatever
    // the VAT box says.
    const double financing = run_.Number(QStringLiteral("FIF_TOTAL_WITH"));
    const double costs = run_.Number(QStringLiteral("tneTOTAL_MINUS_WITH"));
    if (!SameAmount(financing, costs))
        run_.ReportField(QStringLiteral("FIF_TOTAL_WITH"),
            QStringLiteral(
                "Celkové prostředky financování (%1) neodpovídají celkovým výdajům po odečtení očekávaných "
                "příjmů (%2)")
                .arg(Amount(financing), Amount(costs)));
}

void ApplicationChecks::CheckBavorskoDfTotals()
{
    const QString group = QStringLiteral("I3A_BAV Vydaje");
    // Each tuple holds a budget row code, the financing edit it must match, and the message
    // reported at that edit.
    const QList<std::tuple<QString, QString, QString>> pairs = {
        { QStringLiteral("ZPUS_VYDAJE"), QStringLiteral("FIF_ELIGIBLE_COSTS"),
            QStringLiteral("Celkové způsobilé výdaje po odečtení příjmů na záložkách Rozpočet projektu a "
                           "Financování projektu se liší") },
        { QStringLiteral("CELKOVE_VYDAJE"), QStringLiteral("FIF_TOTAL_COSTS"),
            QStringLiteral(
                "Celkové výdaje projektu na záložkách Rozpočet projektu a Financování projektu se liší") },
        { QStringLiteral("OCEKAVANE_PRIJMY"), QStringLiteral("FIF_EXPECTED_FUNDS"),
            QStringLiteral(
                "Očekávané příjmy projektu na záložkách Rozpočet projektu a Financování projektu se liší") },
        { QStringLiteral("NEZPUS_VYDAJE"), QStringLiteral("FIF_DISCLAIMED_COSTS"),
            QStringLiteral(
                "Nezpůsobilé výdaje na záložkách Rozpočet projektu a Financování projektu se liší") },
    };
    for (const auto& [row, edit, message] : pairs) {
        if (!SameAmount(
                run_.Form().CostRowValue(group, row, QStringLiteral("TOTAL_COSTS")), run_.Number(edit)))
            run_.ReportField(edit, message);
    }
}

// Compares the project length in whole months with months and requires the realization description
// when the project is longer.
void ApplicationChecks::CheckSaskoDuration(int months, const QString& message)
{
    const QDate start = ProjectStart();
    const QDate end = ProjectEnd();
    if (!start.isValid() || !end.isValid())
        return;
    // 30.4375 days is the mean month (365.25 / 12). For example, 2024-01-01 to 2026-01-01 is 731
    // days, so floor(24.016) = 24, which is not above a limit of 24.
    const int whole = int(std::floor(start.daysTo(end) / 30.4375));
    const QString memo = QStringLiteral("HAR_REALIZATION_DESC");
    // The description is checked only while it is shown, and whitespace alone counts as missing.
    if (whole > months && run_.Shown(memo) && run_.Text(memo).trimmed().isEmpty())
        run_.ReportField(memo, message);
}

void ApplicationChecks::CheckSaskoDfTotals()
{
    // The budget sums are only meaningful once every required amount is there.
    if (!run_.RequiredPassed())
        return;
    TMainForm& form = run_.Form();
    const QString group = QStringLiteral("I3A_SAS Vydaje");
    // In a FirstFailure run that is still clean, expenditure group 0 is shown before any
    // comparison, so the page switches even when every total below agrees.
    if (run_.Mode() == CheckMode::FirstFailure && run_.Ok())
        ShowCostGroup(run_, 0);
    const double cofinancing
        = form.CostRowValue(group, QStringLiteral("NAKL_FINANC"), QStringLiteral("TOTAL_COSTS"));
    const double cofinancingEdit = run_.Number(QStringLiteral("FIF_COFINANCIAL_COSTS"));
    if (!SameAmount(cofinancing, cofinancingEdit))
        run_.ReportField(QStringLiteral("FIF_COFINANCIAL_COSTS"),
            QStringLiteral("Výdaje na spolufinancování na záložce Plán výdajů (%1) se liší od Výdajů na "
                           "spolufinancování "
                           "na záložce Zdroje financování (%2)")
                .arg(Amount(cofinancing), Amount(cofinancingEdit)));
    const double eligible
        = form.CostRowValue(group, QStringLiteral("ZPUS_VYDAJE"), QStringLiteral("TOTAL_COSTS"));
    const double total
        = form.CostRowValue(group, QStringLiteral("CELKOVE_VYDAJE"), QStringLiteral("TOTAL_COSTS"));
    // Eligible costs above the total mean the total is missing its eligible part; this is reported
    // at the group selector.
    if (eligible > total)
        run_.ReportField(QStringLiteral("rbPCActionSel"),
            QStringLiteral("Celkové výdaje projektu (včetně nezpůsobilých) jsou nižší než Celkové způsobilé "
                           "výdaje (před "
                           "odečtením příjmů)"));
    const double financing = run_.Number(QStringLiteral("FIF_TOTAL_COSTS"));
    // The message shows both amounts, so a rounding-level difference that SameAmount rejects is
    // visible to the user.
    if (!SameAmount(total, financing))
        run_.ReportField(QStringLiteral("FIF_TOTAL_COSTS"),
            QStringLiteral(
                "Celkové výdaje na záložce Plán výdajů (%1) se liší od Celkových výdajů na záložce Zdroje "
                "financování (%2)")
                .arg(Amount(total), Amount(financing)));
}

// The ERDF base must equal both the yearly split row and the financing total; each mismatch is
// reported separately.
void ApplicationChecks::CheckSlovenskoTotals()
{
    const TMainForm& form = run_.Form();
    const double base = form.CostRowValue(
        QStringLiteral("I3A_SLO Vydaje"), QStringLiteral("ZAKLAD_ERDF"), QStringLiteral("TOTAL_COSTS"));
    const double years = form.CostRowValue(
        QStringLiteral("I3A_SLO Roky"), QStringLiteral("ROKY"), QStringLiteral("TOTAL_COSTS"));
    if (!SameAmount(base, years))
        run_.ReportField(QStringLiteral("rbPCActionSel"),
            QStringLiteral(
                "Základ pro stanovení příspěvku ERDF se neshoduje s Časovým rozlišením způsobilých výdajů v "
                "jednotlivých letech"));
    if (!SameAmount(base, run_.Number(QStringLiteral("FIF_TOTAL_COSTS"))))
        run_.ReportField(QStringLiteral("FIF_TOTAL_COSTS"),
            QStringLiteral("Základ pro stanovení příspěvku ERDF se neshoduje s Veřejnými prostředky"));
}

void ApplicationChecks::CheckSlovenskoDfRules()
{
    const TableRows periods(QStringLiteral("PERIOD"), { QStringLiteral("ID_PERIOD") });
    // More than one period row, whatever its content, gives the report.
    if (periods.Count() > 1)
        run_.ReportField(
            QStringLiteral("HAR_PERIOD_GRID"), QStringLiteral("Může být zadána nejvýše jedna etapa"));
    const TMainForm& form = run_.Form();
    const QString group = QStringLiteral("I3A_SLO Vydaje");
    // The ERDF base is compared here with the cofinancing edit, whereas the pre-submission check
    // compares it with the financing total.
    if (!SameAmount(form.CostRowValue(group, QStringLiteral("ZAKLAD_ERDF"), QStringLiteral("TOTAL_COSTS")),
            run_.Number(QStringLiteral("FIF_COFINANCIAL_COSTS"))))
        run_.ReportField(QStringLiteral("FIF_COFINANCIAL_COSTS"),
            QStringLiteral("Základ pro stanovení příspěvku ERDF se neshoduje s Veřejnými prostředky"));
    if (!SameAmount(form.CostRowValue(group, QStringLiteral("CELKOVE_VYDAJE"), QStringLiteral("TOTAL_COSTS")),
            run_.Number(QStringLiteral("FIF_TOTAL_COSTS"))))
        run_.ReportField(QStringLiteral("FIF_TOTAL_COSTS"),
            QStringLiteral("Celkové plánované výdaje se neshodují s celkovými zdroji financování"));
}

namespace {

// Reads TOTAL_COSTS of one row of the Polsko expenditure group.
double PolskoRow(const TMainForm& form, const char* code)
{
    return form.CostRowValue(
        QStringLiteral("I3A_POL Vydaje"), QLatin1String(code), QStringLiteral("TOTAL_COSTS"));
}

} // namespace

void ApplicationChecks::CheckPolskoCosts()
{
    const TMainForm& form = run_.Form();
    // 20 × preparation > eligible is the 5% limit written without a division. For example, with
    // eligible 1,000,000, preparation of 60,000 fails, while exactly 50,000 passes.
    if (20 * PolskoRow(form, "VYDAJE_PRIPRAVA") > PolskoRow(form, "ZPUS_VYDAJE"))
        run_.ReportField(QStringLiteral("rbPCActionSel"),
            QStringLiteral("Výdaje na přípravu nesmí přesáhnout 5% celkových způsobilých výdajů (před "
                           "odečtením příjmu)"));
    // An exact zero total is reported on its own, independently of the 5% rule.
    if (PolskoRow(form, "CELKOVE_VYDAJE") == 0)
        run_.ReportField(
            QStringLiteral("rbPCActionSel"), QStringLiteral("Celkové výdaje projektu nemohou být nulové"));
}

void ApplicationChecks::CheckPolskoEligibleAboveTotal()
{
    const TMainForm& form = run_.Form();
    // Uses the same message as the Sasko check of eligible against total expenditure.
    if (PolskoRow(form, "ZPUS_VYDAJE") > PolskoRow(form, "CELKOVE_VYDAJE"))
        run_.ReportField(QStringLiteral("rbPCActionSel"),
            QStringLiteral("Celkové výdaje projektu (včetně nezpůsobilých) jsou nižší než Celkové způsobilé "
                           "výdaje (před "
                           "odečtením příjmů)"));
}

void ApplicationChecks::CheckPolskoTotals()
{
    const TMainForm& form = run_.Form();
    // Financing must equal the eligible total minus the expected income. For example, 1,000,000 −
    // 200,000 requires 800,000.
    if (!SameAmount(run_.Number(QStringLiteral("FIF_TOTAL_COSTS")),
            PolskoRow(form, "CELKOVE_ZPUSOBILE") - PolskoRow(form, "ODHAD_PRIJMY")))
        run_.ReportField(QStringLiteral("FIF_TOTAL_COSTS"),
            QStringLiteral(
                "Celkové zdroje financování neodpovídají Celkovým způsobilým výdajům po odečtení příjmů"));
    // The estimated eligible costs of all periods, compared with the eligible row and reported at
    // the periods' sum edit.
    const double periods = SumOfField(QStringLiteral("PERIOD"), QStringLiteral("PERIOD_COST"));
    if (!SameAmount(periods, PolskoRow(form, "ZPUS_VYDAJE")))
        run_.ReportField(QStringLiteral("tnePeriodCostSUM"),
            QStringLiteral("Odhadované způsobilé výdaje neodpovídají Celkovým způsobilým výdajům (před "
                           "odečtením příjmů)"));
}

void ApplicationChecks::CheckPolskoDfTotals()
{
    const TMainForm& form = run_.Form();
    // Unlike the rule above, the financing here is compared with the eligible total without
    // subtracting the income, although the message is the same.
    if (!SameAmount(PolskoRow(form, "CELKOVE_ZPUSOBILE"), run_.Number(QStringLiteral("FIF_TOTAL_COSTS"))))
        run_.ReportField(QStringLiteral("FIF_TOTAL_COSTS"),
            QStringLiteral(
                "Celkové zdroje financování neodpovídají Celkovým způsobilým výdajům po odečtení příjmů"));
    // The zero-total problem is reported at the VAT checkbox rather than at the budget selector.
    if (PolskoRow(form, "CELKOVE_VYDAJE") == 0)
        run_.ReportField(QStringLiteral("tchbPROJECT_COSTS_VAT"),
            QStringLiteral("Celkové výdaje projektu (včetně nezpůsobilých výdajů) nesmí být nula"));
}

} // namespace dotarix
