/*
 * Tests the schedule rules directly and through the bundled application forms. These cover project
 * duration in months, the span of ticked timetable months, the assignment filter text, the period,
 * cost, milestone, permit and key activity dialogs, and the layout of every schedule dialog.
 * Dialog tests register a handler with WhenModal before the click that opens the dialog; the
 * handler fills the dialog and then confirms or cancels it, and nested dialogs register their own
 * handlers the same way. Prompts are answered from a queue filled in advance, in the order they
 * are raised.
 */
#include "ScheduleTestSupport.h"

#include "content/ScheduleDialogs.h"
#include "content/ScheduleRules.h"
#include "controls/Nax2DateEdit.h"
#include "controls/NaxCheckBoxGrid.h"
#include "controls/NaxEdit.h"
#include "controls/NaxMemo.h"
#include "controls/NaxNumEdit.h"
#include "forms/ChildRecords.h"
#include "forms/FormClasses.h"
#include "support/LayoutCheck.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>

namespace dotarix::test {
namespace {

TEST(ScheduleRules, DurationInMonths)
{
    struct Case {
        QDate start;
        QDate end;
        std::optional<double> months;
    };
    // Whole months count first and the rest is counted in days over a month length: 15 March 2006
    // to 15 September 2007 is exactly 18, and 1 to 31 January is 30 of 31 days. An end on or
    // before the start, or an invalid date, gives no value.
    const Case cases[] = {
        { QDate(2006, 3, 15), QDate(2007, 9, 15), 18.0 },
        { QDate(2020, 1, 1), QDate(2020, 1, 31), 30.0 / 31.0 },
        // Days are measured against the mean length of both months (29 and 31 days).
        { QDate(2024, 2, 10), QDate(2024, 3, 25), 1.0 + 15.0 / 30.0 },
        { QDate(2020, 5, 31), QDate(2020, 6, 1), 1.0 - 30.0 / 30.5 },
        { QDate(2020, 5, 1), QDate(2020, 5, 1), std::nullopt },
        { QDate(2021, 5, 1), QDate(2020, 5, 1), std::nullopt },
        { QDate(), QDate(2020, 5, 1), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            c.start.toString(Qt::ISODate).toStdString() + " " + c.end.toString(Qt::ISODate).toStdString());
        const std::optional<double> months = ProjectDurationMonths(c.start, c.end);
        ASSERT_EQ(months.has_value(), c.months.has_value());
        if (months) {
            // The fractional cases are compared within 1e-9, because the division leaves rounding.
            EXPECT_NEAR(*months, *c.months, 1e-9);
        }
    }
}

TEST(ScheduleRules, TimetableSpanAgainstTheProjectDates)
{
    // A timetable table as the tests expect it: a YEAR number and one one-character field per
    // month name, holding A for a ticked month and N for an unticked one.
    Dataset timetable;
    timetable.FieldDefs().Add(QStringLiteral("YEAR"), FieldType::Integer);
    for (const QString& month : TimetableMonths())
        timetable.FieldDefs().Add(month, FieldType::String, 1);
    timetable.CreateDataSet();
    // With no rows there is no ticked month, so the span is empty.
    EXPECT_TRUE(TickedTimetableSpan(timetable).Empty());
    auto row = [&timetable](int year, const QString& ticked) {
        QVariantList values { year };
        for (const QString& month : TimetableMonths())
            values.append(month == ticked ? QStringLiteral("A") : QStringLiteral("N"));
        timetable.AppendRecord(values);
    };
    // The rows are added out of order and one row has no month ticked. The span still comes out as
    // April of year 1 for the earliest tick and December of year 2 for the latest, and the all-N
    // row adds nothing.
    row(2, QStringLiteral("XII"));
    row(1, QStringLiteral("IV"));
    row(1, QString());
    const TimetableSpan span = TickedTimetableSpan(timetable);
    EXPECT_EQ(span.firstYear, 1);
    EXPECT_EQ(span.firstMonth, 4);
    EXPECT_EQ(span.lastYear, 2);
    EXPECT_EQ(span.lastMonth, 12);
    // Year 1 is the start's calendar year: April 2006 ... December 2007.
    EXPECT_TRUE(TimetableStartFits(QDate(2006, 4, 30), span));
    // The start must fall no later than the first ticked month: 30 April 2006 fits, but 1 May 2006
    // does not.
    EXPECT_FALSE(TimetableStartFits(QDate(2006, 5, 1), span));
    EXPECT_TRUE(TimetableEndFits(QDate(2006, 4, 1), QDate(2007, 12, 1), span));
    // The end must reach the last ticked month, counted from the start's year: 1 December 2007
    // fits, but 30 November 2007 does not.
    EXPECT_FALSE(TimetableEndFits(QDate(2006, 4, 1), QDate(2007, 11, 30), span));
}

TEST(ScheduleRules, AssignmentFilterWritesKeysAsShortNumbers)
{
    // Keys are written without decimals, so 2.0 gives 2, and a null third key drops its OR clause.
    // The texts are compared character for character, spacing included.
    EXPECT_EQ(AssignmentFilter(2, 21, 211),
        QStringLiteral("((ID_PRIORITA = 2) OR (ID_OPATRENI = 21)  OR (ID_PODOPATRENI = 211))"));
    EXPECT_EQ(AssignmentFilter(2.0, 21.0, QVariant()),
        QStringLiteral("((ID_PRIORITA = 2) OR (ID_OPATRENI = 21) )"));
}

// Finds a numeric edit by name in a dialog that is a TDotarixForm.
TNaxNumEdit* Number(QWidget* dialog, const char* name)
{
    return static_cast<TDotarixForm*>(dialog)->Component<TNaxNumEdit>(QLatin1String(name));
}

// Sets the date of the named date edit in a dialog.
void SetDate(QWidget* dialog, const char* name, const QDate& date)
{
    static_cast<TDotarixForm*>(dialog)->Component<TNax2DateEdit>(QLatin1String(name))->SetDate(date);
}

// Fills and confirms the period dialog that opens next.
void EnterPeriod(const QString& name, const QDate& start, const QDate& end)
{
    // This only registers the handler, which runs when the next modal dialog opens, so it must be
    // called before the click that opens the period dialog.
    WhenModal([=](QWidget* dialog) {
        // If a different dialog opens here, the test fails before the cast below.
        ASSERT_NE(qobject_cast<THAR_PERIOD*>(dialog), nullptr);
        auto* form = static_cast<THAR_PERIOD*>(dialog);
        form->Component<TNaxEdit>(QStringLiteral("HAR_PERIOD_NAME"))->setText(name);
        SetDate(dialog, "HAR_PERIOD_START", start);
        SetDate(dialog, "HAR_PERIOD_END", end);
        form->bOK->click();
    });
}

TEST(SchedulePeriods, NewPeriodsAreNumberedByProgramme)
{
    struct Case {
        const char* code;
        int first;
    };
    // The first period is numbered 1 in SROP and JPD2 and 0 in both I3A-Polsko codes; the second
    // is always one more.
    for (const Case c :
        { Case { "SROP", 1 }, Case { "I3A-Polsko", 0 }, Case { "I3A-Polsko_DF", 0 }, Case { "JPD2", 1 } }) {
        SCOPED_TRACE(c.code);
        BundledFormFixture fixture { QLatin1String(c.code) };
        fixture.Build();
        fixture.ShowPage(QStringLiteral("HARMONOGRAM"));
        EnterPeriod(QStringLiteral("První"), QDate(2007, 1, 1), QDate(2007, 6, 30));
        // Opens the dialog that the handler registered just before fills and confirms.
        fixture.Click(QStringLiteral("PERIOD_NEW"));
        EnterPeriod(QStringLiteral("Druhá"), QDate(2007, 7, 1), QDate(2007, 12, 31));
        fixture.Click(QStringLiteral("PERIOD_NEW"));
        Dataset& periods = fixture.Table(QStringLiteral("PERIOD"));
        ASSERT_EQ(periods.RecordCount(), 2);
        // The two periods are found by their keys 1001 and 1002, in the order they were entered.
        EXPECT_EQ(periods.Lookup(QStringLiteral("ID_PERIOD"), 1001, QStringLiteral("PERIOD_NUMBER")).toInt(),
            c.first);
        EXPECT_EQ(periods.Lookup(QStringLiteral("ID_PERIOD"), 1002, QStringLiteral("PERIOD_NUMBER")).toInt(),
            c.first + 1);
        EXPECT_EQ(periods.Lookup(QStringLiteral("ID_PERIOD"), 1002, QStringLiteral("PERIOD_NAME")).toString(),
            QStringLiteral("Druhá"));
        // Numbering raises no prompt, and once periods exist the edit button is enabled.
        EXPECT_TRUE(fixture.prompts.Calls().isEmpty());
        EXPECT_TRUE(fixture.form->Component<QPushButton>(QStringLiteral("PERIOD_EDIT"))->isEnabled());
    }
}

TEST(SchedulePeriods, EndBeforeStartCannotBeConfirmed)
{
    BundledFormFixture fixture(QStringLiteral("SROP"));
    fixture.Build();
    fixture.ShowPage(QStringLiteral("HARMONOGRAM"));
    WhenModal([&fixture](QWidget* dialog) {
        auto* form = static_cast<THAR_PERIOD*>(dialog);
        // The end is set one day before the start.
        SetDate(dialog, "HAR_PERIOD_START", QDate(2007, 6, 1));
        SetDate(dialog, "HAR_PERIOD_END", QDate(2007, 5, 31));
        // Ok answers the refusal raised by the OK button, and the dialog must stay open.
        fixture.prompts.AnswerButton(PromptButton::Ok);
        form->bOK->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(fixture.prompts.LastCall().caption, QStringLiteral("Nesprávně vyplněné pole"));
        EXPECT_EQ(fixture.prompts.LastCall().text,
            QStringLiteral("Datum zahájení etapy musí být starší než datum ukončení etapy!"));
        QWidget* start = form->Component<QWidget>(QStringLiteral("HAR_PERIOD_START"));
        // The focus goes to the start date edit or to a widget inside it.
        EXPECT_TRUE(start == form->focusWidget() || start->isAncestorOf(form->focusWidget()));
        // Nor saved on the way out: "Ano" to saving the changes meets the same refusal.
        fixture.prompts.Clear();
        // Cancelling asks whether to save. Yes leads to the same date check, whose refusal takes
        // the Ok, and the dialog stays open.
        fixture.prompts.AnswerButton(PromptButton::Yes).AnswerButton(PromptButton::Ok);
        form->bCancel->click();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(fixture.prompts.LastCall().text,
            QStringLiteral("Datum zahájení etapy musí být starší než datum ukončení etapy!"));
        // No discards the changes and closes the dialog, so no period is added.
        fixture.prompts.AnswerButton(PromptButton::No);
        form->bCancel->click();
    });
    fixture.Click(QStringLiteral("PERIOD_NEW"));
    EXPECT_EQ(fixture.AllRows(QStringLiteral("PERIOD")), 0);
}

// Adds one acceptable cost of the first cost type of the measure inside the open period
// dialog.
void AddAcceptableCost(THAR_PERIOD* period, double value)
{
    // Registered inside the open period dialog for the cost dialog that its NEW button opens at
    // the end of this helper.
    WhenModal([value](QWidget* dialog) {
        auto* cost = qobject_cast<THAR_PERIOD_ACCEPTABLE_COSTS*>(dialog);
        ASSERT_NE(cost, nullptr) << dialog->metaObject()->className();
        // Key 401101 must be among the cost types offered after the caller's programme choice.
        cost->Component<TNaxDBLookupComboBox>(QStringLiteral("tdblcACCEPTABLE_COSTS"))->SetKeyValue(401101);
        Number(dialog, "tneACCEPTABLE_COSTS_VALUE")->SetValue(value);
        cost->bOK->click();
    });
    period->Component<QPushButton>(QStringLiteral("HAR_PERIOD_ACCEPTABLE_COSTS_NEW"))->click();
}

TEST(SchedulePeriods, AcceptableCostsSumIntoThePeriodAndFollowACancelledDialog)
{
    BundledFormFixture fixture(QStringLiteral("SROP"));
    fixture.Build();
    // This programme choice is the one under which the helper's cost key is offered.
    fixture.ChooseProgramme(401, 4011);
    fixture.ShowPage(QStringLiteral("HARMONOGRAM"));

    // A new period cancelled takes its acceptable costs along.
    WhenModal([&fixture](QWidget* dialog) {
        auto* period = static_cast<THAR_PERIOD*>(dialog);
        // Costs can be added as soon as a new period is open.
        EXPECT_TRUE(
            period->Component<QPushButton>(QStringLiteral("HAR_PERIOD_ACCEPTABLE_COSTS_NEW"))->isEnabled());
        AddAcceptableCost(period, 1000);
        // The period's cost follows the added cost while the dialog is still open.
        EXPECT_EQ(Number(dialog, "HAR_PERIOD_COST")->Value(), 1000);
        // Answering No to saving on cancel drops both the new period and the cost added under it.
        fixture.prompts.AnswerButton(PromptButton::No);
        period->bCancel->click();
    });
    fixture.Click(QStringLiteral("PERIOD_NEW"));
    EXPECT_EQ(fixture.AllRows(QStringLiteral("PERIOD_ACCEPTABLE_COSTS")), 0);

    // Saved: the costs belong to the period, their sum is its eligible cost and the budget.
    WhenModal([](QWidget* dialog) {
        auto* period = static_cast<THAR_PERIOD*>(dialog);
        SetDate(dialog, "HAR_PERIOD_START", QDate(2007, 1, 1));
        SetDate(dialog, "HAR_PERIOD_END", QDate(2007, 12, 31));
        AddAcceptableCost(period, 1000);
        AddAcceptableCost(period, 250.5);
        Number(dialog, "HAR_PERIOD_DISLAIMED")->SetValue(100);
        // The budget is the cost sum plus the disclaimed amount: 1000 + 250.5 + 100 = 1350.5.
        EXPECT_EQ(Number(dialog, "HAR_PERIOD_BUDGET")->Value(), 1350.5);
        period->bOK->click();
    });
    fixture.Click(QStringLiteral("PERIOD_NEW"));
    Dataset& costs = fixture.Table(QStringLiteral("PERIOD_ACCEPTABLE_COSTS"));
    EXPECT_EQ(fixture.AllRows(QStringLiteral("PERIOD_ACCEPTABLE_COSTS")), 2);
    // Cost 1002, the second one added, points to period 1001, the period that was saved.
    EXPECT_EQ(
        costs.Lookup(QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"), 1002, QStringLiteral("ID_PERIOD")).toInt(),
        1001);
    Dataset& periods = fixture.Table(QStringLiteral("PERIOD"));
    EXPECT_EQ(
        periods.Lookup(QStringLiteral("ID_PERIOD"), 1001, QStringLiteral("PERIOD_COST")).toDouble(), 1250.5);
    EXPECT_EQ(fixture.form->EditValue(QStringLiteral("tnePeriodCostSUM")), 1250.5);
    EXPECT_EQ(fixture.form->EditValue(QStringLiteral("tnePeriodDisclaimedSUM")), 100);

    // An edit that deletes a cost and is then cancelled brings the cost back.
    WhenModal([&fixture](QWidget* dialog) {
        auto* period = static_cast<THAR_PERIOD*>(dialog);
        // Yes confirms the delete; inside the dialog the filtered table then shows a single cost.
        fixture.prompts.AnswerButton(PromptButton::Yes);
        period->Component<QPushButton>(QStringLiteral("HAR_PERIOD_ACCEPTABLE_COSTS_DELETE"))->click();
        EXPECT_EQ(fixture.Table(QStringLiteral("PERIOD_ACCEPTABLE_COSTS")).RecordCount(), 1);
        // Answering No to saving on cancel undoes the delete.
        fixture.prompts.AnswerButton(PromptButton::No);
        period->bCancel->click();
    });
    fixture.Click(QStringLiteral("PERIOD_EDIT"));
    // With the filter off, every cost row is counted, not only those of the current period.
    costs.SetFiltered(false);
    ASSERT_EQ(costs.RecordCount(), 2);
    for (costs.First(); !costs.Eof(); costs.Next())
        EXPECT_EQ(costs.FieldByName(QStringLiteral("ID_PERIOD"))->AsInteger(), 1001);

    // The measure cleared: no cost is valid and the period keeps its sum.
    fixture.Choose(QStringLiteral("PRG_MEASURE_NUMBER"), QVariant());
    fixture.form->RefreshPeriodCosts(true);
    EXPECT_EQ(costs.RecordCount(), 0);
    EXPECT_EQ(
        periods.Lookup(QStringLiteral("ID_PERIOD"), 1001, QStringLiteral("PERIOD_COST")).toDouble(), 1250.5);
    // Another measure's cost types leave them invalid; the first measure again shows them.
    fixture.Choose(QStringLiteral("PRG_MEASURE_NUMBER"), 4021);
    // Measure 4021's cost types do not include the stored ones, so those costs stay hidden.
    fixture.form->RefreshPeriodCosts(true);
    EXPECT_EQ(costs.RecordCount(), 0);
    fixture.Choose(QStringLiteral("PRG_MEASURE_NUMBER"), 4011);
    costs.SetFiltered(false);
    costs.Locate(QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"), 1001);
    // Cost 1001 is raised from 1000 to 2000 with the filter off, so the refresh must recompute the
    // period cost: 2000 + 250.5 = 2250.5.
    costs.Edit();
    costs.FieldByName(QStringLiteral("ACCEPTABLE_COSTS_VALUE"))->SetValue(2000);
    costs.Post();
    fixture.form->RefreshPeriodCosts(true);
    EXPECT_EQ(costs.RecordCount(), 2);
    EXPECT_EQ(
        periods.Lookup(QStringLiteral("ID_PERIOD"), 1001, QStringLiteral("PERIOD_COST")).toDouble(), 2250.5);
}

TEST(SchedulePeriods, MilestonesFollowTheirPeriodInEveryProgrammeThatHasThem)
{
    // Each of these four programmes shows the milestone box in the period dialog.
    for (const char* code : { "I3A-Rakousko", "I3A-Rakousko_DF", "I3A-Slovensko", "I3A-Slovensko_DF" }) {
        SCOPED_TRACE(code);
        BundledFormFixture fixture { QLatin1String(code) };
        fixture.Build();
        fixture.ShowPage(QStringLiteral("HARMONOGRAM"));
        WhenModal([](QWidget* dialog) {
            auto* period = static_cast<THAR_PERIOD*>(dialog);
            EXPECT_FALSE(period->Component<QWidget>(QStringLiteral("gbMILESTONE"))->isHidden());
            SetDate(dialog, "HAR_PERIOD_START", QDate(2007, 1, 1));
            SetDate(dialog, "HAR_PERIOD_END", QDate(2007, 12, 31));
            // Two milestones are added through nested dialogs, each handler registered before the
            // NEW button that opens its dialog.
            for (const char* name : { "Zahájení", "Kolaudace" }) {
                WhenModal([name](QWidget* milestone) {
                    auto* form = static_cast<TMILESTONEDetail*>(milestone);
                    form->Component<TNaxEdit>(QStringLiteral("teMILESTONE_NAME"))
                        ->setText(QString::fromUtf8(name));
                    SetDate(milestone, "tdeMILESTONE_DATE", QDate(2007, 3, 1));
                    form->bOK->click();
                });
                period->Component<QPushButton>(QStringLiteral("bMILESTONE_NEW"))->click();
            }
            period->bOK->click();
        });
        fixture.Click(QStringLiteral("PERIOD_NEW"));
        Dataset& milestones = fixture.Table(QStringLiteral("MILESTONE"));
        milestones.SetFiltered(false);
        ASSERT_EQ(milestones.RecordCount(), 2);
        // The first milestone has key 0 and belongs to period 1001.
        EXPECT_EQ(
            milestones.Lookup(QStringLiteral("ID_MILESTONE"), 0, QStringLiteral("ID_PERIOD")).toInt(), 1001);

        // Deleting one inside an edit that is cancelled keeps both.
        WhenModal([&fixture](QWidget* dialog) {
            auto* period = static_cast<THAR_PERIOD*>(dialog);
            // Yes confirms the milestone delete, and No on cancel then undoes it.
            fixture.prompts.AnswerButton(PromptButton::Yes);
            period->Component<QPushButton>(QStringLiteral("bMILESTONE_DELETE"))->click();
            fixture.prompts.AnswerButton(PromptButton::No);
            period->bCancel->click();
        });
        fixture.Click(QStringLiteral("PERIOD_EDIT"));
        milestones.SetFiltered(false);
        EXPECT_EQ(milestones.RecordCount(), 2);
        for (milestones.First(); !milestones.Eof(); milestones.Next())
            EXPECT_EQ(milestones.FieldByName(QStringLiteral("ID_PERIOD"))->AsInteger(), 1001);

        // Deleting the period deletes its milestones.
        fixture.prompts.AnswerButton(PromptButton::Yes);
        // With Yes queued to confirm, deleting the period removes it and both of its milestones.
        fixture.Click(QStringLiteral("PERIOD_DELETE"));
        EXPECT_EQ(fixture.AllRows(QStringLiteral("PERIOD")), 0);
        EXPECT_EQ(fixture.AllRows(QStringLiteral("MILESTONE")), 0);
    }
}

TEST(SchedulePermits, ANewPermitStartsUnrequestedAndUngranted)
{
    BundledFormFixture fixture(QStringLiteral("SROP"));
    fixture.Build();
    fixture.ShowPage(QStringLiteral("HARMONOGRAM"));
    WhenModal([](QWidget* dialog) {
        auto* form = static_cast<TNUTNE_POVOLENI*>(dialog);
        form->Component<TNaxEdit>(QStringLiteral("teNAZEV"))->setText(QStringLiteral("Stavební povolení"));
        form->bOK->click();
    });
    // The permit dialog only sets the name; the other fields take their defaults.
    fixture.Click(QStringLiteral("POVOLENI_NEW"));
    Dataset& permits = fixture.Table(QStringLiteral("POVOLENI"));
    ASSERT_EQ(permits.RecordCount(), 1);
    // The first permit gets key 1, both flags start as N, and it is marked as a new record; the
    // delete button is then enabled.
    EXPECT_EQ(permits.FieldByName(QStringLiteral("ID_POVOLENI"))->AsInteger(), 1);
    EXPECT_EQ(permits.FieldByName(QStringLiteral("NAZEV"))->AsString(), QStringLiteral("Stavební povolení"));
    EXPECT_EQ(permits.FieldByName(QStringLiteral("ZAZADANI"))->AsString(), QStringLiteral("N"));
    EXPECT_EQ(permits.FieldByName(QStringLiteral("POVOLENI"))->AsString(), QStringLiteral("N"));
    EXPECT_TRUE(permits.FieldByName(QStringLiteral("TEMP_NEW_RECORD"))->AsBoolean());
    EXPECT_TRUE(fixture.form->Component<QPushButton>(QStringLiteral("POVOLENI_DELETE"))->isEnabled());
}

TEST(ScheduleDates, ProjectDatesGiveTheDuration)
{
    BundledFormFixture fixture(QStringLiteral("SROP"));
    TMainForm& form = fixture.Build();
    form.Component<TNax2DateEdit>(QStringLiteral("PRJ_PROJECT_START"))->SetDate(QDate(2006, 3, 15));
    form.Component<TNax2DateEdit>(QStringLiteral("PRJ_PROJECT_END"))->SetDate(QDate(2007, 9, 15));
    // 15 March 2006 to 15 September 2007 is 18 whole months.
    EXPECT_EQ(form.EditValue(QStringLiteral("PRJ_PROJECT_DURATION")), 18);
    // An end before the start leaves the duration as it was.
    form.Component<TNax2DateEdit>(QStringLiteral("PRJ_PROJECT_END"))->SetDate(QDate(2005, 9, 15));
    // With the end before the start no duration is computed, so the edit keeps 18.
    EXPECT_EQ(form.EditValue(QStringLiteral("PRJ_PROJECT_DURATION")), 18);
}

void EnterKeyActivity(int number, const QString& name, double costs)
{
    // Fills every field of the key activity dialog and confirms it; the description is the name
    // followed by " – popis".
    WhenModal([=](QWidget* dialog) {
        auto* form = qobject_cast<TKEY_ACTIVITY*>(dialog);
        ASSERT_NE(form, nullptr);
        Number(dialog, "teKEY_ACT_NUM")->SetValue(number);
        form->Component<TNaxEdit>(QStringLiteral("teKEY_ACT_NAME"))->setText(name);
        form->Component<TNaxMemo>(QStringLiteral("tmeKEY_ACT_DESCRIPTION"))
            ->setPlainText(name + QStringLiteral(" – popis"));
        Number(dialog, "tneKEY_ACT_TOTAL_COSTS")->SetValue(costs);
        form->bOK->click();
    });
}

TEST(ScheduleKeyActivities, TimetableLinesTotalsAndTheGuardedDelete)
{
    BundledFormFixture fixture(QStringLiteral("OPRLZ-GP"));
    TMainForm& form = fixture.Build();
    fixture.ShowPage(QStringLiteral("tsKEY_ACTIVITYS"));
    // An empty list offers only a new activity.
    const auto enabled = [&form](const char* button) {
        return form.Component<QAbstractButton>(QLatin1String(button))->isEnabled();
    };
    EXPECT_TRUE(enabled("bKEY_ACTIVITY_New"));
    EXPECT_FALSE(enabled("bKEY_ACTIVITY_Edit"));
    EXPECT_FALSE(enabled("bKEY_ACTIVITY_View"));
    EXPECT_FALSE(enabled("bKEY_ACTIVITY_Delete"));
    // Activity number 2 is entered first, so it gets key 1001, and number 1 gets 1002.
    EnterKeyActivity(2, QStringLiteral("Školení"), 300);
    fixture.Click(QStringLiteral("bKEY_ACTIVITY_New"));
    EXPECT_TRUE(enabled("bKEY_ACTIVITY_Edit"));
    EXPECT_TRUE(enabled("bKEY_ACTIVITY_View"));
    EnterKeyActivity(1, QStringLiteral("Příprava"), 200);
    fixture.Click(QStringLiteral("bKEY_ACTIVITY_New"));
    // The total is the sum of the activities' costs: 300 + 200 = 500.
    EXPECT_EQ(form.EditValue(QStringLiteral("tneSum_KEY_ACTIVITY")), 500);
    Dataset& activities = fixture.Table(QStringLiteral("KEY_ACTIVITY"));
    // The stored description of activity 1001 is its memo text.
    EXPECT_EQ(activities.Lookup(QStringLiteral("ID_KEY_ACTIVITY"), 1001, QStringLiteral("TEMP_DESCRIPTION"))
                  .toString(),
        QStringLiteral("Školení – popis"));
    // The timetable holds five rows for each of the two activities.
    EXPECT_EQ(fixture.AllRows(QStringLiteral("KEY_ACTIVITY_TIMETABLE")), 10);

    // Each year's grid has a line per activity in the order of their numbers.
    auto* year2 = form.Component<TNaxCheckBoxGrid>(QStringLiteral("tcbgKEY_ACTIVITY_TIMETABLE_YEAR2"));
    ASSERT_EQ(year2->Rows(), 2);
    // Rows follow activity numbers, not entry order: the activity numbered 1 comes first although
    // it was entered second.
    EXPECT_EQ(year2->RowHead().value(0), QStringLiteral("1. Příprava"));
    EXPECT_EQ(year2->ColHead().value(0), QStringLiteral("Klíčová aktivita / 2. rok"));
    EXPECT_EQ(year2->TitleColumnHeads(), 1);
    // The modified flag is cleared first, so the check below proves that the toggle set it.
    form.SetModified(false);
    fixture.ShowPage(QStringLiteral("tsKEY_ACTIVITY_TIMETABLE"));
    ASSERT_TRUE(year2->ToggleCell(3, 2)); // March of the second year, "Školení"
    EXPECT_TRUE(form.Modified());
    Dataset& timetable = fixture.Table(QStringLiteral("KEY_ACTIVITY_TIMETABLE"));
    timetable.SetFiltered(false);
    // The toggled cell lies in the year-2 row of activity 1001, where III becomes A and IV stays
    // N.
    ASSERT_TRUE(timetable.Locate(QStringLiteral("ID_KEY_ACTIVITY;YEAR"), QVariantList { 1001, 2 }));
    EXPECT_EQ(timetable.FieldByName(QStringLiteral("III"))->AsString(), QStringLiteral("A"));
    EXPECT_EQ(timetable.FieldByName(QStringLiteral("IV"))->AsString(), QStringLiteral("N"));

    // A partner's working programme keeps its activity.
    fixture.ShowPage(QStringLiteral("tsKEY_ACTIVITYS"));
    activities.Locate(QStringLiteral("ID_KEY_ACTIVITY"), 1001);
    // A working programme row whose third value is activity key 1001 blocks that activity's
    // delete.
    fixture.Table(QStringLiteral("WORKING_PROGRAM")).AppendRecord({ 1, 5, 1001 });
    // Ok answers the refusal, and both activities remain.
    fixture.prompts.AnswerButton(PromptButton::Ok);
    fixture.Click(QStringLiteral("bKEY_ACTIVITY_Delete"));
    EXPECT_EQ(fixture.prompts.LastCall().caption, QStringLiteral("Nelze smazat záznam"));
    EXPECT_EQ(fixture.prompts.LastCall().text,
        QStringLiteral(
            "Nelze smazat aktivitu, protože je již použita na pracovním programu některého partnera"));
    EXPECT_EQ(activities.RecordCount(), 2);

    // With the working programme emptied, Yes confirms the delete of activity 1001.
    fixture.Table(QStringLiteral("WORKING_PROGRAM")).EmptyDataSet();
    activities.Locate(QStringLiteral("ID_KEY_ACTIVITY"), 1001);
    fixture.prompts.AnswerButton(PromptButton::Yes);
    fixture.Click(QStringLiteral("bKEY_ACTIVITY_Delete"));
    EXPECT_EQ(activities.RecordCount(), 1);
    // The delete takes along the activity's five timetable rows, its grid line and its 300 from
    // the total.
    EXPECT_EQ(fixture.AllRows(QStringLiteral("KEY_ACTIVITY_TIMETABLE")), 5);
    EXPECT_EQ(year2->Rows(), 1);
    EXPECT_EQ(form.EditValue(QStringLiteral("tneSum_KEY_ACTIVITY")), 200);
}

} // namespace
} // namespace dotarix::test

namespace dotarix::test {
namespace {

// Every schedule and indicator dialog of every family that has it is built from the bundled
// definitions in each mode and shows nothing cut off or overlapping; one of each is kept as
// a picture for people to look at.
TEST(ScheduleDialogs, BuildInEveryFamilyWithoutLayoutFaults)
{
    // Pictures go under the system temporary directory, one per family and dialog class.
    const QString shots = QDir::temp().filePath(QStringLiteral("dotarix-dialogs"));
    QDir().mkpath(shots);
    struct Family {
        const char* code;
        QStringList dialogs;
    };
    // These are the dialogs every family with a schedule has. Two families add the key activity
    // dialog, one adds the milestone dialog, and MONITORING has only the indicator dialog.
    const QStringList schedule
        = { "THAR_PERIOD", "THAR_PERIOD_ACCEPTABLE_COSTS", "TNUTNE_POVOLENI", "TINDICATOR" };
    const Family families[] = {
        { "OPRLZ-GP", schedule + QStringList { "TKEY_ACTIVITY" } },
        { "EQUAL", schedule + QStringList { "TKEY_ACTIVITY" } },
        { "I3A-Rakousko", schedule + QStringList { "TMILESTONEDetail" } },
        { "I3A-Sasko", schedule },
        { "JPD2", schedule },
        { "KRAJ_JC", schedule },
        { "OPI", schedule },
        { "SROP", schedule },
        { "MONITORING", { "TINDICATOR" } },
    };
    // Registered before any dialog is created by class name below.
    RegisterScheduleForms();
    for (const Family& family : families) {
        SCOPED_TRACE(family.code);
        BundledFormFixture fixture { QLatin1String(family.code) };
        TMainForm& form = fixture.Build();
        for (const QString& dialogClass : family.dialogs) {
            SCOPED_TRACE(dialogClass.toStdString());
            for (OpenMode mode : { OpenMode::New, OpenMode::View }) {
                std::unique_ptr<TDotarixForm> dialog;
                // Each dialog is made by class name with the main form as parent, once in New mode
                // and once in View mode.
                ASSERT_NO_THROW(dialog.reset(CreateFormByName(dialogClass, &form, -1, mode)));
                // Closing must not delete the dialog, since the unique_ptr deletes it at the end
                // of each pass.
                dialog->setAttribute(Qt::WA_DeleteOnClose, false);
                dialog->show();
                EXPECT_TRUE(dialog->LoadErrorLog().isEmpty()) << dialog->LoadErrorLog().toStdString();
                // Every cut-off or overlapping control found is listed in the failure message.
                const QStringList problems = LayoutProblems(dialog.get());
                EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
                // Only New mode is photographed.
                if (mode == OpenMode::New)
                    dialog->grab().save(
                        QStringLiteral("%1/%2-%3.png").arg(shots, QLatin1String(family.code), dialogClass));
                dialog->hide();
            }
        }
        // Building and showing every dialog of a family raises no prompt.
        EXPECT_TRUE(fixture.prompts.Calls().isEmpty());
    }
}

} // namespace
} // namespace dotarix::test
