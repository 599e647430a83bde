/*
 * Tests the indicators page of the application form over bundled programmes: which stored
 * indicator rows are valid and shown for the chosen measure and sub-measure, which indicators the
 * entry dialog offers, how new rows are keyed, how the grid commands leave the other grids'
 * positions alone, and how monitoring generates and dates its rows. Each test builds the form
 * through the fixture, puts rows into INDICATOR_VALUE, chooses the programme and then shows the
 * page so that grids and filters follow that choice. Dialogs are answered by a WhenModal handler
 * set up before the click that opens them, confirmations by the scripted prompts.
 */
#include "ScheduleTestSupport.h"

#include "content/IndicatorDialog.h"
#include "content/ScheduleRules.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxNumEdit.h"
#include "engines/dataset/DataSource.h"

#include <gtest/gtest.h>

#include <set>

namespace dotarix::test {
namespace {

// A programme's structure in the bundled code lists: priority P, its measure P*10+1, the
// measure's sub-measure P*100+11, and its indicators from `first`: +0 of the priority
// (output), +1 ... +8 of the measure (+1, +2, +7 outputs, +3, +4, +8 results, +5, +6
// impacts), +9 of the sub-measure only (output).
struct Structure {
    const char* code;
    int priority;
    int first;
    // For SROP, priority 401 gives measure 4011 and sub-measure 40111.
    int Measure() const { return priority * 10 + 1; }
    int SubMeasure() const { return priority * 100 + 11; }
};

constexpr Structure kSrop { "SROP", 401, 40001 };

Dataset* GridData(TMainForm& form, const char* grid)
{
    // The grid must exist on the form; its dataset is returned with whatever filter the form gave
    // it.
    return form.Component<TNaxCustomDBGrid>(QLatin1String(grid))->DataSet();
}

std::set<int> Keys(Dataset& table, const char* field)
{
    // The walk starts at the first visible row, so the set reflects the current filter, and it
    // leaves the cursor past the last row.
    std::set<int> keys;
    for (table.First(); !table.Eof(); table.Next())
        keys.insert(table.FieldByName(QLatin1String(field))->AsInteger());
    return keys;
}

// How many indicators of the code list are assigned to the priority or the measure, of one
// kind or (0) of any.
int Assigned(int priority, int measure, int kind)
{
    Dataset* list = AppState::Instance().StaticDataList().Find(QStringLiteral("UKAZATEL"));
    // The filter is switched off, and stays off, so the count covers the whole code list whatever
    // the form left on it.
    list->SetFiltered(false);
    int count = 0;
    for (list->First(); !list->Eof(); list->Next()) {
        // An indicator counts when either its priority or its measure matches; kind 0 accepts
        // every kind.
        const bool assigned = list->FieldByName(QStringLiteral("ID_PRIORITA"))->AsInteger() == priority
            || list->FieldByName(QStringLiteral("ID_OPATRENI"))->AsInteger() == measure;
        if (assigned
            && (kind == 0 || list->FieldByName(QStringLiteral("ID_TYP_UKAZATELE"))->AsInteger() == kind))
            ++count;
    }
    return count;
}

// Fills the indicator dialog that opens next with the indicator and values, or cancels it.
void EnterIndicator(int indicator, double planned, std::function<void(TINDICATOR&)> check = {})
{
    // The handler runs when the next modal dialog opens: the check sees the list as offered before
    // anything is chosen, and indicator 0 closes the dialog with Cancel so nothing is saved.
    WhenModal([=](QWidget* dialog) {
        auto* form = qobject_cast<TINDICATOR*>(dialog);
        ASSERT_NE(form, nullptr);
        if (check)
            check(*form);
        if (indicator == 0) {
            form->bCancel->click();
            return;
        }
        // The indicator is chosen by key before the planned value is set, and OK then saves the
        // row.
        form->Component<TNaxDBLookupComboBox>(QStringLiteral("OIN_NAME"))->SetKeyValue(indicator);
        form->Component<TNaxNumEdit>(QStringLiteral("OIN_PLANNED_VALUE"))->SetValue(planned);
        form->bOK->click();
    });
}

TEST(Indicators, NewValuesAreKeyedAboveAThousandAndAnIndicatorIsOfferedOnce)
{
    BundledFormFixture fixture(QLatin1String(kSrop.code));
    TMainForm& form = fixture.Build();
    Dataset& values = fixture.Table(QStringLiteral("INDICATOR_VALUE"));
    // An old row with a small key, of one of the measure's outputs.
    values.AppendRecord({ 5, kSrop.first + 2, QVariant(), kSrop.Measure(), QVariant(), 1, 1.0, 2.0 });
    fixture.ChooseProgramme(kSrop.priority, kSrop.Measure());
    fixture.ShowPage(QStringLiteral("INDICATORS"));
    EXPECT_EQ(GridData(form, "OUT_INDICATOR")->RecordCount(), 1);
    EXPECT_TRUE(form.Component<QWidget>(QStringLiteral("OUT_INDICATOR_NEW"))->isEnabled());

    // The outputs are first of the priority and first+1, first+2 and first+7 of the measure; with
    // first+2 in use, three remain.
    EnterIndicator(kSrop.first + 1, 5, [](TINDICATOR& dialog) {
        Dataset* list = dialog.IndicatorList();
        EXPECT_EQ(
            Keys(*list, "ID_UKAZATEL"), (std::set<int> { kSrop.first, kSrop.first + 1, kSrop.first + 7 }))
            << "outputs of the priority and the measure, without the one in use";
    });
    fixture.Click(QStringLiteral("OUT_INDICATOR_NEW"));
    // The page leaves the table filtered, so the filter is lifted to find the new row by key; the
    // unit name filled in shows it was taken from the chosen indicator.
    values.SetFiltered(false);
    ASSERT_TRUE(values.Locate(QStringLiteral("ID_INDICATOR_VALUE"), 1001));
    EXPECT_EQ(values.FieldByName(QStringLiteral("ID_INDICATOR"))->AsInteger(), kSrop.first + 1);
    EXPECT_EQ(values.FieldByName(QStringLiteral("ID_MEASURE"))->AsInteger(), kSrop.Measure());
    EXPECT_TRUE(values.FieldByName(QStringLiteral("ID_SUB_MEASURE"))->IsNull());
    EXPECT_EQ(values.FieldByName(QStringLiteral("PLANNED_VALUE"))->AsFloat(), 5);
    EXPECT_EQ(values.FieldByName(QStringLiteral("TEMP_UNIT_NAME"))->AsString(), QStringLiteral("projekty"));
    EXPECT_EQ(GridData(form, "OUT_INDICATOR")->RecordCount(), 2);

    // The priority's output gets the next key; the row saved carries the priority.
    EnterIndicator(kSrop.first, 1, [](TINDICATOR& dialog) {
        EXPECT_EQ(
            Keys(*dialog.IndicatorList(), "ID_UKAZATEL"), (std::set<int> { kSrop.first, kSrop.first + 7 }));
    });
    fixture.Click(QStringLiteral("OUT_INDICATOR_NEW"));
    values.SetFiltered(false);
    ASSERT_TRUE(values.Locate(QStringLiteral("ID_INDICATOR_VALUE"), 1002));
    EXPECT_EQ(values.FieldByName(QStringLiteral("ID_PRIORITY"))->AsInteger(), kSrop.priority);

    // Editing a row offers its own indicator besides the unused ones, and the unit follows
    // the choice.
    Dataset* outputs = GridData(form, "OUT_INDICATOR");
    // Positioning the grid on row 1001 selects the row the edit command then opens.
    ASSERT_TRUE(outputs->Locate(QStringLiteral("ID_INDICATOR_VALUE"), 1001));
    WhenModal([](QWidget* dialog) {
        auto& indicator = *qobject_cast<TINDICATOR*>(dialog);
        EXPECT_EQ(Keys(*indicator.IndicatorList(), "ID_UKAZATEL"),
            (std::set<int> { kSrop.first + 1, kSrop.first + 7 }));
        auto* name = indicator.Component<TNaxDBLookupComboBox>(QStringLiteral("OIN_NAME"));
        auto* unit = indicator.Component<TNaxDBLookupComboBox>(QStringLiteral("OIN_UNITS"));
        EXPECT_EQ(name->KeyValue().toInt(), kSrop.first + 1);
        EXPECT_EQ(unit->KeyValue().toInt(), 13);
        name->SetKeyValue(kSrop.first + 7);
        EXPECT_EQ(unit->KeyValue().toInt(), 14);
        indicator.bOK->click();
    });
    fixture.Click(QStringLiteral("OUT_INDICATOR_EDIT"));
    values.SetFiltered(false);
    ASSERT_TRUE(values.Locate(QStringLiteral("ID_INDICATOR_VALUE"), 1001));
    EXPECT_EQ(values.FieldByName(QStringLiteral("ID_INDICATOR"))->AsInteger(), kSrop.first + 7);
    // The planned value is unchanged, so the edit replaced only the indicator; three rows are the
    // old one and the two added.
    EXPECT_EQ(values.FieldByName(QStringLiteral("PLANNED_VALUE"))->AsFloat(), 5);
    EXPECT_EQ(fixture.AllRows(QStringLiteral("INDICATOR_VALUE")), 3);
    // No prompt was raised by adding or editing.
    EXPECT_TRUE(fixture.prompts.Calls().isEmpty());
}

TEST(Indicators, CommandsKeepTheOtherGroupsOnTheirRows)
{
    BundledFormFixture fixture(QLatin1String(kSrop.code));
    TMainForm& form = fixture.Build();
    Dataset& values = fixture.Table(QStringLiteral("INDICATOR_VALUE"));
    // Of the measure's indicators, first+3 and first+4 are results, first+5 and first+6 impacts
    // and first+1 an output, so the result and impact grids show two rows each and the output grid
    // one.
    values.AppendRecord({ 1001, kSrop.first + 3, QVariant(), kSrop.Measure(), QVariant(), 1 });
    values.AppendRecord({ 1002, kSrop.first + 4, QVariant(), kSrop.Measure(), QVariant(), 1 });
    values.AppendRecord({ 1003, kSrop.first + 5, QVariant(), kSrop.Measure(), QVariant(), 1 });
    values.AppendRecord({ 1004, kSrop.first + 6, QVariant(), kSrop.Measure(), QVariant(), 1 });
    values.AppendRecord({ 1005, kSrop.first + 1, QVariant(), kSrop.Measure(), QVariant(), 1 });
    fixture.ChooseProgramme(kSrop.priority, kSrop.Measure());
    fixture.ShowPage(QStringLiteral("INDICATORS"));
    Dataset* results = GridData(form, "RES_INDICATOR");
    Dataset* impacts = GridData(form, "IMP_INDICATOR");
    ASSERT_EQ(results->RecordCount(), 2);
    ASSERT_EQ(impacts->RecordCount(), 2);
    results->Last();
    impacts->Last();
    const int result = results->FieldByName(QStringLiteral("ID_INDICATOR_VALUE"))->AsInteger();
    const int impact = impacts->FieldByName(QStringLiteral("ID_INDICATOR_VALUE"))->AsInteger();

    // A cancelled new-indicator dialog and a declined delete must both leave all five rows and the
    // current rows of the result and impact grids as they were.
    EnterIndicator(0, 0);
    fixture.Click(QStringLiteral("OUT_INDICATOR_NEW"));
    fixture.prompts.AnswerButton(PromptButton::No);
    fixture.Click(QStringLiteral("OUT_INDICATOR_DELETE"));
    EXPECT_EQ(fixture.prompts.LastCall().caption, QStringLiteral("Smazat záznam?"));
    EXPECT_EQ(fixture.AllRows(QStringLiteral("INDICATOR_VALUE")), 5);
    EXPECT_EQ(results->FieldByName(QStringLiteral("ID_INDICATOR_VALUE"))->AsInteger(), result);
    EXPECT_EQ(impacts->FieldByName(QStringLiteral("ID_INDICATOR_VALUE"))->AsInteger(), impact);

    // The confirmed delete removes the only output row, which empties the output grid and disables
    // its edit command, while the other grids keep their rows.
    fixture.prompts.AnswerButton(PromptButton::Yes);
    fixture.Click(QStringLiteral("OUT_INDICATOR_DELETE"));
    EXPECT_EQ(fixture.AllRows(QStringLiteral("INDICATOR_VALUE")), 4);
    EXPECT_EQ(GridData(form, "OUT_INDICATOR")->RecordCount(), 0);
    EXPECT_FALSE(form.Component<QWidget>(QStringLiteral("OUT_INDICATOR_EDIT"))->isEnabled());
    EXPECT_EQ(results->FieldByName(QStringLiteral("ID_INDICATOR_VALUE"))->AsInteger(), result);
    EXPECT_EQ(impacts->FieldByName(QStringLiteral("ID_INDICATOR_VALUE"))->AsInteger(), impact);
}

TEST(Indicators, ValidityFollowsTheProgrammeChoice)
{
    BundledFormFixture fixture(QLatin1String(kSrop.code));
    TMainForm& form = fixture.Build();
    Dataset& values = fixture.Table(QStringLiteral("INDICATOR_VALUE"));
    values.AppendRecord({ 1001, kSrop.first + 1, QVariant(), kSrop.Measure(), QVariant(), 1, 0.0, 7.0 });
    values.AppendRecord({ 1002, kSrop.first + 9, QVariant(), QVariant(), kSrop.SubMeasure(), 1, 0.0, 3.0 });

    // No measure: nothing valid, empty grids, nothing to add and nothing said.
    fixture.ShowPage(QStringLiteral("INDICATORS"));
    // The page filters INDICATOR_VALUE to the rows valid for the choice, so its RecordCount counts
    // only those, while AllRows counts every stored row.
    EXPECT_EQ(values.RecordCount(), 0);
    EXPECT_EQ(GridData(form, "OUT_INDICATOR")->RecordCount(), 0);
    EXPECT_FALSE(form.Component<QWidget>(QStringLiteral("RES_INDICATOR_NEW"))->isEnabled());
    EXPECT_FALSE(form.Component<QWidget>(QStringLiteral("OUT_INDICATOR_NEW"))->isEnabled());

    struct Step {
        QVariant measure;
        QVariant subMeasure;
        std::set<int> shown;
    };
    // Row 1001 belongs to the measure and 1002 to the sub-measure; measure 4021 shows neither, and
    // returning to the measure alone hides 1002 again without deleting it.
    const Step steps[] = {
        { kSrop.Measure(), QVariant(), { 1001 } },
        { kSrop.Measure(), kSrop.SubMeasure(), { 1001, 1002 } },
        { 4021, QVariant(), {} },
        { kSrop.Measure(), QVariant(), { 1001 } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.measure.toString().toStdString() + "/" + step.subMeasure.toString().toStdString());
        fixture.ChooseProgramme(kSrop.priority, step.measure, step.subMeasure);
        fixture.ShowPage(QStringLiteral("INDICATORS"));
        EXPECT_EQ(Keys(*GridData(form, "OUT_INDICATOR"), "ID_INDICATOR_VALUE"), step.shown);
        EXPECT_EQ(values.RecordCount(), int(step.shown.size()));
    }
    EXPECT_EQ(fixture.AllRows(QStringLiteral("INDICATOR_VALUE")), 2);
    // Row 1002 was hidden, not cleared: its planned value survives the trip through the other
    // choices.
    values.SetFiltered(false);
    EXPECT_EQ(
        values.Lookup(QStringLiteral("ID_INDICATOR_VALUE"), 1002, QStringLiteral("PLANNED_VALUE")).toDouble(),
        3);

    // The sub-measure's own indicator is offered once the sub-measure is chosen.
    fixture.ChooseProgramme(kSrop.priority, kSrop.Measure(), kSrop.SubMeasure());
    fixture.ShowPage(QStringLiteral("INDICATORS"));
    values.SetFiltered(false);
    // Deleting 1002 frees the sub-measure's indicator first+9, so the dialog opened next must
    // offer it; the dialog is then cancelled.
    values.Locate(QStringLiteral("ID_INDICATOR_VALUE"), 1002);
    values.Delete();
    fixture.ShowPage(QStringLiteral("INDICATORS"));
    EnterIndicator(0, 0, [](TINDICATOR& dialog) {
        EXPECT_TRUE(Keys(*dialog.IndicatorList(), "ID_UKAZATEL").count(kSrop.first + 9));
    });
    fixture.Click(QStringLiteral("OUT_INDICATOR_NEW"));
}

TEST(Indicators, KindsOfferedAndShownByProgramme)
{
    for (const Structure& s : { kSrop, Structure { "JPD2", 211, 21001 },
             Structure { "JPD2-AKCE", 211, 21001 }, Structure { "JPD2-TA", 211, 21001 } }) {
        SCOPED_TRACE(s.code);
        // For JPD2 and JPD2-AKCE the output grid shows all three measure rows and the dialog
        // offers assigned indicators of every kind; for the other two only kind 3 is shown and
        // offered, and first+4 is not offered.
        const bool allKinds = QLatin1String(s.code) == QLatin1String("JPD2")
            || QLatin1String(s.code) == QLatin1String("JPD2-AKCE");
        BundledFormFixture fixture { QLatin1String(s.code) };
        TMainForm& form = fixture.Build();
        Dataset& values = fixture.Table(QStringLiteral("INDICATOR_VALUE"));
        values.AppendRecord({ 1001, s.first + 1, QVariant(), s.Measure(), QVariant(), 1 });
        values.AppendRecord({ 1002, s.first + 3, QVariant(), s.Measure(), QVariant(), 1 });
        values.AppendRecord({ 1003, s.first + 5, QVariant(), s.Measure(), QVariant(), 1 });
        // With every kind offered, the three rows in use are subtracted; with kind 3 alone, only
        // the one in-use row of that kind is.
        const int offered
            = allKinds ? Assigned(s.priority, s.Measure(), 0) - 3 : Assigned(s.priority, s.Measure(), 3) - 1;
        fixture.ChooseProgramme(s.priority, s.Measure());
        fixture.ShowPage(QStringLiteral("INDICATORS"));
        EXPECT_EQ(GridData(form, "OUT_INDICATOR")->RecordCount(), allKinds ? 3 : 1);
        EXPECT_EQ(GridData(form, "RES_INDICATOR")->RecordCount(), 1);
        EnterIndicator(0, 0, [allKinds, s, offered](TINDICATOR& dialog) {
            EXPECT_EQ(dialog.IndicatorList()->RecordCount(), offered);
            EXPECT_EQ(dialog.IndicatorList()->Locate(QStringLiteral("ID_UKAZATEL"), s.first + 4), allKinds);
        });
        fixture.Click(QStringLiteral("OUT_INDICATOR_NEW"));
    }
}

TEST(Indicators, MonitoringGeneratesItsRowsOnceAndDatesThemOnSave)
{
    BundledFormFixture fixture(QStringLiteral("MONITORING"));
    // Generating the rows depends on this validation switch in the programme's configuration, so
    // the test stops if it is off.
    ASSERT_TRUE(Config().IsValidationOn(QStringLiteral("AutoGenUka")));
    TMainForm& form = fixture.Build();
    fixture.ChooseProgramme(811, 8111);
    fixture.ShowPage(QStringLiteral("INDICATORS"));
    Dataset& values = fixture.Table(QStringLiteral("INDICATOR_VALUE"));
    const int assigned = Assigned(811, 8111, 0);
    ASSERT_GT(assigned, 1);
    // With the switch on, showing the page has created one row for each indicator assigned to
    // priority 811 or measure 8111, each with an actual value of 0 and the unit name filled in.
    ASSERT_EQ(values.RecordCount(), assigned);
    ASSERT_TRUE(values.Locate(QStringLiteral("ID_INDICATOR"), 81002));
    EXPECT_EQ(values.FieldByName(QStringLiteral("ID_INDICATOR_VALUE"))->AsInteger(), 1002);
    EXPECT_EQ(values.FieldByName(QStringLiteral("ACTUAL_VALUE"))->AsFloat(), 0);
    EXPECT_EQ(values.FieldByName(QStringLiteral("TEMP_UNIT_NAME"))->AsString(), QStringLiteral("projekty"));
    EXPECT_EQ(values.FieldByName(QStringLiteral("ID_MEASURE"))->AsInteger(), 8111);
    values.Edit();
    values.FieldByName(QStringLiteral("ACTUAL_VALUE"))->SetValue(4);
    values.Post();

    // Leaving the page and showing it again must neither generate the rows a second time nor reset
    // the edited actual value.
    fixture.ShowPage(QStringLiteral("PROGRAM_"));
    fixture.ShowPage(QStringLiteral("INDICATORS"));
    EXPECT_EQ(fixture.AllRows(QStringLiteral("INDICATOR_VALUE")), assigned);
    EXPECT_EQ(
        values.Lookup(QStringLiteral("ID_INDICATOR"), 81002, QStringLiteral("ACTUAL_VALUE")).toDouble(), 4);
    EXPECT_EQ(GridData(form, "OUT_INDICATOR")->RecordCount(), Assigned(811, 8111, 3));
    EXPECT_TRUE(fixture.prompts.Calls().isEmpty());

    const QDateTime date(QDate(2008, 3, 31), QTime(0, 0));
    // Saving stamps the DATE of each valid row with the monitoring date set in the document, and
    // the table stays filtered to valid rows afterwards.
    SetDocumentValue(QStringLiteral("PROJECT.TEMP_MONITOR_DATE"), date);
    ASSERT_TRUE(form.SaveData());
    EXPECT_EQ(values.Filter(), QStringLiteral("TEMP_VALIDITY = TRUE"));
    for (values.First(); !values.Eof(); values.Next())
        EXPECT_EQ(DateOfValue(values.FieldByName(QStringLiteral("DATE"))->Value()), date.date());
}

} // namespace
} // namespace dotarix::test
