/*
 * Refreshes the main form's tab pages when the user switches tabs. A tab change calls
 * RefreshActivePage, which blocks re-entry with refreshing_ and finds the current page's step by
 * its object name in the static table in RefreshPage. It runs up to three rounds, so a step that
 * sends the user to another page still gets that page refreshed. Many steps use RefreshGridPage,
 * which re-reads or filters a document table, returns to the row that was current, and enables
 * that grid's buttons from whether a row exists and whether the form is only viewing. The other
 * helpers fill headers, sums, counts and check boxes from the document tables.
 */
#include "content/MainForm.h"

#include "controls/NaxCheckBoxGrid.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeFamilies.h"

#include <QAbstractButton>
#include <QDate>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTabWidget>

#include <functional>

namespace dotarix {

namespace {

// Finds a document table by name in the application state; each caller checks for null before
// using it.
Dataset* Table(const QString& name)
{
    return AppState::Instance().DocumentDataList().Find(name);
}

// Adds up a field over every row and returns 0 when the field is missing. The row that was current
// is kept by a bookmark and restored afterwards, so a grid on the table keeps its selection.
// Example: rows holding 100, null and 50 give 150.
double SumField(Dataset& table, const QString& fieldName)
{
    Field* field = table.FindField(fieldName);
    if (!field)
        return 0;
    double sum = 0;
    // An empty table has no row to mark, so a default bookmark is kept, and the check below never
    // restores it.
    const Bookmark kept = table.IsEmpty() ? Bookmark() : table.GetBookmark();
    for (table.First(); !table.Eof(); table.Next())
        sum += ValueToNumber(field->Value()); // Null counts as 0
    if (!table.IsEmpty() && table.BookmarkValid(kept))
        table.GotoBookmark(kept);
    return sum;
}

} // namespace

// Each tab change refreshes whatever page is now current.
void TMainForm::pcGroupsChange(QObject*)
{
    RefreshActivePage();
}

// Does nothing, so no page change is ever refused.
void TMainForm::pcGroupsChanging(QObject*) { }

void TMainForm::RefreshActivePage()
{
    QTabWidget* pages = PageControl();
    // refreshing_ drops a refresh started while another one runs, such as the tab-change signal
    // fired when a step switches pages; the loop below handles the page it switched to.
    if (refreshing_ || !pages)
        return;
    // The rollback puts refreshing_ back on every way out, exceptions included.
    const QScopedValueRollback<bool> scope(refreshing_, true);
    // A step may send the user to another page (the indicators to the programme page);
    // that page then gets its own refresh, which the guard would otherwise swallow.
    QWidget* refreshed = nullptr;
    // Each round refreshes the current page, and the loop stops once the current page is the one
    // just refreshed. Example: the INDICATORS step switches to PROGRAM_, round two refreshes
    // PROGRAM_, and round three finds PROGRAM_ again and stops. Three rounds bound a chain of page
    // switches.
    for (int round = 0; round < 3; ++round) {
        QWidget* page = pages->currentWidget();
        if (!page || page == refreshed)
            break;
        refreshed = page;
        RefreshPage(page->objectName());
    }
}

// Matches the page's object name to its step, ignoring case; a name not in the table does nothing.
// The table is built on the first call, and its lambdas take the form as an argument instead of
// capturing it.
void TMainForm::RefreshPage(const QString& page)
{
    using Step = std::function<void(TMainForm&)>;
    static const QHash<QString, Step> steps = {
        { QStringLiteral("tsKEY_ACTIVITY_TIMETABLE"),
            [](TMainForm& f) {
                f.RebuildTimetableGrids();
                f.RefreshTimetableHeaders();
            } },
        { QStringLiteral("PROGRAM_"), [](TMainForm& f) { f.RefreshMeasureDependents(); } },
        { QStringLiteral("MULTIPLICATIVE_EFFECTS"),
            [](TMainForm& f) {
                // Runs the control's change handler with the control as sender, as though the user
                // had just changed it.
                f.tmePRJ_DSC_EXCL_INTEGRATIONChange(
                    f.FindComponent(QStringLiteral("tmePRJ_DSC_EXCL_INTEGRATION")));
            } },
        { QStringLiteral("tsCROSS_BORDER"),
            [](TMainForm& f) {
                f.tdblcOTHER_COUNTRY_RELATIONChange(
                    f.FindComponent(QStringLiteral("tdblcOTHER_COUNTRY_RELATION")));
            } },
        { QStringLiteral("PROJECT"),
            [](TMainForm& f) {
                // This grid is refreshed only when the configuration matches the programme named
                // here.
                if (IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Sasko")))
                    f.RefreshGridPage(QStringLiteral("PROJECT_LEG_PODKLADY"),
                        QStringLiteral("ID_LEG_PODKLADU"), QString(), QStringLiteral("bLEG_PODKLADY"));
            } },
        { QStringLiteral("PROJECT_DESCRIPTION"),
            [](TMainForm& f) {
                f.SetEnabledControl(QStringLiteral("bDSC_ACTIVITIES"), true);
                f.SetEnabledControl(QStringLiteral("bDSC_GOAL_GROUPS"), true);
            } },
        { QStringLiteral("PROJECT_DESCRIPTION_2"),
            [](TMainForm& f) {
                Dataset* aims = Table(QStringLiteral("ACTIVITY_AIM"));
                // The grid's filter uses TEMP_VALIDITY, so the refresh is skipped when the aims
                // table is missing or lacks that field.
                if (IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Slovensko")) && aims
                    && aims->FindField(QStringLiteral("TEMP_VALIDITY")))
                    f.RefreshGridPage(QStringLiteral("ACTIVITY_AIM"), QStringLiteral("ID_ACTIVITY_AIM"),
                        QStringLiteral("TEMP_VALIDITY = TRUE"), QStringLiteral("bACTIVITY_AIM_"));
            } },
        { QStringLiteral("PROJECT_2"), [](TMainForm& f) { f.RefreshMicroregions(); } },
        { QStringLiteral("PARTNERS"), [](TMainForm& f) { f.RefreshPartners(); } },
        { QStringLiteral("APPENDIXES"), [](TMainForm& f) { f.RefreshAppendixes(); } },
        { QStringLiteral("APPLICANT"), [](TMainForm& f) { f.RefreshApplicant(); } },
        { QStringLiteral("APPLICANT_PERSONS"), [](TMainForm& f) { f.RefreshApplicant(); } },
        { QStringLiteral("APPLICANT_2"),
            [](TMainForm& f) { f.eCURRENCYExit(f.FindComponent(QStringLiteral("eCURRENCY"))); } },
        { QStringLiteral("INDICATORS"),
            [](TMainForm& f) {
                // In monitoring with the AutoGenUka validation on, indicators need the priority,
                // the measure and the sub-measure first. Any of them that is marked required and
                // still empty shows a notice naming the programme tab, switches to that tab, and
                // skips the indicator refresh.
                if (IsMonitoring(Config()) && Config().IsValidationOn(QStringLiteral("AutoGenUka"))) {
                    for (const char* name :
                        { "PRG_PRIORITY_NUMBER", "PRG_MEASURE_NUMBER", "PRG_SUB_MEASURE_NUMBER" }) {
                        QObject* control = f.FindComponent(QLatin1String(name));
                        // Only controls with a true RequiredField property count, and their text
                        // decides whether they are filled.
                        if (control && control->property("RequiredField").toBool()
                            && f.ControlText(QLatin1String(name)).isEmpty()) {
                            auto* program
                                = qobject_cast<QWidget*>(f.FindComponent(QStringLiteral("PROGRAM_")));
                            QTabWidget* pages = f.PageControl();
                            // The caption stays empty when the programme page or the page control
                            // cannot be found.
                            const QString caption
                                = program && pages ? pages->tabText(pages->indexOf(program)) : QString();
                            Prompts::Current().Information(QStringLiteral("Upozornění"),
                                QStringLiteral("Nejprve prosím vyplňte všechny povinné položky na záložce ")
                                    + caption);
                            if (program && pages)
                                pages->setCurrentWidget(program);
                            // Leaves the step, so RefreshIndicators does not run.
                            return;
                        }
                    }
                }
                f.RefreshIndicators();
            } },
        { QStringLiteral("HARMONOGRAM"), [](TMainForm& f) { f.RefreshSchedule(); } },
        { QStringLiteral("ECONOMIC_DATA"), [](TMainForm& f) { f.RefreshEconomicData(); } },
        { QStringLiteral("PUBLIC_PROCUREMENT"),
            [](TMainForm& f) {
                f.RefreshGridPage(QStringLiteral("COMPETITION"), QStringLiteral("ID_COMPETITION"), QString(),
                    QStringLiteral("bCOMPETITION_"));
                f.RefreshPublicProcurement();
            } },
        { QStringLiteral("tsKEY_ACTIVITYS"),
            [](TMainForm& f) {
                f.RefreshKeyActivities();
                f.RefreshGridPage(QStringLiteral("KEY_ACTIVITY"), QStringLiteral("ID_KEY_ACTIVITY"),
                    QString(), QStringLiteral("bKEY_ACTIVITY_"));
            } },
        { QStringLiteral("tsCOSTS"), [](TMainForm& f) { f.RefreshBudget(); } },
        { QStringLiteral("FINANCIAL_FUNDS"), [](TMainForm& f) { f.RefreshFinancialFunds(); } },
        { QStringLiteral("tsZdrojeFinancovani2"), [](TMainForm& f) { f.TakeFinancing2Bases(); } },
        { QStringLiteral("tsACTION"),
            [](TMainForm& f) {
                f.RefreshGridPage(QStringLiteral("ACTION"), QStringLiteral("ID_ACTION"), QString(),
                    QStringLiteral("bACTION_"));
            } },
        { QStringLiteral("tsInfoRP"), [](TMainForm& f) { f.CommitToDocument(); } },
        { QStringLiteral("CHARACTERISTIC"),
            [](TMainForm& f) {
                // The typed values go into the tables first, so the grid refresh below works on
                // current data.
                f.CommitToDocument();
                if (auto* group
                    = qobject_cast<QWidget*>(f.FindComponent(QStringLiteral("REALIZATION_GROUP"))))
                    group->setVisible(true);
                f.RefreshGridPage(QStringLiteral("REALIZATION_GROUP"), QStringLiteral("ID_REALIZATION_GROUP"),
                    QString(), QStringLiteral("bZAPOJENI_"));
            } },
        { QStringLiteral("OTHER_APPLICATIONS"), [](TMainForm& f) { f.RefreshOtherApplications(); } },
        { QStringLiteral("LOCAL_INITIATIVES"),
            [](TMainForm& f) {
                auto* page = qobject_cast<QWidget*>(f.FindComponent(QStringLiteral("LOCAL_INITIATIVES")));
                if (!page)
                    return;
                // The panels may have been drawn over by the page's own controls; panels
                // first, then their labels on top.
                const QList<QFrame*> panels = page->findChildren<QFrame*>(Qt::FindDirectChildrenOnly);
                // QLabel derives from QFrame, so the list also holds labels. They are skipped here
                // and raised in the next loop, which leaves them above the visible panels.
                for (QFrame* panel : panels) {
                    if (!panel->isHidden() && !qobject_cast<QLabel*>(panel))
                        panel->raise();
                }
                for (QLabel* label : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
                    label->raise();
            } },
        { QStringLiteral("tsMANAGER"), [](TMainForm& f) { f.RefreshManagers(); } },
    };
    // A linear scan is used because the keys are compared without case; the first match runs and
    // ends the search.
    for (auto it = steps.constBegin(); it != steps.constEnd(); ++it) {
        if (it.key().compare(page, Qt::CaseInsensitive) == 0) {
            it.value()(*this);
            return;
        }
    }
}

// Re-reads a table, or filters it when filter is not null, and tries to return to the row that was
// current. Then every button whose name starts with buttonPrefix (ignoring case) gets its state
// from the rest of its name. A missing table counts as having no row.
void TMainForm::RefreshGridPage(
    const QString& tableName, const QString& keyField, const QString& filter, const QString& buttonPrefix)
{
    bool hasRow = false;
    if (Dataset* table = Table(tableName)) {
        Field* key = table->FindField(keyField);
        // The current key is read before the refresh moves the cursor. It is not read when the
        // table is empty or has no such key field.
        const QVariant current = key && !table->IsEmpty() ? key->Value() : QVariant();
        // Only a null string means no filter. An empty but non-null string still goes to
        // ApplyFilter.
        if (!filter.isNull())
            ApplyFilter(*table, filter);
        else
            table->Refresh();
        if (current.isValid() && !current.isNull())
            table->Locate(keyField, current);
        // Whether a row exists is judged after the filter or refresh.
        hasRow = !table->IsEmpty();
    }
    const bool viewing = FormMode() == OpenMode::View;
    // The lower-cased rest of the name picks the role. Example: prefix bCOMPETITION_ and button
    // bCOMPETITION_Edit give "edit", enabled only with a row and outside view mode. "view" is
    // tested first, so a name holding both view and edit counts as view. Buttons matching none of
    // these keywords are left as they are.
    for (QObject* component : Components()) {
        auto* button = qobject_cast<QAbstractButton*>(component);
        if (!button || !button->objectName().startsWith(buttonPrefix, Qt::CaseInsensitive))
            continue;
        const QString name = button->objectName().mid(buttonPrefix.size()).toLower();
        if (name.contains(QLatin1String("view")))
            button->setEnabled(hasRow);
        else if (name.contains(QLatin1String("edit")) || name.contains(QLatin1String("delete")))
            button->setEnabled(hasRow && !viewing);
        else if (name.contains(QLatin1String("new")) || name.contains(QLatin1String("add")))
            button->setEnabled(!viewing);
    }
}

// Sets the first column header of up to five yearly timetable grids to the year number. When a
// project start date is known, the calendar year is added in brackets.
void TMainForm::RefreshTimetableHeaders()
{
    // The two NROS programmes keep their start date in PRJ_PROJECT_START1.
    const bool nros = Config().IsOPName({ QStringLiteral("OPRLZ-NROS"), QStringLiteral("JPD3-NROS") });
    const QString startName
        = nros ? QStringLiteral("PRJ_PROJECT_START1") : QStringLiteral("PRJ_PROJECT_START");
    QObject* start = FindComponent(startName);
    // A definition without the programme's own start edit shows the project start.
    if (!start)
        start = FindComponent(QStringLiteral("PRJ_PROJECT_START"));
    // A missing control or a null value leaves year at 0, so the headers get no calendar year.
    const QVariant value = start ? start->property("DBValue") : QVariant();
    int year = 0;
    if (value.isValid() && !value.isNull()) {
        // A date or date-time value is used as it is. Any other value is taken as days counted
        // from 1899-12-30, with the fraction cut off, so 45292 becomes 2024-01-01.
        const QDate date = value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime
            ? value.toDate()
            : QDate(1899, 12, 30).addDays(qint64(value.toDouble()));
        if (date.isValid())
            year = date.year();
    }
    for (int i = 1; i <= 5; ++i) {
        auto* grid = Component<TNaxCheckBoxGrid>(QStringLiteral("tcbgKEY_ACTIVITY_TIMETABLE_YEAR%1").arg(i));
        if (!grid)
            continue;
        QString header = QStringLiteral("Klíčová aktivita / %1. rok").arg(i);
        // Example: a start in 2024 gives the third grid the suffix " (2026)".
        if (year != 0)
            header += QStringLiteral(" (%1)").arg(year + i - 1);
        // Only the first header is replaced and the others are kept. A grid with no headers gets
        // this one as its only header.
        QStringList heads = grid->ColHead();
        if (heads.isEmpty())
            heads.append(header);
        else
            heads[0] = header;
        grid->SetColHead(heads);
    }
}

void TMainForm::RefreshSchedule()
{
    if (Dataset* periods = Table(QStringLiteral("PERIOD"))) {
        // The sums are written before the grid refresh. SumField leaves the period table on its
        // current row.
        SetEditValue(QStringLiteral("tnePeriodCostSUM"), SumField(*periods, QStringLiteral("PERIOD_COST")));
        SetEditValue(QStringLiteral("tnePeriodDisclaimedSUM"),
            SumField(*periods, QStringLiteral("PERIOD_DISCLAIMED")));
    }
    // These two prefixes have no leading "b", so they match every button whose name starts with
    // the table name.
    RefreshGridPage(
        QStringLiteral("PERIOD"), QStringLiteral("ID_PERIOD"), QString(), QStringLiteral("PERIOD"));
    RefreshGridPage(
        QStringLiteral("POVOLENI"), QStringLiteral("ID_POVOLENI"), QString(), QStringLiteral("POVOLENI"));
}

void TMainForm::RefreshPartners()
{
    // Only subjects with application type 2 are listed as partners.
    RefreshGridPage(QStringLiteral("SUBJECT"), QStringLiteral("ID_SUBJECT"),
        QStringLiteral("ID_APPLICATION_TYPE = 2"), QStringLiteral("PARTNER"));
    ShowPartnerList();
    if (auto* count = Component<QLabel>(QStringLiteral("lSubjCount"))) {
        Dataset* subjects = Table(QStringLiteral("SUBJECT"));
        // The label shows 0 when the SUBJECT table is missing.
        count->setText(QString::number(subjects ? subjects->RecordCount() : 0));
    }
}

void TMainForm::RefreshFinancialFunds()
{
    // JPD2-AKCE types its eligible costs and splits them by fixed shares.
    if (Config().IsOPName({ QStringLiteral("JPD2-AKCE") }) && FormMode() != OpenMode::View)
        SetReadOnlyControl(QStringLiteral("FIF_ELIGIBLE_COSTS"), false);
    // For this programme, the co-financing sum goes into the with-VAT field when the VAT box is
    // checked and into the without-VAT field otherwise, and the other field gets 0. Example:
    // checked with 1000 gives WITH 1000 and WITHOUT 0. Outside view mode, the field that was
    // filled is disabled and the other is enabled.
    if (Config().IsOPName({ QStringLiteral("I3A-Rakousko") })) {
        const bool withVat = IsChecked(QStringLiteral("tchbPROJECT_COSTS_VAT"));
        const double cofinancing = EditValue(QStringLiteral("FIF_COFINANCIAL_COSTS"));
        SetEditValue(QStringLiteral("FIF_TOTAL_WITH"), withVat ? cofinancing : 0);
        SetEditValue(QStringLiteral("FIF_TOTAL_WITHOUT"), withVat ? 0 : cofinancing);
        if (FormMode() != OpenMode::View) {
            SetEnabledControl(QStringLiteral("FIF_TOTAL_WITH"), !withVat);
            SetEnabledControl(QStringLiteral("FIF_TOTAL_WITHOUT"), withVat);
        }
    } else if (Config().IsOPName({ QStringLiteral("I3A-Rakousko_DF") })) {
        // The _DF variant always copies the sum into the with-VAT field.
        SetEditValue(QStringLiteral("FIF_TOTAL_WITH"), EditValue(QStringLiteral("FIF_COFINANCIAL_COSTS")));
    }
}

void TMainForm::RefreshOtherApplications()
{
    RefreshGridPage(QStringLiteral("APPLICATION"), QStringLiteral("ID_APPLICATION"), QString(),
        QStringLiteral("bZadosti"));
    RefreshGridPage(QStringLiteral("OTHER_PROJECT"), QStringLiteral("ID_OTHER_PROJECT"), QString(),
        QStringLiteral("bDALSI_PROJEKTY_"));
    // Only the OPRLZ/JPD3 family marks, in two check boxes, whether each table has any rows.
    if (!IsOprlzJpd3Family(Config()))
        return;
    Dataset* applications = Table(QStringLiteral("APPLICATION"));
    Dataset* others = Table(QStringLiteral("OTHER_PROJECT"));
    SetChecked(QStringLiteral("OTA_APPLICATIONS"), applications && !applications->IsEmpty());
    SetChecked(QStringLiteral("OTA_OTHER_EXISTS"), others && !others->IsEmpty());
}

// Writes the bound controls into the tables through SaveData, then puts back the modified flag it
// had before the write.
void TMainForm::CommitToDocument()
{
    // The bound controls go into the tables, but the document stays unsaved: only a save
    // of the file may clear the form's modified state.
    const bool modified = Modified();
    TDotarixForm::SaveData();
    SetModified(modified);
}

} // namespace dotarix
