/*
 * Keeps the schedule part of the main form in step with the document: project duration, periods
 * with their acceptable-cost rows, permits, key activities with their yearly month timetable, and
 * values copied on save. The list commands share one path. They check that the page's grid exists,
 * take the current row's key from the document table (or -1 for a new record), run the detail
 * dialog, then refresh. RefreshKeyActivities aligns the timetable rows with the activities and
 * then calls RebuildTimetableGrids. That fills the check-box grids while timetableRebuilding_ is
 * set, so the grids' change handler ignores the cell changes the rebuild itself causes. A user's
 * ticks go back to the timetable rows through tcbgKEY_ACTIVITY_TIMETABLE_YEARXChangeCell.
 */
#include "content/MainForm.h"

#include "content/ScheduleDialogs.h"
#include "content/ScheduleRules.h"
#include "controls/NaxCheckBoxGrid.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ChildRecords.h"
#include "forms/ListCommands.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeFamilies.h"
#include "store/TableAccess.h"

#include <QHeaderView>
#include <QSet>

namespace dotarix {

namespace {

// Looks a document table up by name; callers treat a null result as a table the document does not
// have.
Dataset* Table(const QString& name)
{
    return AppState::Instance().DocumentDataList().Find(name);
}

// The key of the table's current row; nothing on an empty table.
std::optional<double> CurrentKey(const QString& tableName, const QString& keyField)
{
    Dataset* table = Table(tableName);
    if (!table || table->IsEmpty())
        return std::nullopt;
    // A null key on the current row also gives nothing, so callers handle it like an empty table.
    Field* key = table->FieldByName(keyField);
    if (key->IsNull())
        return std::nullopt;
    return key->AsFloat();
}

// Filtering off for a walk over all rows; the filter comes back afterwards.
class UnfilteredScope : public ScopedFilterRestore {
public:
    // The base is built first so it holds the previous filter state; only then is filtering
    // switched off.
    explicit UnfilteredScope(Dataset& table)
        : ScopedFilterRestore(table)
    {
        table.SetFiltered(false);
    }
};

// Clears the flag on every way out.
class RebuildScope {
public:
    // Sets the referenced flag for the scope's lifetime; the destructor sets it to false, not back
    // to its earlier value.
    explicit RebuildScope(bool& flag)
        : flag_(flag)
    {
        flag_ = true;
    }
    ~RebuildScope() { flag_ = false; }
    // Copying is deleted so that only one object owns the reset of the flag.
    RebuildScope(const RebuildScope&) = delete;
    RebuildScope& operator=(const RebuildScope&) = delete;

private:
    // Held by reference, so the flag must outlive the scope.
    bool& flag_;
};

// True for the two programme names listed; RefreshPeriodCosts then leaves the acceptable-cost rows
// untouched.
bool SkipsAcceptableCosts()
{
    return Config().IsOPName({ QStringLiteral("OPI"), QStringLiteral("I3A-Slovensko_DF") });
}

// Timetable rows created per key activity, and the number of yearly grids filled (suffixes 1 to
// 5).
constexpr int kTimetableYears = 5;
// Default width of each month column in the timetable grids.
constexpr int kMonthColumnWidth = 38;

} // namespace

// --- project dates ----------------------------------------------------------------------------

void TMainForm::PRJ_PROJECT_STARTChange(QObject*)
{
    // Change events fired while the form loads its values are ignored.
    if (loading_)
        return;
    // For the two NROS programmes the dates sit in controls suffixed 1 when the form has them;
    // PRJ_PROJECT_START1 and PRJ_PROJECT_END1 then feed PRJ_PROJECT_DURATION1, otherwise the plain
    // names are used.
    const bool nros = Config().IsOPName({ QStringLiteral("OPRLZ-NROS"), QStringLiteral("JPD3-NROS") })
        && FindComponent(QStringLiteral("PRJ_PROJECT_START1"));
    const QString suffix = nros ? QStringLiteral("1") : QString();
    // A missing control, or one that is not an INaxDBValue, yields an invalid QDate.
    auto dateOf = [this](const QString& name) {
        auto* control = dynamic_cast<INaxDBValue*>(FindComponent(name));
        return control ? DateOfValue(control->GetDBValue()) : QDate();
    };
    const std::optional<double> months
        = ProjectDurationMonths(dateOf(QStringLiteral("PRJ_PROJECT_START") + suffix),
            dateOf(QStringLiteral("PRJ_PROJECT_END") + suffix));
    // The duration control is written only when ProjectDurationMonths returns a value; otherwise
    // it keeps what it showed.
    if (months)
        SetEditValue(QStringLiteral("PRJ_PROJECT_DURATION") + suffix, *months);
}

// --- periods ---------------------------------------------------------------------------------

void TMainForm::OpenPeriodDialog(OpenMode mode)
{
    // The commands belong to the page's list; a definition without it has none.
    if (!FindComponent(QStringLiteral("HAR_PERIOD_GRID")))
        return;
    // -1 is the key for a new record; Edit and View need a current PERIOD row and do nothing
    // without one.
    double key = -1;
    if (mode != OpenMode::New) {
        const std::optional<double> current
            = CurrentKey(QStringLiteral("PERIOD"), QStringLiteral("ID_PERIOD"));
        if (!current)
            return;
        key = *current;
    }
    // The active page is refreshed after the dialog closes, whatever the dialog did.
    RunDetailDialog<THAR_PERIOD>(this, key, mode);
    RefreshActivePage();
}

void TMainForm::HAR_PERIOD_NEWClick(QObject*)
{
    OpenPeriodDialog(OpenMode::New);
}

void TMainForm::HAR_PERIOD_EDITClick(QObject*)
{
    OpenPeriodDialog(OpenMode::Edit);
}

void TMainForm::HAR_PERIOD_VIEWClick(QObject*)
{
    OpenPeriodDialog(OpenMode::View);
}

void TMainForm::HAR_PERIOD_DELETEClick(QObject*)
{
    const std::optional<double> key = CurrentKey(QStringLiteral("PERIOD"), QStringLiteral("ID_PERIOD"));
    // Nothing is deleted if the grid is missing, PERIOD has no current row with a key, or the user
    // declines.
    if (!FindComponent(QStringLiteral("HAR_PERIOD_GRID")) || !key || !ConfirmDeleteRecord())
        return;
    // Milestones go with their period in every programme that has them, so none is left
    // pointing at a period that no longer exists.
    for (const char* child : { "PERIOD_ACCEPTABLE_COSTS", "MILESTONE" }) {
        Dataset* table = Table(QLatin1String(child));
        if (!table || !table->FindField(QStringLiteral("ID_PERIOD")))
            continue;
        // Lifting the filter lets DeleteRows reach child rows the page's filter hides; each
        // table's filter is restored when the scope ends at the end of its iteration.
        UnfilteredScope scope(*table);
        DeleteRows(*table, KeyFilter(QStringLiteral("ID_PERIOD"), *key));
    }
    // Child rows go first, then the period row itself, which is found again by its key.
    Dataset& periods = DocumentTable(QStringLiteral("PERIOD"));
    if (periods.Locate(QStringLiteral("ID_PERIOD"), *key))
        periods.Delete();
    RefreshActivePage();
}

void TMainForm::RefreshPeriodCosts(bool updatePeriods)
{
    // Cost rows are marked valid when their cost type belongs to the measure chosen in
    // PRG_MEASURE_NUMBER. The valid values are summed per period, and the sums can be written into
    // PERIOD_COST.
    Dataset* costs = Table(QStringLiteral("PERIOD_ACCEPTABLE_COSTS"));
    // Nothing happens for the programmes in SkipsAcceptableCosts or when the cost table lacks
    // TEMP_VALIDITY.
    if (SkipsAcceptableCosts() || !costs || !costs->FindField(QStringLiteral("TEMP_VALIDITY")))
        return;
    const QVariant measure = ChosenKey(*this, QStringLiteral("PRG_MEASURE_NUMBER"));
    QSet<qint64> costTypes;
    // With no measure chosen the set stays empty, so every cost row is marked invalid below.
    if (measure.isValid()) {
        if (Dataset* types = AppState::Instance().StaticDataList().Find(QStringLiteral("UZN_VYDAJE"))) {
            UnfilteredScope scope(*types);
            Field* id = types->FieldByName(QStringLiteral("ID_UZN_VYDAJE"));
            Field* measureOfType = types->FieldByName(QStringLiteral("ID_OPATRENI"));
            // Collects the UZN_VYDAJE rows whose ID_OPATRENI equals the measure key, over all rows
            // regardless of filter; keys are compared as doubles and stored as qint64.
            for (types->First(); !types->Eof(); types->Next()) {
                if (!measureOfType->IsNull() && measureOfType->AsFloat() == measure.toDouble())
                    costTypes.insert(qint64(id->AsFloat()));
            }
        }
    }

    QHash<qint64, double> sums;
    // No restore scope is used here because ApplyFilter sets a new filter after the loop.
    costs->SetFiltered(false);
    Field* validity = costs->FieldByName(QStringLiteral("TEMP_VALIDITY"));
    Field* type = costs->FieldByName(QStringLiteral("ID_ACCEPTABLE_COSTS"));
    Field* period = costs->FieldByName(QStringLiteral("ID_PERIOD"));
    Field* value = costs->FieldByName(QStringLiteral("ACCEPTABLE_COSTS_VALUE"));
    for (costs->First(); !costs->Eof(); costs->Next()) {
        const bool valid = !type->IsNull() && costTypes.contains(qint64(type->AsFloat()));
        // A row is written only when its stored flag is null or differs from the computed one.
        if (validity->IsNull() || validity->AsBoolean() != valid) {
            costs->Edit();
            validity->SetValue(valid);
            PostOrCancel(*costs);
        }
        // Only valid rows with a period count, and a null value adds 0. Example: valid rows of
        // period 7 with 100 and 250 give sums[7] = 350.
        if (valid && !period->IsNull())
            sums[qint64(period->AsFloat())] += value->IsNull() ? 0 : value->AsFloat();
    }
    // Afterwards the cost table shows only the valid rows.
    ApplyFilter(*costs, QStringLiteral("TEMP_VALIDITY = TRUE"));

    Dataset* periods = Table(QStringLiteral("PERIOD"));
    // Periods are left alone when the caller says so or when no valid cost has a period; a period
    // without valid costs keeps its previous PERIOD_COST.
    if (!updatePeriods || !periods || sums.isEmpty())
        return;
    UnfilteredScope scope(*periods);
    Field* key = periods->FieldByName(QStringLiteral("ID_PERIOD"));
    Field* cost = periods->FieldByName(QStringLiteral("PERIOD_COST"));
    for (periods->First(); !periods->Eof(); periods->Next()) {
        if (key->IsNull() || !sums.contains(qint64(key->AsFloat())))
            continue;
        const double sum = sums.value(qint64(key->AsFloat()));
        // No write when the stored cost already equals the sum.
        if (!cost->IsNull() && cost->AsFloat() == sum)
            continue;
        periods->Edit();
        cost->SetValue(sum);
        PostOrCancel(*periods);
    }
}

// --- permits ---------------------------------------------------------------------------------

void TMainForm::OpenPermitDialog(OpenMode mode)
{
    // Same path as OpenPeriodDialog, on POVOLENI rows and the permit dialog.
    if (!FindComponent(QStringLiteral("POVOLENI_GRID")))
        return;
    double key = -1;
    if (mode != OpenMode::New) {
        const std::optional<double> current
            = CurrentKey(QStringLiteral("POVOLENI"), QStringLiteral("ID_POVOLENI"));
        if (!current)
            return;
        key = *current;
    }
    RunDetailDialog<TNUTNE_POVOLENI>(this, key, mode);
    RefreshActivePage();
}

void TMainForm::NUTNA_POVOLENI_NEWClick(QObject*)
{
    OpenPermitDialog(OpenMode::New);
}

void TMainForm::NUTNA_POVOLENI_EDITClick(QObject*)
{
    OpenPermitDialog(OpenMode::Edit);
}

void TMainForm::NUTNA_POVOLENI_VIEWClick(QObject*)
{
    OpenPermitDialog(OpenMode::View);
}

void TMainForm::NUTNA_POVOLENI_DELETEClick(QObject*)
{
    Dataset* permits = Table(QStringLiteral("POVOLENI"));
    // Deletes only the current POVOLENI row; a missing grid or table, an empty table or a declined
    // confirmation does nothing.
    if (!FindComponent(QStringLiteral("POVOLENI_GRID")) || !permits || permits->IsEmpty()
        || !ConfirmDeleteRecord())
        return;
    permits->Delete();
    RefreshActivePage();
}

// --- key activities --------------------------------------------------------------------------

void TMainForm::OpenKeyActivityDialog(OpenMode mode)
{
    // Same path as OpenPeriodDialog, on KEY_ACTIVITY rows.
    if (!FindComponent(QStringLiteral("KEY_ACTIVITY_GRID")))
        return;
    double key = -1;
    if (mode != OpenMode::New) {
        const std::optional<double> current
            = CurrentKey(QStringLiteral("KEY_ACTIVITY"), QStringLiteral("ID_KEY_ACTIVITY"));
        if (!current)
            return;
        key = *current;
    }
    RunDetailDialog<TKEY_ACTIVITY>(this, key, mode);
    // The timetable is aligned with the activities before the page refresh, so a new or renumbered
    // activity appears in the year grids.
    RefreshKeyActivities();
    RefreshActivePage();
}

void TMainForm::bKEY_ACTIVITY_NewClick(QObject*)
{
    OpenKeyActivityDialog(OpenMode::New);
}

void TMainForm::bKEY_ACTIVITY_EditClick(QObject*)
{
    OpenKeyActivityDialog(OpenMode::Edit);
}

void TMainForm::bKEY_ACTIVITY_ViewClick(QObject*)
{
    OpenKeyActivityDialog(OpenMode::View);
}

void TMainForm::bKEY_ACTIVITY_DeleteClick(QObject*)
{
    const std::optional<double> key
        = CurrentKey(QStringLiteral("KEY_ACTIVITY"), QStringLiteral("ID_KEY_ACTIVITY"));
    if (!key || !FindComponent(QStringLiteral("KEY_ACTIVITY_GRID")))
        return;
    // An activity referenced by any WORKING_PROGRAM row, filtered or not, is not deleted: the
    // error box is shown and the handler stops. The check is skipped when that table lacks
    // ID_KEY_ACTIVITY.
    if (Dataset* programs = Table(QStringLiteral("WORKING_PROGRAM"))) {
        UnfilteredScope scope(*programs);
        if (programs->FindField(QStringLiteral("ID_KEY_ACTIVITY"))
            && programs->Locate(QStringLiteral("ID_KEY_ACTIVITY"), *key)) {
            Prompts::Current().ErrorBox(QStringLiteral("Nelze smazat záznam"),
                QStringLiteral("Nelze smazat aktivitu, protože je již použita na pracovním programu "
                               "některého partnera"));
            return;
        }
    }
    // Confirmation is asked only after the usage check has passed.
    if (!ConfirmDeleteRecord())
        return;
    Dataset& activities = DocumentTable(QStringLiteral("KEY_ACTIVITY"));
    if (activities.Locate(QStringLiteral("ID_KEY_ACTIVITY"), *key))
        activities.Delete();
    // RefreshKeyActivities then drops the deleted activity's timetable rows, as their owner is no
    // longer among the activities.
    RefreshKeyActivities();
    RefreshActivePage();
}

void TMainForm::RefreshKeyActivities()
{
    Dataset* activities = Table(QStringLiteral("KEY_ACTIVITY"));
    Dataset* timetable = Table(QStringLiteral("KEY_ACTIVITY_TIMETABLE"));
    if (!activities)
        return;
    // Activities are ordered by NUM.
    activities->SetIndexFieldNames(QStringLiteral("NUM"));

    QHash<qint64, QVariant> numbers; // activity key -> NUM
    {
        // Collected over all rows, ignoring the filter, so timetable rows of filtered-out
        // activities are kept below.
        UnfilteredScope scope(*activities);
        Field* key = activities->FieldByName(QStringLiteral("ID_KEY_ACTIVITY"));
        Field* number = activities->FieldByName(QStringLiteral("NUM"));
        for (activities->First(); !activities->Eof(); activities->Next()) {
            if (!key->IsNull())
                numbers.insert(qint64(key->AsFloat()), number->Value());
        }
    }
    // tneSum_KEY_ACTIVITY shows TOTAL_COSTS summed over every activity row, with null counting as
    // 0.
    SetEditValue(QStringLiteral("tneSum_KEY_ACTIVITY"), [activities] {
        UnfilteredScope scope(*activities);
        double sum = 0;
        Field* costs = activities->FieldByName(QStringLiteral("TOTAL_COSTS"));
        for (activities->First(); !activities->Eof(); activities->Next())
            sum += costs->IsNull() ? 0 : costs->AsFloat();
        return sum;
    }());
    // Without a timetable table only the sum is updated and no grids are rebuilt.
    if (!timetable)
        return;

    {
        UnfilteredScope scope(*timetable);
        Field* activity = timetable->FieldByName(QStringLiteral("ID_KEY_ACTIVITY"));
        Field* order = timetable->FieldByName(QStringLiteral("TEMP_NUM"));
        QSet<qint64> planned;
        timetable->First();
        // Delete already moves to the following row, so Next is called only for kept rows; calling
        // it after Delete would skip a row.
        while (!timetable->Eof()) {
            // A null owner maps to -1 and is deleted unless an activity has that key.
            const qint64 owner = activity->IsNull() ? -1 : qint64(activity->AsFloat());
            if (!numbers.contains(owner)) {
                timetable->Delete();
                continue;
            }
            planned.insert(owner);
            const QVariant number = numbers.value(owner);
            // TEMP_NUM copies the activity's NUM so RebuildTimetableGrids can sort by it.
            if (order->Value() != number) {
                timetable->Edit();
                order->SetValue(number);
                PostOrCancel(*timetable);
            }
            timetable->Next();
        }
        // Each activity without any timetable row gets kTimetableYears rows, YEAR 1 to 5, every
        // month set to N; an activity that already has rows gets none added.
        for (auto it = numbers.constBegin(); it != numbers.constEnd(); ++it) {
            if (planned.contains(it.key()))
                continue;
            for (int year = 1; year <= kTimetableYears; ++year) {
                // AppendWithNextKey adds the row with its ID_KEY_ACTIVITY_TIMETABLE key; Edit then
                // fills the rest before it is posted.
                AppendWithNextKey(*timetable, QStringLiteral("ID_KEY_ACTIVITY_TIMETABLE"), -1, 0);
                timetable->Edit();
                activity->SetValue(it.key());
                timetable->FieldByName(QStringLiteral("YEAR"))->SetValue(year);
                for (const QString& month : TimetableMonths())
                    timetable->FieldByName(month)->SetValue(QStringLiteral("N"));
                order->SetValue(it.value());
                PostOrCancel(*timetable);
            }
        }
    }
    RebuildTimetableGrids();
}

void TMainForm::RebuildTimetableGrids()
{
    Dataset* timetable = Table(QStringLiteral("KEY_ACTIVITY_TIMETABLE"));
    Dataset* activities = Table(QStringLiteral("KEY_ACTIVITY"));
    if (!timetable || !activities)
        return;
    // While this scope lives, the cell changes made below are ignored by the grids' change
    // handler; the flag clears on every return.
    RebuildScope scope(timetableRebuilding_);
    // The current index order is saved and put back at the end, and the filter comes back when
    // unfiltered is destroyed.
    const QString order = timetable->IndexFieldNames();
    UnfilteredScope unfiltered(*timetable);
    // Sorting by TEMP_NUM, then activity, then YEAR lists each year's rows in activity number
    // order.
    timetable->SetIndexFieldNames(QStringLiteral("TEMP_NUM;ID_KEY_ACTIVITY;YEAR"));
    Field* key = timetable->FieldByName(QStringLiteral("ID_KEY_ACTIVITY_TIMETABLE"));
    Field* activity = timetable->FieldByName(QStringLiteral("ID_KEY_ACTIVITY"));
    Field* year = timetable->FieldByName(QStringLiteral("YEAR"));
    QList<Field*> months;
    for (const QString& month : TimetableMonths())
        months.append(timetable->FieldByName(month));

    // One grid per year; a year whose grid the form lacks is skipped.
    for (int y = 1; y <= kTimetableYears; ++y) {
        auto* grid = Component<TNaxCheckBoxGrid>(QStringLiteral("tcbgKEY_ACTIVITY_TIMETABLE_YEAR%1").arg(y));
        if (!grid)
            continue;
        struct Line {
            QVariant key;
            QString title;
            QList<bool> ticked;
        };
        QList<Line> lines;
        // Each year walks every timetable row and keeps only those of year y.
        for (timetable->First(); !timetable->Eof(); timetable->Next()) {
            if (year->IsNull() || year->AsInteger() != y)
                continue;
            const QVariant owner = activity->Value();
            const QVariant number
                = activities->Lookup(QStringLiteral("ID_KEY_ACTIVITY"), owner, QStringLiteral("NUM"));
            const QString name
                = activities->Lookup(QStringLiteral("ID_KEY_ACTIVITY"), owner, QStringLiteral("NAME"))
                      .toString();
            // Row titles read "NUM. NAME", e.g. "3. Survey"; with no number the title is just the
            // name.
            Line line { key->Value(),
                number.isNull() ? name : number.toString() + QStringLiteral(". ") + name, {} };
            for (Field* month : months)
                line.ticked.append(month->AsString() == QLatin1String("A"));
            lines.append(line);
        }
        // The grid is sized before filling; rows and columns count from 1, so row r + 1 holds
        // lines[r] and carries the timetable key as its row value.
        grid->SetCols(int(months.size()));
        grid->horizontalHeader()->setDefaultSectionSize(kMonthColumnWidth);
        grid->SetRows(int(lines.size()));
        QStringList titles;
        for (int r = 0; r < lines.size(); ++r) {
            const Line& line = lines.at(r);
            titles.append(line.title);
            grid->SetRowValue(r + 1, line.key);
            for (int c = 0; c < line.ticked.size(); ++c)
                grid->SetCellState(
                    c + 1, r + 1, line.ticked.at(c) ? NaxCheck::cbChecked : NaxCheck::cbUnchecked);
        }
        grid->SetRowHead(titles);
        // The grids are read-only when the form is in View mode.
        grid->SetReadOnly(FormMode() == OpenMode::View);
    }
    timetable->SetIndexFieldNames(order);
}

void TMainForm::tcbgKEY_ACTIVITY_TIMETABLE_YEARXChangeCell(QObject* sender)
{
    auto* grid = qobject_cast<TNaxCheckBoxGrid*>(sender);
    Dataset* timetable = Table(QStringLiteral("KEY_ACTIVITY_TIMETABLE"));
    // Ignored during a rebuild and for senders that are not check-box grids.
    if (timetableRebuilding_ || !grid || !timetable)
        return;
    UnfilteredScope scope(*timetable);
    bool changed = false;
    // Every grid row is compared with its timetable row, found by the key stored as its row value,
    // not just the changed cell.
    for (int r = 1; r <= grid->Rows(); ++r) {
        const QVariant key = grid->RowValue(r);
        if (!key.isValid() || !timetable->Locate(QStringLiteral("ID_KEY_ACTIVITY_TIMETABLE"), key))
            continue;
        // Columns beyond the known months are ignored; column c maps to TimetableMonths()[c - 1].
        for (int c = 1; c <= std::min<int>(grid->Cols(), int(TimetableMonths().size())); ++c) {
            const QString flag
                = grid->CellState(c, r) == NaxCheck::cbChecked ? QStringLiteral("A") : QStringLiteral("N");
            Field* month = timetable->FieldByName(TimetableMonths().at(c - 1));
            if (month->AsString() == flag)
                continue;
            // Only months whose A or N value differs are written.
            timetable->Edit();
            month->SetValue(flag);
            PostOrCancel(*timetable);
            changed = true;
        }
    }
    // DataChanged is raised only when at least one month was written.
    if (changed)
        DataChanged(grid);
}

// --- save ------------------------------------------------------------------------------------

void TMainForm::SaveScheduleAndIndicators()
{
    // Programmes with one period keep its dates equal to the project's.
    if (Config().IsOPName({ QStringLiteral("I3A-Slovensko_DF"), QStringLiteral("JPD2-AKCE") })) {
        // The project's start and end go into the current PERIOD row when that table has rows; any
        // std::exception from the lookups or the write is caught and the save goes on.
        try {
            Dataset* periods = Table(QStringLiteral("PERIOD"));
            if (periods && !periods->IsEmpty()) {
                periods->Edit();
                periods->FieldByName(QStringLiteral("PERIOD_START"))
                    ->SetValue(GetDocumentValue(QStringLiteral("PROJECT.PROJECT_START")));
                periods->FieldByName(QStringLiteral("PERIOD_END"))
                    ->SetValue(GetDocumentValue(QStringLiteral("PROJECT.PROJECT_END")));
                PostOrCancel(*periods);
            }
        } catch (const std::exception&) {
            // the period dates are a convenience copy; the check of the schedule reports them
        }
    }
    // In monitoring mode each INDICATOR_VALUE row visible under the current filter gets DATE set
    // to PROJECT.TEMP_MONITOR_DATE.
    if (IsMonitoring(Config())) {
        Dataset* values = Table(QStringLiteral("INDICATOR_VALUE"));
        if (values && values->FindField(QStringLiteral("DATE"))) {
            const QVariant date = GetDocumentValue(QStringLiteral("PROJECT.TEMP_MONITOR_DATE"));
            // The filter text and state are saved before the loop and set again after it.
            const QString filter = values->Filter();
            const bool filtered = values->Filtered();
            Field* stamp = values->FieldByName(QStringLiteral("DATE"));
            for (values->First(); !values->Eof(); values->Next()) {
                values->Edit();
                stamp->SetValue(date);
                PostOrCancel(*values);
            }
            values->SetFilter(filter);
            values->SetFiltered(filtered);
        }
    }
}

} // namespace dotarix
