// Section checks of the application form that read the document tables and the controls
// of the pages; the budget-dependent ones live in ChecksBudget.cpp.
#include "content/ApplicationChecks.h"

#include "content/MainForm.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "programme/ProgrammeConfiguration.h"
#include "programme/ProgrammeFamilies.h"
#include "store/ObjectNode.h"
#include "store/ObjectStreamReader.h"
#include "store/TNaxStreamList.h"
#include "store/TableAccess.h"

#include <QBuffer>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace dotarix {

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Formats an amount in the default locale in fixed notation with the shortest digits that still
// read back the same, so 1500.5 shows without trailing zeros.
QString Amount(double value)
{
    return QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

// A row counts unless TEMP_VALIDITY holds a value that converts to false; a null or invalid value
// keeps the row.
bool IsValidRow(const TableRows& rows, int row)
{
    const QVariant validity = rows.Value(row, QStringLiteral("TEMP_VALIDITY"));
    return validity.isNull() || !validity.isValid() || validity.toBool();
}

// Counts the rows of a table for which keep holds, reading only the listed fields; a null keep
// counts every row, so CountRows(name, nullptr, {}) is the table's row count.
int CountRows(
    const QString& table, const std::function<bool(const TableRows&, int)>& keep, const QStringList& fields)
{
    const TableRows rows(table, fields);
    int count = 0;
    for (int row = 0; row < rows.Count(); ++row) {
        if (!keep || keep(rows, row))
            ++count;
    }
    return count;
}

} // namespace

// Compares the form's disclaimed and eligible totals with the sums over PERIOD rows. Each
// comparison runs only when the form has that field and at least one period exists. It then
// compares total costs with the applicant total outside three programmes. JPD2-family
// configurations get their own wording.
void ApplicationChecks::CheckPeriodSums()
{
    const TableRows periods(
        QStringLiteral("PERIOD"), { QStringLiteral("PERIOD_COST"), QStringLiteral("PERIOD_DISCLAIMED") });
    const bool jpd2 = IsJpd2Family(AppState::Instance().Configuration());
    // Sums one column over all period rows; no validity filter applies here.
    const auto sumOf = [&periods](const QString& field) {
        double sum = 0;
        for (int row = 0; row < periods.Count(); ++row)
            sum += periods.Number(row, field);
        return sum;
    };
    // FindComponent decides whether a comparison applies at all, so a programme whose form lacks a
    // field skips that comparison.
    TMainForm& form = run_.Form();
    if (form.FindComponent(QStringLiteral("FIF_DISCLAIMED_COSTS")) && periods.Count() > 0) {
        const double value = run_.Number(QStringLiteral("FIF_DISCLAIMED_COSTS"));
        const double sum = sumOf(QStringLiteral("PERIOD_DISCLAIMED"));
        // With FIF_ELIGIBLE_COSTS at 1000 and periods of 400 and 600 the sum is 1000 and nothing
        // is reported; with periods of 400 and 500 the message shows 1000 and 900.
        if (!SameAmount(value, sum))
            run_.ReportField(QStringLiteral("FIF_DISCLAIMED_COSTS"),
                (jpd2 ? QStringLiteral("Celkové nezpůsobilé výdaje projektu (%1) se liší od součtu rozpočtů "
                                       "jednotlivých etap (%2)")
                      : QStringLiteral("Celkové neuznatelné náklady projektu (%1) se liší od součtu rozpočtů "
                                       "jednotlivých etap (%2)"))
                    .arg(Amount(value), Amount(sum)));
    }
    if (form.FindComponent(QStringLiteral("FIF_ELIGIBLE_COSTS")) && periods.Count() > 0) {
        const double value = run_.Number(QStringLiteral("FIF_ELIGIBLE_COSTS"));
        const double sum = sumOf(QStringLiteral("PERIOD_COST"));
        if (!SameAmount(value, sum))
            run_.ReportField(QStringLiteral("FIF_ELIGIBLE_COSTS"),
                (jpd2 ? QStringLiteral("Celkové způsobilé výdaje projektu (%1) se liší od součtu rozpočtů "
                                       "jednotlivých etap (%2)")
                      : QStringLiteral("Celkové uznatelné náklady projektu (%1) se liší od součtu rozpočtů "
                                       "jednotlivých etap (%2)"))
                    .arg(Amount(value), Amount(sum)));
    }
    // The three programmes listed are excluded. Elsewhere a mismatch is reported on the bank
    // credit field, and the message includes the caption of the applicant funds label.
    if (!Is({ QStringLiteral("I3A-Slovensko"), QStringLiteral("I3A-Slovensko_DF"),
            QStringLiteral("KRAJ_JC") })
        && form.FindComponent(QStringLiteral("FIF_TOTAL_COSTS"))
        && form.FindComponent(QStringLiteral("FIF_APPLICANT_TOTAL"))) {
        const double total = run_.Number(QStringLiteral("FIF_TOTAL_COSTS"));
        const double applicant = run_.Number(QStringLiteral("FIF_APPLICANT_TOTAL"));
        if (total != applicant)
            run_.ReportField(QStringLiteral("FIF_APPLICANT_BANK_CREDIT"),
                QStringLiteral("Celkové náklady projektu (%1) se liší od součtu %2 (%3)")
                    .arg(Amount(total), run_.Caption(QStringLiteral("lFIF_APPLICANT_FUNDS")),
                        Amount(applicant)));
    }
}

// Counts ADDRESS rows of TYPE "S". None fails for every programme; more than one fails only for
// the four Rakousko and Bavorsko codes.
void ApplicationChecks::CheckStatutory()
{
    const int count = CountRows(QStringLiteral("ADDRESS"),
        [](const TableRows& rows, int row) {
            return rows.Text(row, QStringLiteral("TYPE")) == QLatin1String("S");
        },
        { QStringLiteral("TYPE") });
    const QString grid = QStringLiteral("APL_STATUTORY_GRID");
    if (count == 0)
        run_.ReportField(grid, QStringLiteral("Musí být zadán alespoň jeden statutární zástupce"));
    else if (count > 1
        && Is({ QStringLiteral("I3A-Rakousko"), QStringLiteral("I3A-Rakousko_DF"),
            QStringLiteral("I3A-Bavorsko"), QStringLiteral("I3A-Bavorsko_DF") }))
        run_.ReportField(grid, QStringLiteral("Musí být zadán pouze jeden statutární zástupce"));
}

// Polsko counts ADDRESS rows of TYPE "J", and every other programme counts PERSONS rows whose
// ID_ADDRESS is 1; either way, only a count of zero is reported.
void ApplicationChecks::CheckContactPersons()
{
    int count = 0;
    if (Is({ QStringLiteral("I3A-Polsko"), QStringLiteral("I3A-Polsko_DF") }))
        count = CountRows(QStringLiteral("ADDRESS"),
            [](const TableRows& rows, int row) {
                return rows.Text(row, QStringLiteral("TYPE")) == QLatin1String("J");
            },
            { QStringLiteral("TYPE") });
    else
        count = CountRows(QStringLiteral("PERSONS"),
            [](const TableRows& rows, int row) {
                return rows.Number(row, QStringLiteral("ID_ADDRESS")) == 1;
            },
            { QStringLiteral("ID_ADDRESS") });
    if (count == 0)
        run_.ReportField(QStringLiteral("tdbgContactPerson"),
            QStringLiteral("Musí být zadána alespoň jedna kontaktní osoba"));
}

// In each PROJECT_COSTS row the five yearly columns must add up to TOTAL_COSTS. Every failing row
// is reported and named by its NAME, and Rakousko gets its own wording.
void ApplicationChecks::CheckRowYears()
{
    const QStringList years = { QStringLiteral("YEAR01"), QStringLiteral("YEAR02"), QStringLiteral("YEAR03"),
        QStringLiteral("YEAR04"), QStringLiteral("YEAR05") };
    const TableRows costs(QStringLiteral("PROJECT_COSTS"),
        years + QStringList { QStringLiteral("TOTAL_COSTS"), QStringLiteral("NAME") });
    const bool rakousko = Is({ QStringLiteral("I3A-Rakousko") });
    for (int row = 0; row < costs.Count(); ++row) {
        double sum = 0;
        for (const QString& year : years)
            sum += costs.Number(row, year);
        // A row whose years add up to zero is skipped, so a row with only a total passes. Years of
        // 100 and 200 with a total of 300 pass; with a total of 350 they fail.
        if (sum == 0 || SameAmount(sum, costs.Number(row, QStringLiteral("TOTAL_COSTS"))))
            continue;
        const QString name = costs.Text(row, QStringLiteral("NAME"));
        run_.ReportField(QStringLiteral("rbPCActionSel"),
            rakousko ? QStringLiteral(
                "Obsah pole \"%1\" je nesprávně vyplněn - Suma za jednotlivé roky se neshoduje se "
                "zadanou částkou")
                           .arg(name)
                     : QStringLiteral(
                         "Náklad \"%1\" je nesprávně vyplněn - Celkové náklady v tomto řádku a součet "
                         "Nákladů na jednotlivé roky se neshodují")
                           .arg(name));
    }
}

// Passes when PERIOD has at least n rows. For n of 1 the message is fixed; any other n is put into
// the text, as with Polsko's 2.
void ApplicationChecks::CheckPeriodCount(int n)
{
    const int count = CountRows(QStringLiteral("PERIOD"), nullptr, {});
    if (count >= n)
        return;
    run_.ReportField(QStringLiteral("HAR_PERIOD_GRID"),
        n == 1 ? QStringLiteral("Musí být zadána alespoň jedna etapa")
               : QStringLiteral("Počet etap musí být nejméně %1").arg(n));
}

// Exactly one PERIOD row is required, so both zero rows and two rows fail.
void ApplicationChecks::CheckSinglePeriod()
{
    if (CountRows(QStringLiteral("PERIOD"), nullptr, {}) != 1)
        run_.ReportField(
            QStringLiteral("HAR_PERIOD_GRID"), QStringLiteral("Musí být zadán právě jeden harmonogram"));
}

// Maps each indicator id to its kind from the UKAZATEL code list, then counts the valid
// INDICATOR_VALUE rows per kind from 1 to 3.
void ApplicationChecks::CheckIndicatorKinds(int mode)
{
    const TableRows kinds = TableRows::CodeList(
        QStringLiteral("UKAZATEL"), { QStringLiteral("ID_UKAZATEL"), QStringLiteral("ID_TYP_UKAZATELE") });
    QHash<qint64, int> kindOf;
    for (int row = 0; row < kinds.Count(); ++row)
        kindOf.insert(qint64(kinds.Number(row, QStringLiteral("ID_UKAZATEL"))),
            int(kinds.Number(row, QStringLiteral("ID_TYP_UKAZATELE"))));
    const TableRows values(QStringLiteral("INDICATOR_VALUE"),
        { QStringLiteral("ID_INDICATOR"), QStringLiteral("TEMP_VALIDITY") });
    // Indexed by kind, so slot 0 stays unused and kinds 1 to 3 index the array directly.
    int counts[4] = { 0, 0, 0, 0 };
    int any = 0;
    // An id missing from the code list gets kind 0, so its row counts towards any but towards no
    // group.
    for (int row = 0; row < values.Count(); ++row) {
        if (!IsValidRow(values, row))
            continue;
        ++any;
        const int kind = kindOf.value(qint64(values.Number(row, QStringLiteral("ID_INDICATOR"))), 0);
        if (kind >= 1 && kind <= 3)
            ++counts[kind];
    }
    struct Group {
        QString group;
        QString grid;
        int kind;
        QString name;
    };
    // Kind 3 goes with the outputs grid, 2 with results and 1 with impacts. The order of this list
    // also decides which grid receives the single message in the other mode.
    const QList<Group> groups
        = { { QStringLiteral("OIN_GROUP"), QStringLiteral("OUT_INDICATOR"), 3, QStringLiteral("Výstupy") },
              { QStringLiteral("RIN_GROUP"), QStringLiteral("RES_INDICATOR"), 2, QStringLiteral("Výsledky") },
              { QStringLiteral("IIN_GROUP"), QStringLiteral("IMP_INDICATOR"), 1, QStringLiteral("Dopady") } };
    // Mode 0 wants at least one indicator of each kind whose group is shown on the form; a hidden
    // group is not checked.
    if (mode == 0) {
        for (const Group& group : groups) {
            if (run_.Shown(group.group) && counts[group.kind] == 0)
                run_.ReportField(
                    group.grid, QStringLiteral("Musí být zadán alespoň jeden ukazatel (%1)").arg(group.name));
        }
        return;
    }
    // Any other mode only wants one valid indicator of any kind. A failure is reported once, on
    // the first shown grid, or on INDICATORS when no grid is shown.
    if (any > 0)
        return;
    QString grid = QStringLiteral("INDICATORS");
    for (const Group& group : groups) {
        if (run_.Shown(group.group)) {
            grid = group.grid;
            break;
        }
    }
    run_.ReportField(grid, QStringLiteral("Musí být zadán alespoň jeden ukazatel"));
}

namespace {

// Uses the same order as the groups in CheckIndicatorKinds: outputs, then results, then impacts,
// then INDICATORS.
QString VisibleIndicatorGrid(const CheckRun& run)
{
    for (const char* grid : { "OUT_INDICATOR", "RES_INDICATOR", "IMP_INDICATOR" }) {
        if (run.Shown(QLatin1String(grid)))
            return QLatin1String(grid);
    }
    return QStringLiteral("INDICATORS");
}

} // namespace

// Stops at the first valid row where DEFAULT_VALUE and PLANNED_VALUE are both zero, so the message
// appears once however many rows fail.
void ApplicationChecks::CheckIndicatorValues()
{
    const TableRows values(QStringLiteral("INDICATOR_VALUE"),
        { QStringLiteral("DEFAULT_VALUE"), QStringLiteral("PLANNED_VALUE"),
            QStringLiteral("TEMP_VALIDITY") });
    for (int row = 0; row < values.Count(); ++row) {
        if (IsValidRow(values, row) && values.Number(row, QStringLiteral("DEFAULT_VALUE")) == 0
            && values.Number(row, QStringLiteral("PLANNED_VALUE")) == 0) {
            run_.ReportField(VisibleIndicatorGrid(run_),
                QStringLiteral("U každého ukazatele musí být alespoň jedna hodnota nenulová"));
            return;
        }
    }
}

// Collects the ids of valid rows and skips null ids, so several empty rows do not count as one
// repeated indicator. After sorting, equal ids sit side by side: ids 4, 7 and 4 sort to 4, 4, 7,
// and adjacent_find finds the pair.
void ApplicationChecks::CheckIndicatorDuplicates()
{
    const TableRows values(QStringLiteral("INDICATOR_VALUE"),
        { QStringLiteral("ID_INDICATOR"), QStringLiteral("TEMP_VALIDITY") });
    QList<double> keys;
    for (int row = 0; row < values.Count(); ++row) {
        if (IsValidRow(values, row) && !values.Value(row, QStringLiteral("ID_INDICATOR")).isNull())
            keys.append(values.Number(row, QStringLiteral("ID_INDICATOR")));
    }
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end())
        run_.ReportField(VisibleIndicatorGrid(run_),
            QStringLiteral("Stejný ukazatel byl nalezen několikrát - zadejte ukazatel pouze jednou"));
}

// Compares the number of COMPETITION rows with either of two tick boxes. Rows without a tick fail,
// and a tick without rows fails. No rows and no tick passes, and so do rows with a tick.
void ApplicationChecks::CheckCompetitions()
{
    const int count = CountRows(QStringLiteral("COMPETITION"), nullptr, {});
    const bool ticked = run_.Checked(QStringLiteral("tchbPUP_COMPETITION_PAST"))
        || run_.Checked(QStringLiteral("PUP_COMPETITION"));
    const QString grid = QStringLiteral("tdbgCOMPETITION");
    if (count == 0 && ticked)
        run_.ReportField(grid,
            QStringLiteral(
                "Musí být zadáno alespoň jedno výběrové řízení, anebo zrušeno zaškrtnutí o vyhlášených "
                "výběrových řízeních"));
    else if (count > 0 && !ticked)
        run_.ReportField(grid,
            QStringLiteral("Je zadáno výběrové řízení, ale není nastaveno zaškrtnutí o vyhlášených "
                           "výběrových řízeních"));
}

// Maps each period id to its start and end, then requires every dated milestone to fall inside its
// period, both ends included. The first milestone outside its period is reported once and ends the
// check.
void ApplicationChecks::CheckMilestoneDates()
{
    const TableRows periods(QStringLiteral("PERIOD"),
        { QStringLiteral("ID_PERIOD"), QStringLiteral("PERIOD_START"), QStringLiteral("PERIOD_END") });
    QHash<qint64, std::pair<QDate, QDate>> spans;
    for (int row = 0; row < periods.Count(); ++row)
        spans.insert(qint64(periods.Number(row, QStringLiteral("ID_PERIOD"))),
            { periods.Date(row, QStringLiteral("PERIOD_START")),
                periods.Date(row, QStringLiteral("PERIOD_END")) });
    const TableRows milestones(
        QStringLiteral("MILESTONE"), { QStringLiteral("ID_PERIOD"), QStringLiteral("DATE") });
    for (int row = 0; row < milestones.Count(); ++row) {
        const QDate date = milestones.Date(row, QStringLiteral("DATE"));
        // A milestone whose ID_PERIOD matches no period gets the default pair of invalid dates, so
        // the next test skips it.
        const auto span = spans.value(qint64(milestones.Number(row, QStringLiteral("ID_PERIOD"))));
        // A milestone or period without a date has nothing to compare.
        if (!date.isValid() || !span.first.isValid() || !span.second.isValid())
            continue;
        if (date < span.first || date > span.second) {
            run_.ReportField(QStringLiteral("PRJ_PROJECT_START"),
                QStringLiteral("Data všech milníků musí patřit do období příslušné etapy"));
            return;
        }
    }
}

// Reads PERIOD three times, each read passing a different date column as its last argument. The
// code takes row 0 and the last row as the first and last in that column's order.
void ApplicationChecks::CheckPeriodDates(bool skipEnd)
{
    const QStringList fields = { QStringLiteral("PERIOD_START"), QStringLiteral("PERIOD_END"),
        QStringLiteral("PERIOD_REPAYMENT_DATE") };
    const bool polsko = Is({ QStringLiteral("I3A-Polsko") });
    const QDate projectStart = ProjectStart();
    const QDate projectEnd = ProjectEnd();
    {
        const TableRows byStart(QStringLiteral("PERIOD"), fields, QString(), QStringLiteral("PERIOD_START"));
        const QDate first = byStart.Date(0, QStringLiteral("PERIOD_START"));
        // The first period's start must equal the project start. An invalid date on either side,
        // or an empty table, skips the check. Polsko gets its own wording.
        if (byStart.Count() > 0 && first.isValid() && projectStart.isValid() && first != projectStart)
            run_.ReportField(QStringLiteral("PRJ_PROJECT_START"),
                polsko
                    ? QStringLiteral(
                        "Nesprávný termín zahájení projektu. Termín zahájení projektu se musí rovnat datu "
                        "zahájení etapy č. 0")
                    : QStringLiteral("Datum zahájení 1. etapy musí být totožné s datem zahájení projektu"));
    }
    // skipEnd is true only for the JPD2 rows, so those programmes check the start here but not the
    // end.
    if (!skipEnd) {
        const TableRows byEnd(QStringLiteral("PERIOD"), fields, QString(), QStringLiteral("PERIOD_END"));
        const QDate last = byEnd.Date(byEnd.Count() - 1, QStringLiteral("PERIOD_END"));
        if (byEnd.Count() > 0 && last.isValid() && projectEnd.isValid() && last != projectEnd)
            run_.ReportField(QStringLiteral("PRJ_PROJECT_END"),
                polsko ? QStringLiteral(
                    "Nesprávný termín ukončení projektu. Termín ukončení projektu se musí rovnat datu "
                    "ukončení poslední etapy")
                       : QStringLiteral(
                           "Datum ukončení poslední etapy musí být totožné s datem ukončení projektu"));
    }
    const TableRows byRepayment(
        QStringLiteral("PERIOD"), fields, QString(), QStringLiteral("PERIOD_REPAYMENT_DATE"));
    if (byRepayment.Count() == 0)
        return;
    const QDate repayment = byRepayment.Date(0, QStringLiteral("PERIOD_REPAYMENT_DATE"));
    const QDate periodEnd = byRepayment.Date(0, QStringLiteral("PERIOD_END"));
    if (repayment.isValid() && periodEnd.isValid()) {
        // JPD2 and JPD2-AKCE reject a repayment strictly before that row's period end. JPD2-TA
        // also rejects a repayment on the same day. Every other programme passes. A repayment
        // equal to the period end passes for JPD2 but fails for JPD2-TA.
        const bool early = Is({ QStringLiteral("JPD2"), QStringLiteral("JPD2-AKCE") }) ? repayment < periodEnd
            : Is({ QStringLiteral("JPD2-TA") }) ? repayment <= periodEnd
                                                : false;
        if (early)
            run_.ReportField(QStringLiteral("PRJ_PROJECT_END"),
                QStringLiteral(
                    "Termín proplacení etapy žádosti nesmí předcházet termínu ukončení realizace etapy."));
    }
    // The last row in repayment order gives the latest repayment date; it must not pass the fixed
    // limit, for every programme that runs this step.
    const QDate lastRepayment
        = byRepayment.Date(byRepayment.Count() - 1, QStringLiteral("PERIOD_REPAYMENT_DATE"));
    if (lastRepayment.isValid() && lastRepayment > QDate(2008, 12, 31))
        run_.ReportField(QStringLiteral("PRJ_PROJECT_END"),
            QStringLiteral("Datum proplacení nesmí být pozdější než 31.12.2008"));
}

// Checks every period that has both dates against the milestones carrying its ID_PERIOD and
// reports each milestone outside it, with names and kDateFormat dates, so one run can give several
// messages.
void ApplicationChecks::CheckMilestonesInPeriods()
{
    const TableRows periods(QStringLiteral("PERIOD"),
        { QStringLiteral("ID_PERIOD"), QStringLiteral("PERIOD_NAME"), QStringLiteral("PERIOD_START"),
            QStringLiteral("PERIOD_END") });
    const TableRows milestones(QStringLiteral("MILESTONE"),
        { QStringLiteral("ID_PERIOD"), QStringLiteral("NAME"), QStringLiteral("DATE") });
    for (int p = 0; p < periods.Count(); ++p) {
        const QDate start = periods.Date(p, QStringLiteral("PERIOD_START"));
        const QDate end = periods.Date(p, QStringLiteral("PERIOD_END"));
        if (!start.isValid() || !end.isValid())
            continue;
        // Ids are compared as doubles, so the period key and the milestone's ID_PERIOD must hold
        // the same number.
        const double key = periods.Number(p, QStringLiteral("ID_PERIOD"));
        for (int m = 0; m < milestones.Count(); ++m) {
            const QDate date = milestones.Date(m, QStringLiteral("DATE"));
            if (milestones.Number(m, QStringLiteral("ID_PERIOD")) != key || !date.isValid())
                continue;
            if (date < start || date > end)
                run_.ReportField(QStringLiteral("HAR_PERIOD_GRID"),
                    QStringLiteral(
                        "K etapě \"%1\" (pro období od %2 do %3) je zadán milník \"%4\" s termínem mimo toto "
                        "období (%5)")
                        .arg(periods.Text(p, QStringLiteral("PERIOD_NAME")), start.toString(kDateFormat),
                            end.toString(kDateFormat), milestones.Text(m, QStringLiteral("NAME")),
                            date.toString(kDateFormat)));
        }
    }
}

// Picks the noun form by the limit: 1 takes the first word, 2 to 4 the second, anything else the
// third, so a limit of 5 uses the third. A kind not in the table gives an empty text.
QString TerritoryLimitMessage(const QString& kind, int limit)
{
    static const QHash<QString, QStringList> forms = {
        { QStringLiteral("NUTS 2"),
            { QStringLiteral("jednotka NUTS2"), QStringLiteral("jednotky NUTS2"),
                QStringLiteral("jednotek NUTS2") } },
        { QStringLiteral("Kraj"),
            { QStringLiteral("kraj"), QStringLiteral("kraje"), QStringLiteral("krajů") } },
        { QStringLiteral("Okres"),
            { QStringLiteral("okres"), QStringLiteral("okresy"), QStringLiteral("okresů") } },
        { QStringLiteral("Obec"),
            { QStringLiteral("obec"), QStringLiteral("obce"), QStringLiteral("obcí") } },
    };
    const QStringList words = forms.value(kind);
    if (words.size() != 3)
        return QString();
    const int form = limit == 1 ? 0 : (limit >= 2 && limit <= 4 ? 1 : 2);
    return QStringLiteral("Lze vybrat maximálně %1 %2").arg(limit).arg(words.at(form));
}

// Counts PROJECT_NUTS rows per trimmed TEMP_NUTS_LEVEL. A negative maximum turns that level's
// check off, and each level over its maximum is reported. minTotal is compared with all rows
// whatever their level, so 0 turns it off. I3A-Bavorsko's (-1, 1, 1, 0, -1) allows at most one
// Okres and one Obec.
void ApplicationChecks::CheckTerritoryCounts(
    int maxKraj, int maxOkres, int maxObec, int minTotal, int maxNuts2)
{
    const TableRows places(QStringLiteral("PROJECT_NUTS"), { QStringLiteral("TEMP_NUTS_LEVEL") });
    QHash<QString, int> counts;
    for (int row = 0; row < places.Count(); ++row)
        ++counts[places.Text(row, QStringLiteral("TEMP_NUTS_LEVEL")).trimmed()];
    const QString grid = QStringLiteral("NaxDBGrid1");
    const QList<std::pair<QString, int>> limits
        = { { QStringLiteral("NUTS 2"), maxNuts2 }, { QStringLiteral("Kraj"), maxKraj },
              { QStringLiteral("Okres"), maxOkres }, { QStringLiteral("Obec"), maxObec } };
    for (const auto& [kind, limit] : limits) {
        if (limit >= 0 && counts.value(kind) > limit)
            run_.ReportField(grid, TerritoryLimitMessage(kind, limit));
    }
    if (places.Count() < minTotal)
        run_.ReportField(grid, QStringLiteral("Musí být vybráno alespoň %1 umístění").arg(minTotal));
}

// With required set, an empty REALIZATION_GROUP fails. Independently, the team row count must not
// exceed full plus part-time persons when both edits are shown, so 3 rows against 1 + 1 persons
// fails.
void ApplicationChecks::CheckTeamAndOrganisations(bool required)
{
    const int team = CountRows(QStringLiteral("REALIZATION_GROUP"), nullptr, {});
    if (required && team == 0)
        run_.ReportField(QStringLiteral("tdbgZAPOJENI"),
            QStringLiteral("Musí být zadáno zapojení jednotlivých členů týmu v projektu"));
    if (run_.Shown(QStringLiteral("CHR_PERSON_COUNT"))
        && run_.Shown(QStringLiteral("CHR_PERSON_COUNT_PART"))) {
        const double persons = run_.Number(QStringLiteral("CHR_PERSON_COUNT"))
            + run_.Number(QStringLiteral("CHR_PERSON_COUNT_PART"));
        if (team > persons)
            run_.ReportField(QStringLiteral("CHR_PERSON_COUNT"),
                QStringLiteral(
                    "Počet členů týmu (%1) musí být větší nebo roven počtu záznamů v tabulce zapojení "
                    "jednotlivých členů týmu (%2)")
                    .arg(Amount(persons))
                    .arg(team));
    }
    // The organisation totals run only where the form has IND_SUPPORTED_INS. Its value must equal
    // both the sum of the six type fields and the sum of the five direction fields.
    const QString supported = QStringLiteral("IND_SUPPORTED_INS");
    if (!run_.Form().FindComponent(supported))
        return;
    const double total = run_.Number(supported);
    const auto sum = [this](std::initializer_list<const char*> suffixes) {
        double value = 0;
        for (const char* suffix : suffixes)
            value += run_.Number(QStringLiteral("IND_SUPPORTED_INS_") + QLatin1String(suffix));
        return value;
    };
    if (total
        != sum(
            { "TYPE_FIRMS", "TYPE_MSP", "TYPE_AUTHORITIES", "TYPE_INSTITUTIONS", "TYPE_NNO", "TYPE_OTHERS" }))
        run_.ReportField(
            supported, QStringLiteral("Počet podpořených organizací neodpovídá počtu organizací podle typu"));
    if (total
        != sum({ "DIRECTION_EDUCATION", "DIRECTION_EMPLOYMENT", "DIRECTION_SOCIAL", "DIRECTION_SERVICES",
            "DIRECTION_OTHERS" }))
        run_.ReportField(supported,
            QStringLiteral("Počet podpořených organizací neodpovídá počtu organizací podle zaměření"));
}

void ApplicationChecks::CheckActivitiesAndGoalGroups()
{
    // Rows of another measure stay in the document but do not count.
    const QStringList validity { QStringLiteral("TEMP_VALIDITY") };
    // Each table needs at least one valid row, and a missing row is reported on that table's own
    // button.
    if (CountRows(QStringLiteral("PRJ_DSC_ACTIVITIES"), IsValidRow, validity) == 0)
        run_.ReportField(
            QStringLiteral("bDSC_ACTIVITIES"), QStringLiteral("Musí být zadána alespoň jedna činnost"));
    if (CountRows(QStringLiteral("PRJ_DSC_GOAL_GROUPS"), IsValidRow, validity) == 0)
        run_.ReportField(QStringLiteral("bDSC_GOAL_GROUPS"),
            QStringLiteral("Musí být zadána alespoň jedna cílová skupina"));
}

// Takes the limit from CheckSwitches, where -1 turns the step off. A null PROJECT_DURATION, or one
// not above the limit, passes: with a limit of 24, a duration of 24 passes and 25 fails.
void ApplicationChecks::CheckDuration()
{
    const int limit = CheckSwitches::MaxDurationMonths();
    if (limit == -1)
        return;
    const TableRows project(QStringLiteral("PROJECT"), { QStringLiteral("PROJECT_DURATION") });
    const QVariant duration = project.Value(0, QStringLiteral("PROJECT_DURATION"));
    if (duration.isNull() || !duration.isValid()
        || project.Number(0, QStringLiteral("PROJECT_DURATION")) <= limit)
        return;
    // These programmes' own duration edit, where their definition has one.
    const bool ownEdit = Is({ QStringLiteral("OPRLZ-NROS"), QStringLiteral("JPD3-NROS") })
        && run_.Form().FindComponent(QStringLiteral("PRJ_PROJECT_DURATION1"));
    run_.ReportField(
        ownEdit ? QStringLiteral("PRJ_PROJECT_DURATION1") : QStringLiteral("PRJ_PROJECT_DURATION"),
        QStringLiteral("Projekt nesmí být delší než %1 měsíců").arg(limit));
}

// Each group is a set of boxes of which one must be ticked. A group is checked only if some box in
// it is shown, and a ticked but hidden box does not satisfy it. The message goes on the group's
// first box.
void ApplicationChecks::CheckOptionGroups()
{
    struct Group {
        QStringList boxes;
        QString message;
    };
    const QString prefix = QStringLiteral("Musí být zvolena jedna možnost ");
    const QList<Group> groups = {
        { { QStringLiteral("tcEQG_EQUAL_GENDER_FOCUSED"), QStringLiteral("tcEQG_POSITIVE_IMPACT"),
              QStringLiteral("tcEQG_NEUTRAL_IMPACT") },
            QStringLiteral("Vlivu na rovné příležitosti") },
        { { QStringLiteral("tcINS_INFORMATION_SOCIETY_FOCUSED"), QStringLiteral("tcINS_POSITIVE_IMPACT"),
              QStringLiteral("tcINS_NEUTRAL_IMPACT") },
            QStringLiteral("Informační společnosti") },
        { { QStringLiteral("EQG_EQUAL_GENDER_FOCUSED"), QStringLiteral("EQG_POSITIVE_IMPACT"),
              QStringLiteral("EQG_NEUTRAL_IMPACT") },
            QStringLiteral("Vlivu na rovné příležitosti") },
        { { QStringLiteral("EQL_EQUAL_LIVE_FOCUSED"), QStringLiteral("EQL_POSITIVE_IMPACT"),
              QStringLiteral("EQL_APPRECIATION_REQUIRED"), QStringLiteral("EQL_NEUTRAL_IMPACT") },
            QStringLiteral("Vlivu na životní prostředí") },
        { { QStringLiteral("INS_INFORMATION_SOCIETY_FOCUSED"), QStringLiteral("INS_POSITIVE_IMPACT"),
              QStringLiteral("INS_NEUTRAL_IMPACT") },
            QStringLiteral("Vlivu na informační společnost") },
        { { QStringLiteral("LOI_LOCAL_INITIATIVES_FOCUSED"), QStringLiteral("LOI_POSITIVE_IMPACT"),
              QStringLiteral("LOI_NEUTRAL_IMPACT") },
            QStringLiteral("Místních iniciativ") },
        { { QStringLiteral("DEFENSIBLE_PROGRESS_FOCUSED"), QStringLiteral("DEFENSIBLE_PROGRESS_POSITIVE"),
              QStringLiteral("DEFENSIBLE_PROGRESS_NEUTRAL") },
            QStringLiteral("udržitelného rozvoje") },
    };
    for (const Group& group : groups) {
        bool shown = false;
        bool ticked = false;
        for (const QString& box : group.boxes) {
            shown = shown || run_.Shown(box);
            ticked = ticked || (run_.Shown(box) && run_.Checked(box));
        }
        if (shown && !ticked)
            run_.ReportField(group.boxes.first(), prefix + group.message);
    }
}

namespace {

const QStringList& MonthColumns()
{
    static const QStringList columns
        = { QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"),
              QStringLiteral("V"), QStringLiteral("VI"), QStringLiteral("VII"), QStringLiteral("VIII"),
              QStringLiteral("IX"), QStringLiteral("X"), QStringLiteral("XI"), QStringLiteral("XII") };
    return columns;
}

// A month counts as ticked when its text, trimmed and upper-cased, is "A"; so "a " counts and any
// other text does not.
bool Ticked(const TableRows& rows, int row, const QString& column)
{
    return rows.Text(row, column).trimmed().toUpper() == QLatin1String("A");
}

} // namespace

// Finds the earliest and latest ticked months across timetable rows whose YEAR is 1 to 5; rows
// with any other YEAR are ignored. Year 1 is taken as the calendar year of the project start. The
// check is skipped when either project date is invalid or nothing is ticked.
void ApplicationChecks::CheckTimetableDates()
{
    const QDate start = ProjectStart();
    const QDate end = ProjectEnd();
    if (!start.isValid() || !end.isValid())
        return;
    const TableRows timetable(
        QStringLiteral("KEY_ACTIVITY_TIMETABLE"), QStringList { QStringLiteral("YEAR") } + MonthColumns());
    int firstYear = 0;
    int firstMonth = 0;
    int lastYear = 0;
    int lastMonth = 0;
    // As one number year * 12 + month the earliest and latest ticked months are plain
    // minimum and maximum.
    int first = -1;
    int last = -1;
    for (int row = 0; row < timetable.Count(); ++row) {
        const int year = int(timetable.Number(row, QStringLiteral("YEAR")));
        if (year < 1 || year > 5)
            continue;
        for (int month = 1; month <= 12; ++month) {
            if (!Ticked(timetable, row, MonthColumns().at(month - 1)))
                continue;
            const int position = year * 12 + month;
            if (first < 0 || position < first) {
                first = position;
                firstYear = year;
                firstMonth = month;
            }
            if (position > last) {
                last = position;
                lastYear = year;
                lastMonth = month;
            }
        }
    }
    if (first < 0)
        return;
    const QString grid = QStringLiteral("tcbgKEY_ACTIVITY_TIMETABLE_YEAR1");
    // A project starting in month 3 with its first tick in year 1, month 2 compares 2 with 3 in
    // the same year and fails; a first tick in year 2, month 1 passes.
    if ((start.year() + firstYear - 1) * 12 + firstMonth < start.year() * 12 + start.month())
        run_.ReportField(grid,
            QStringLiteral(
                "Datum zahájení projektu (%1. měsíc, rok %2) musí být dřívější nebo stejné než první "
                "zaškrtnutý měsíc v Harmonogramu realizace (%3. měsíc, rok %4)")
                .arg(start.month())
                .arg(start.year())
                .arg(firstMonth)
                .arg(start.year() + firstYear - 1));
    // Both sides count months from the start of the project's first year. An end two calendar
    // years later, in month 6, gives 30, so a last tick in year 3, month 7 (31) fails.
    if ((end.year() - start.year()) * 12 + end.month() < (lastYear - 1) * 12 + lastMonth)
        run_.ReportField(grid,
            QStringLiteral(
                "Datum ukončení projektu (%1. měsíc, rok %2) musí být pozdější nebo stejné než poslední "
                "zaškrtnutý měsíc v Harmonogramu realizace (%3. měsíc, rok %4)")
                .arg(end.month())
                .arg(end.year())
                .arg(lastMonth)
                .arg(start.year() + lastYear - 1));
}

// Passes at the first ticked month in any row; an empty timetable fails.
void ApplicationChecks::CheckTimetableFilled()
{
    const TableRows timetable(QStringLiteral("KEY_ACTIVITY_TIMETABLE"), MonthColumns());
    for (int row = 0; row < timetable.Count(); ++row) {
        for (const QString& column : MonthColumns()) {
            if (Ticked(timetable, row, column))
                return;
        }
    }
    run_.ReportField(QStringLiteral("tcbgKEY_ACTIVITY_TIMETABLE_YEAR1"),
        QStringLiteral("V harmonogramu musí být vyplněna alespoň jedna položka"));
}

void ApplicationChecks::CheckKeyActivityCount()
{
    if (CountRows(QStringLiteral("KEY_ACTIVITY"), nullptr, {}) == 0)
        run_.ReportField(QStringLiteral("KEY_ACTIVITY_GRID"),
            QStringLiteral("Musí být zadána alespoň jedna klíčová aktivita"));
}

// I3A-Slovensko needs two valid aims, and every other programme needs one.
void ApplicationChecks::CheckActivityAims()
{
    const int count
        = CountRows(QStringLiteral("ACTIVITY_AIM"), IsValidRow, { QStringLiteral("TEMP_VALIDITY") });
    if (Is({ QStringLiteral("I3A-Slovensko") })) {
        if (count < 2)
            run_.ReportField(QStringLiteral("ACTIVITY_AIM"),
                QStringLiteral("Musí být zadána alespoň dvě zaměření projektu"));
    } else if (count < 1) {
        run_.ReportField(QStringLiteral("ACTIVITY_AIM"),
            QStringLiteral("Musí být zadáno alespoň jedno zaměření projektu"));
    }
}

void ApplicationChecks::CheckImpactArea()
{
    if (CountRows(QStringLiteral("PROJECT_NUTS"), nullptr, {}) == 0)
        run_.ReportField(QStringLiteral("tdblcbREALISATION_LOCATION"),
            QStringLiteral("Musí být zadáno aspoň jedno uzemí dopadu v Rakousku"));
}

// Counts SUBJECT rows with ID_SUBJECT above 1, and more than one such row fails.
void ApplicationChecks::CheckSinglePartner()
{
    const int partners = CountRows(QStringLiteral("SUBJECT"),
        [](const TableRows& rows, int row) { return rows.Number(row, QStringLiteral("ID_SUBJECT")) > 1; },
        { QStringLiteral("ID_SUBJECT") });
    if (partners > 1)
        run_.ReportField(
            QStringLiteral("PARTNER_GRID"), QStringLiteral("Není možné zadat více než 1 partnera projektu"));
}

// Only the yearly columns after the project's last calendar year must stay empty, with the start
// year counted as YEAR01 and y the first such column. A project ending the year after it starts
// gives y = 3, so YEAR03 to YEAR05 must add up to zero. When y passes 5 there is nothing to check.
void ApplicationChecks::CheckYearsAfterEnd()
{
    const QDate start = ProjectStart();
    const QDate end = ProjectEnd();
    if (!start.isValid() || !end.isValid())
        return;
    // An end before the start gives y < 1; every year then counts.
    const int y = std::max(1, end.year() - start.year() + 2);
    if (y > 5)
        return;
    QStringList years;
    for (int k = y; k <= 5; ++k)
        years.append(QStringLiteral("YEAR0%1").arg(k));
    const TableRows costs(QStringLiteral("PROJECT_COSTS"), years);
    double sum = 0;
    for (int row = 0; row < costs.Count(); ++row) {
        for (const QString& year : years)
            sum += costs.Number(row, year);
    }
    if (sum != 0)
        run_.ReportField(QStringLiteral("sbCOSTS"),
            QStringLiteral("Nemohou být zadány náklady v letech následujících po konci projektu"));
}

// Marks the UZN_VYDAJE codes whose name, trimmed and lower-cased, equals the publicity text. It
// then sums the valid PERIOD_ACCEPTABLE_COSTS rows, both in total and for the marked codes.
void ApplicationChecks::CheckKrajJcPublicity()
{
    const TableRows kinds = TableRows::CodeList(
        QStringLiteral("UZN_VYDAJE"), { QStringLiteral("ID_UZN_VYDAJE"), QStringLiteral("NAZEV_C") });
    QHash<qint64, bool> publicity;
    for (int row = 0; row < kinds.Count(); ++row)
        publicity.insert(qint64(kinds.Number(row, QStringLiteral("ID_UZN_VYDAJE"))),
            kinds.Text(row, QStringLiteral("NAZEV_C")).trimmed().toLower()
                == QStringLiteral("náklady na publicitu projektu"));
    const TableRows costs(QStringLiteral("PERIOD_ACCEPTABLE_COSTS"),
        { QStringLiteral("ID_ACCEPTABLE_COSTS"), QStringLiteral("ACCEPTABLE_COSTS_VALUE"),
            QStringLiteral("TEMP_VALIDITY") });
    double total = 0;
    double forPublicity = 0;
    for (int row = 0; row < costs.Count(); ++row) {
        if (!IsValidRow(costs, row))
            continue;
        const double value = costs.Number(row, QStringLiteral("ACCEPTABLE_COSTS_VALUE"));
        total += value;
        if (publicity.value(qint64(costs.Number(row, QStringLiteral("ID_ACCEPTABLE_COSTS"))), false))
            forPublicity += value;
    }
    // Publicity above 1% of the total fails: 600 of 50000 gives 60000, which is above 50000.
    if (total < 100 * forPublicity)
        run_.ReportField(QStringLiteral("tnePeriodCostSUM"),
            QStringLiteral("Náklady na publicitu projektu přesahují 1% výše grantu"));
}

// Exactly one MANAGERS row with CODE MNG_UZEMI is required, so none or two fail.
void ApplicationChecks::CheckTerritoryManager()
{
    const int managers = CountRows(QStringLiteral("MANAGERS"),
        [](const TableRows& rows, int row) {
            return rows.Text(row, QStringLiteral("CODE")) == QLatin1String("MNG_UZEMI");
        },
        { QStringLiteral("CODE") });
    if (managers != 1)
        run_.ReportField(
            QStringLiteral("tdePRJ_ENTRY_DATE"), QStringLiteral("Musí být zadán jeden manažer území"));
}

// Each date is checked only when FillState returns 2 for its edit and the date is valid. The start
// must not precede the lower bound, and the end must not follow the upper one.
void ApplicationChecks::CheckJpd2Window()
{
    const QDate from = QDate::fromString(QStringLiteral("2004/05/01"), QStringLiteral("yyyy/MM/dd"));
    const QDate to = QDate::fromString(QStringLiteral("2008/12/31"), QStringLiteral("yyyy/MM/dd"));
    const QString start = QStringLiteral("PRJ_PROJECT_START");
    const QString end = QStringLiteral("PRJ_PROJECT_END");
    if (run_.FillState(start) == 2 && run_.Date(start).isValid() && run_.Date(start) < from)
        run_.ReportField(start, QStringLiteral("Datum zahájení projektu nesmí být dřívější než 1.5.2004"));
    if (run_.FillState(end) == 2 && run_.Date(end).isValid() && run_.Date(end) > to)
        run_.ReportField(end, QStringLiteral("Datum ukončení projektu nesmí být pozdější než 31.12.2008"));
}

// The EU contribution may be at most half the eligible costs: with 1000 eligible, 500 passes and
// 501 fails.
void ApplicationChecks::CheckEuShare()
{
    if (run_.Number(QStringLiteral("FIF_ELIGIBLE_COSTS"))
        < 2 * run_.Number(QStringLiteral("FIF_EU_CONTRIBUTION")))
        run_.ReportField(QStringLiteral("FIF_EU_CONTRIBUTION"),
            QStringLiteral(
                "Příspěvek ze strukturálních fondů nesmí přesáhnout 50% z celkových uznatelných nákladů"));
}

// Exactly 3000000 passes; only a larger amount fails.
void ApplicationChecks::CheckAkceCofinancing()
{
    if (run_.Number(QStringLiteral("FIF_COFINANCIAL_COSTS")) > 3000000)
        run_.ReportField(QStringLiteral("FIF_COFINANCIAL_COSTS"),
            QStringLiteral("Maximální možná výše Veřejného spolufinancování je 3 milióny Kč"));
}

// Both rules depend on an empty self-advancement text: it fails with a filled integration text,
// and it also fails with an empty NNO text.
void ApplicationChecks::CheckNrosDescriptions()
{
    const QString integration = QStringLiteral("tmePRJ_DSC_EXCL_INTEGRATION");
    const bool selfBlank = run_.Text(QStringLiteral("tmePRJ_DESC_SELF_ADVANCEMENT_DESC")).trimmed().isEmpty();
    if (!run_.Text(integration).trimmed().isEmpty() && selfBlank)
        run_.ReportField(integration,
            QStringLiteral("Prosím vyplňte i otázku 3.7a. V případě poskytování služeb (3.7b) je nutné "
                           "současně zvyšovat "
                           "kapacitu organizace (3.7a)"));
    if (run_.Text(QStringLiteral("tmePRJ_DESC_NNO_ADVANCEMENT_DESC")).isEmpty() && selfBlank)
        run_.ReportField(
            integration, QStringLiteral("Prosím vyplňte alespoň jednu z otázek 3.7a nebo 3.7c."));
}

// The persons rule adds only the count edits that are shown. It fails when at least one is shown
// and the sum is 0 or less.
void ApplicationChecks::CheckJpd3GpRules()
{
    double persons = 0;
    bool anyShown = false;
    for (const char* name : { "CHR_PERSON_COUNT", "CHR_PERSON_COUNT_PART" }) {
        if (run_.Shown(QLatin1String(name))) {
            anyShown = true;
            persons += run_.Number(QLatin1String(name));
        }
    }
    if (anyShown && persons <= 0)
        run_.ReportField(QStringLiteral("CHR_PERSON_COUNT"),
            QStringLiteral("Zadejte počet osob podílejících se na projektu"));
    const QString target = QStringLiteral("mePRJ_DESC_TARGET_GROUP");
    if (run_.Form().FindComponent(target)) {
        const QString text = run_.Text(target);
        // The target share must be one to three digits with a value up to 100: "100" passes, while
        // "101", "", "5%" and "1000" fail.
        bool digits = !text.isEmpty() && text.size() <= 3;
        for (const QChar c : text)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digits || text.toInt() > 100)
            run_.ReportField(target,
                QStringLiteral(
                    "Podíl cílové skupiny na území JPD3 je nutno zadat v numerickém formátu (0 - 100%)"));
    }
}

// A code made only of zeros and whitespace, or an empty one, counts as not filled: "000 0" fails
// and "0010" passes.
void ApplicationChecks::CheckProjectCode()
{
    const QString name = QStringLiteral("tmePROJECT_CODE");
    if (!run_.Form().FindComponent(name))
        return; // a definition without the edit has nothing to check
    const QString code = run_.Text(name);
    for (const QChar c : code) {
        if (c != QLatin1Char('0') && !c.isSpace())
            return;
    }
    run_.ReportField(name, QStringLiteral("Není vyplněno Identifikační číslo projektu"));
}

namespace {

// Searches depth first for the first node named name, ignoring case. That node answers with its
// boolean RequiredField, or false if it has none, and its children are not searched. A false
// answer lets the search go on in later siblings.
bool RequiredInNode(const ObjectNode& node, const QString& name)
{
    if (node.Name.compare(name, Qt::CaseInsensitive) == 0) {
        for (const Property& property : node.Properties) {
            if (property.Name.compare(QLatin1String("RequiredField"), Qt::CaseInsensitive) == 0
                && property.Value.IsBoolean())
                return property.Value.ToBoolean();
        }
        return false;
    }
    for (const ObjectNode& child : node.Children) {
        if (RequiredInNode(child, name))
            return true;
    }
    return false;
}

// Whether the attachment dialog's definition makes its page count a required field.
bool AppendixPagesRequired()
{
    // Without an APPENDIX window definition no page count is required, so the step does nothing.
    QBuffer* stream = AppState::Instance().WindowDefinitionList().FindBuffer(QStringLiteral("APPENDIX"));
    if (!stream)
        return false;
    try {
        return RequiredInNode(
            ObjectStreamReader::ReadObject(stream->data()), QStringLiteral("APPENDIX_PAGES"));
    } catch (...) {
        return false; // a definition that does not read has no required page count
    }
}

} // namespace

void ApplicationChecks::CheckAttachments()
{
    // The first-failure run opens the failing row's dialog, so it looks only while nothing
    // else failed; the list looks always.
    if ((run_.Mode() == CheckMode::FirstFailure && !run_.Ok()) || !AppendixPagesRequired())
        return;
    // Without an active APPENDIX dataset there are no rows to check.
    Dataset* appendix = AppState::Instance().DocumentDataList().Find(QStringLiteral("APPENDIX"));
    if (!appendix || !appendix->Active())
        return;
    // The rows of the grid as it shows them, under its current filter.
    const Field* pages = appendix->FindField(QStringLiteral("PAGES"));
    const Field* required = appendix->FindField(QStringLiteral("TEMP_FILE_REQUIRED"));
    const Field* edited = appendix->FindField(QStringLiteral("TEMP_DATA_EDITED"));
    // In list mode every failing row is reported; in first-failure mode the loop stops at the
    // first failing row after opening it.
    for (int row = 0; row < appendix->RecordCount(); ++row) {
        // A missing PAGES field counts as 0 pages, so each row then fails on its page count.
        const double count = pages ? ValueToNumber(appendix->RecordValue(row, pages->Index())) : 0;
        const bool fileRequired = required && appendix->RecordValue(row, required->Index()).toBool();
        const bool fileEdited = edited && appendix->RecordValue(row, edited->Index()).toBool();
        // A zero or negative page count takes precedence over the file check, so one row gives at
        // most one message.
        if (count <= 0) // the text ends a sentence already: no "!" after its full stop
            run_.ReportFieldPair(
                QStringLiteral("APPENDIX_GRID"), QStringLiteral("Nezadán počet listů."), QString());
        else if (fileRequired && !fileEdited)
            run_.ReportField(
                QStringLiteral("APPENDIX_GRID"), QStringLiteral("Nebyl upravený soubor povinné přílohy"));
        else
            continue;
        if (run_.Mode() == CheckMode::FirstFailure) {
            // The failing attachment opens for editing, as the grid's Edit button opens it.
            appendix->MoveToRow(row);
            run_.Form().APPENDIX_EDITClick(nullptr);
            return;
        }
    }
}

} // namespace dotarix
