/*
 * Tests of the programme structure lookups on the application form that a bundled programme
 * configuration defines. The ProgrammeStructure fixture loads that configuration by code from the
 * installation folder and creates a TMainForm over a new document. Pick plays a user's choice in a
 * lookup, while Key and Offered read back the chosen key and the list of keys offered. The tests
 * trace the chain from priority to measure, sub-measure and aid area, the funding ratios a measure
 * brings, and the sector and sub-sector pair. They also cover hidden detail rows and reloading a
 * saved document, plus one standalone test of filter texts in the dataset engine.
 */
#include "MainFormTestSupport.h"

#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxNumEdit.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/DatasetError.h"
#include "engines/dataset/Field.h"
#include "engines/dataset/FilterExpression.h"
#include "programme/ProgrammeConfigurationLoader.h"

#include <gtest/gtest.h>

#include <QDir>

namespace dotarix::test {
namespace {

// The application form of a bundled programme over a new document, as the shell builds it.
class ProgrammeStructure : public ::testing::Test {
protected:
    // Resets the application state, the control settings and the shell hooks first, so that no
    // state from an earlier test leaks into this one.
    void Open(const QString& code, OpenMode mode = OpenMode::New)
    {
        AppState::Reset();
        ControlSettings::Instance().Reset();
        FormShell() = FormShellHooks();
        AppState& state = AppState::Instance();
        QString path;
        // Entries are read as "code=path", split at the first '='. If the same code appears twice,
        // the last match wins.
        for (const QString& entry : FindProgrammeConfigurations(InstallationFolder())) {
            if (entry.section(u'=', 0, 0) == code)
                path = entry.section(u'=', 1);
        }
        ASSERT_FALSE(path.isEmpty()) << code.toStdString();
        // The configuration must be loaded before the static data, because StaticDataPath comes
        // from it. The window definitions are loaded through the callback while the configuration
        // loads.
        state.Configuration() = LoadProgrammeConfiguration(path,
            [&state](const QString& windowDefs) { state.WindowDefinitionList().LoadFromFile(windowDefs); });
        state.StaticDataList().LoadFromFile(state.Configuration().StaticDataPath);
        state.DocumentDataList().LoadFromFile(InstallationFolder() + QStringLiteral("/defs/AppData.dsl"));
        Rebuild(mode);
    }
    void Rebuild(OpenMode mode)
    {
        // The old form is destroyed before the new one is created, so at most one main form exists
        // at a time.
        form.reset();
        form.reset(TDotarixForm::Create<TMainForm>(nullptr, -1, mode));
        form->show();
    }

    // A missing control is reported as a non-fatal failure naming it, and the null is still
    // returned.
    TNaxDBLookupComboBox* Lookup(const QString& name) const
    {
        auto* lookup = form->Component<TNaxDBLookupComboBox>(name);
        EXPECT_NE(lookup, nullptr) << name.toStdString();
        return lookup;
    }
    // The user picks the row with the key from the lookup's list, as a click or the keyboard does.
    void Pick(const QString& name, const QVariant& key) const
    {
        TNaxDBLookupComboBox* lookup = Lookup(name);
        Dataset* list = lookup->ListSource()->DataSet();
        // Rows are matched in the list's own key column, found by the lookup's KeyField name.
        const int column = list->FieldByName(lookup->KeyField())->Index();
        for (int row = 0; row < list->RecordCount(); ++row) {
            if (TNaxDBLookupComboBox::SameKey(list->RecordValue(row, column), key)) {
                // Setting the index alone does not emit activated, because Qt emits that signal
                // only for user interaction. Emitting it here runs the handlers tied to a user's
                // pick.
                lookup->setCurrentIndex(row);
                emit lookup->activated(row);
                return;
            }
        }
        // Picking a key that is absent from the list records a failure instead of leaving the
        // lookup unchanged without notice.
        ADD_FAILURE() << name.toStdString() << " does not offer " << key.toString().toStdString();
    }
    QVariant Key(const QString& name) const { return form->LookupKey(name); }
    // Returns the keys in the list's row order, as ints, so a narrowed list can be compared with
    // an exact expected list.
    QList<int> Offered(const QString& name) const
    {
        TNaxDBLookupComboBox* lookup = Lookup(name);
        Dataset* list = lookup->ListSource()->DataSet();
        const int column = list->FieldByName(lookup->KeyField())->Index();
        QList<int> keys;
        for (int row = 0; row < list->RecordCount(); ++row)
            keys.append(list->RecordValue(row, column).toInt());
        return keys;
    }

    TemporaryHome home;
    // prompts is declared before scoped, so it is built first and destroyed last. scoped installs
    // it for the fixture's lifetime.
    ScriptedPrompts prompts;
    ScopedPrompts scoped { prompts };
    std::unique_ptr<TMainForm> form;
};

// Picking by name sets the number lookup too, and 402 narrows the measures to 4021-4023. Changing
// the priority to 404 clears every lookup down the chain, including the subject of support.
TEST_F(ProgrammeStructure, PriorityNarrowsTheMeasuresAndClearsWhatFollowed)
{
    Open(QStringLiteral("SROP"));
    Pick(QStringLiteral("PRG_PRIORITY_NAME"), 402);
    EXPECT_EQ(Key(QStringLiteral("PRG_PRIORITY_NUMBER")).toInt(), 402);
    EXPECT_EQ(Offered(QStringLiteral("PRG_MEASURE_NUMBER")), (QList<int> { 4021, 4022, 4023 }));
    Pick(QStringLiteral("PRG_MEASURE_NUMBER"), 4021);
    Pick(QStringLiteral("PRG_SUB_MEASURE_NUMBER"), 40211);
    EXPECT_EQ(Key(QStringLiteral("PRG_SUB_MEASURE_NAME")).toInt(), 40211);

    Pick(QStringLiteral("PRG_PRIORITY_NUMBER"), 404);
    for (const char* name : { "PRG_MEASURE_NUMBER", "PRG_MEASURE_NAME", "PRG_SUB_MEASURE_NUMBER",
             "PRG_SUB_MEASURE_NAME", "tdblcPRJ_PREDMET_PODPORY" })
        EXPECT_FALSE(Key(QLatin1String(name)).isValid()) << name;
    EXPECT_EQ(Offered(QStringLiteral("PRG_MEASURE_NAME")), (QList<int> { 4041, 4042 }));
    // The ratio follows only the next measure.
    EXPECT_EQ(GetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_EU")).toDouble(), 75);
}

// Measure 4051 has no sub-measures, so the sub-measure is neither required nor enabled. Measure
// 4011 has two (40111, 40112), which makes both sub-measure lookups required and enabled, and it
// brings a PERC_NRP of 6.25.
TEST_F(ProgrammeStructure, MeasureBringsItsRatioAndRequiresASubMeasureOnlyWhenThereIsOne)
{
    Open(QStringLiteral("SROP"));
    Pick(QStringLiteral("PRG_PRIORITY_NUMBER"), 405);
    Pick(QStringLiteral("PRG_MEASURE_NAME"), 4051);
    EXPECT_EQ(Key(QStringLiteral("PRG_MEASURE_NUMBER")).toInt(), 4051);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_EU")).toDouble(), 75);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_SR")).toDouble(), 25);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_NRP")).toDouble(), 0);
    auto required = [this](const char* name) { return Lookup(QLatin1String(name))->RequiredField(); };
    EXPECT_FALSE(required("PRG_SUB_MEASURE_NUMBER"));
    EXPECT_FALSE(Lookup(QStringLiteral("PRG_SUB_MEASURE_NAME"))->isEnabled());

    Pick(QStringLiteral("PRG_PRIORITY_NUMBER"), 401);
    Pick(QStringLiteral("PRG_MEASURE_NUMBER"), 4011);
    EXPECT_TRUE(required("PRG_SUB_MEASURE_NUMBER"));
    EXPECT_TRUE(required("PRG_SUB_MEASURE_NAME"));
    EXPECT_TRUE(Lookup(QStringLiteral("PRG_SUB_MEASURE_NAME"))->isEnabled());
    EXPECT_EQ(Offered(QStringLiteral("PRG_SUB_MEASURE_NUMBER")), (QList<int> { 40111, 40112 }));
    EXPECT_EQ(GetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_NRP")).toDouble(), 6.25);

    // A measure the ratio list does not know leaves the ratios null.
    DeleteRows(*AppState::Instance().StaticDataList().Find(QStringLiteral("POMER_FIN")),
        QStringLiteral("ID_OPATRENI = 4011"));
    // The POMER_FIN row for 4011 was deleted above, so picking the same measure again now finds no
    // ratio row.
    Pick(QStringLiteral("PRG_MEASURE_NUMBER"), 4011);
    for (const char* field : { "PERC_EU", "PERC_SR", "PERC_NRP" })
        EXPECT_TRUE(DocumentField(QStringLiteral("FUNDING_SUMMARY.") + QLatin1String(field))->IsNull())
            << field;
}

// Clearing the measure clears only its name lookup. The sub-measure 40112, the ratio 75 and the
// aid-area list narrowed to 401120 all stay.
TEST_F(ProgrammeStructure, ClearedMeasureChangesNothingElse)
{
    Open(QStringLiteral("SROP"));
    Pick(QStringLiteral("PRG_PRIORITY_NUMBER"), 401);
    Pick(QStringLiteral("PRG_MEASURE_NUMBER"), 4011);
    Pick(QStringLiteral("PRG_SUB_MEASURE_NUMBER"), 40112);
    // SetKeyValue does not emit activated, so the click handler is called directly with the lookup
    // as its sender.
    Lookup(QStringLiteral("PRG_MEASURE_NUMBER"))->SetKeyValue(QVariant());
    form->PRG_MEASURE_NUMBERClick(form->FindComponent(QStringLiteral("PRG_MEASURE_NUMBER")));
    EXPECT_FALSE(Key(QStringLiteral("PRG_MEASURE_NAME")).isValid());
    EXPECT_EQ(Key(QStringLiteral("PRG_SUB_MEASURE_NUMBER")).toInt(), 40112);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_EU")).toDouble(), 75);
    EXPECT_EQ(Offered(QStringLiteral("PRG_FOI")), (QList<int> { 401120 }));
}

// Aid areas narrow to the sub-measure, subjects of support widen by it: after a change of
// sub-measure a subject of the measure is still offered, an aid area of the old sub-measure not.
TEST_F(ProgrammeStructure, ChoicesSurviveASubMeasureChangeExactlyWhenStillOffered)
{
    Open(QStringLiteral("SROP"));
    Pick(QStringLiteral("PRG_PRIORITY_NUMBER"), 401);
    Pick(QStringLiteral("PRG_MEASURE_NUMBER"), 4011);
    // Before a sub-measure is chosen, both lists offer the measure's own entries, 40110 and 40111.
    EXPECT_EQ(Offered(QStringLiteral("PRG_FOI")), (QList<int> { 40110, 40111 }));
    EXPECT_EQ(Offered(QStringLiteral("tdblcPRJ_PREDMET_PODPORY")), (QList<int> { 40110, 40111 }));
    Pick(QStringLiteral("PRG_SUB_MEASURE_NAME"), 40111);
    EXPECT_EQ(Offered(QStringLiteral("PRG_FOI")), (QList<int> { 401110 }));
    EXPECT_EQ(
        Offered(QStringLiteral("tdblcPRJ_PREDMET_PODPORY")), (QList<int> { 40110, 40111, 401110, 401120 }));
    Pick(QStringLiteral("PRG_FOI"), 401110);
    Pick(QStringLiteral("tdblcPRJ_PREDMET_PODPORY"), 40110);

    form->SetModified(false);
    // With the programme page active, a refresh must keep both picks and leave Modified false.
    form->RefreshActivePage(); // the programme page: nothing lost, nothing changed
    EXPECT_EQ(Key(QStringLiteral("PRG_FOI")).toInt(), 401110);
    EXPECT_EQ(Key(QStringLiteral("tdblcPRJ_PREDMET_PODPORY")).toInt(), 40110);
    EXPECT_FALSE(form->Modified());

    // 40110 is still offered under 40112, so it stays chosen. 401110 belonged to the old
    // sub-measure only, so it is cleared. Modified is then expected to be true.
    Pick(QStringLiteral("PRG_SUB_MEASURE_NUMBER"), 40112);
    EXPECT_EQ(Key(QStringLiteral("tdblcPRJ_PREDMET_PODPORY")).toInt(), 40110);
    EXPECT_FALSE(Key(QStringLiteral("PRG_FOI")).isValid());
    EXPECT_TRUE(form->Modified());
}

// The rows are (1, null), (1, 11), (2, 11) and (2, 12). The first filter matches the last three
// rows, the second only the first row, and the third only the last row.
TEST(ProgrammeStructureFilters, FilterTextsWithoutABlankBeforeTheOperatorCompile)
{
    Dataset list;
    for (const char* name : { "ID_OPATRENI", "ID_PODOPATRENI" }) {
        FieldDef def;
        def.name = QLatin1String(name);
        def.type = FieldType::Integer;
        list.AddField(def);
    }
    list.CreateDataSet();
    list.AppendRecord({ 1, QVariant() });
    list.AppendRecord({ 1, 11 });
    list.AppendRecord({ 2, 11 });
    list.AppendRecord({ 2, 12 });
    // Sets the filter text before enabling filtering. The count is read afterwards, so it covers
    // the filtered rows only.
    const auto count = [&list](const QString& filter) {
        list.SetFilter(filter);
        list.SetFiltered(true);
        return list.RecordCount();
    };
    EXPECT_EQ(count(QStringLiteral("(ID_OPATRENI = 2)OR (ID_PODOPATRENI = 11)")), 3);
    EXPECT_EQ(count(QStringLiteral("(ID_OPATRENI = 1)AND (ID_PODOPATRENI IS NULL )")), 1);
    EXPECT_EQ(count(QStringLiteral("(ID_OPATRENI = 2) AND (ID_PODOPATRENI = 12)")), 1);
}

// The document rows are added before any measure is picked, and picking measure 4011 then 4021
// narrows both tables to that measure. Switching the filter off shows that all three activities
// still exist.
TEST_F(ProgrammeStructure, ActivitiesAndGoalGroupsOfAnotherMeasureAreHiddenNotDeleted)
{
    Open(QStringLiteral("SROP"));
    Dataset& activities = DocumentTable(QStringLiteral("PRJ_DSC_ACTIVITIES"));
    for (int key : { 401101, 401102, 402101 }) {
        activities.Append();
        activities.FieldByName(QStringLiteral("ID_PRJ_DSC_ACTIVITIES"))->SetValue(key);
        activities.Post();
    }
    Dataset& aims = DocumentTable(QStringLiteral("ACTIVITY_AIM"));
    for (int measure : { 4011, 4021 }) {
        aims.Append();
        aims.FieldByName(QStringLiteral("ID_ACTIVITY_AIM"))->SetValue(measure);
        aims.FieldByName(QStringLiteral("ID_OPATRENI"))->SetValue(measure);
        aims.Post();
    }
    Pick(QStringLiteral("PRG_PRIORITY_NUMBER"), 401);
    Pick(QStringLiteral("PRG_MEASURE_NUMBER"), 4011);
    // Of 401101, 401102 and 402101, the first two remain visible under 4011, and only the aim
    // whose ID_OPATRENI is 4011.
    EXPECT_EQ(activities.RecordCount(), 2);
    EXPECT_EQ(aims.RecordCount(), 1);
    Pick(QStringLiteral("PRG_PRIORITY_NUMBER"), 402);
    Pick(QStringLiteral("PRG_MEASURE_NUMBER"), 4021);
    EXPECT_EQ(activities.RecordCount(), 1);
    EXPECT_EQ(activities.FieldByName(QStringLiteral("ID_PRJ_DSC_ACTIVITIES"))->Value().toInt(), 402101);
    EXPECT_EQ(aims.FieldByName(QStringLiteral("ID_OPATRENI"))->Value().toInt(), 4021);
    activities.SetFiltered(false);
    EXPECT_EQ(activities.RecordCount(), 3);
}

// Picking sub-sector 42 sets sector 4. Choosing sector 5 clears the sub-sector and offers only
// 51-54, and picking 53 keeps sector 5.
TEST_F(ProgrammeStructure, SubSectorNamesItsSectorAndTheSectorNarrowsTheSubSectors)
{
    Open(QStringLiteral("SROP"));
    Pick(QStringLiteral("PRJ_SUBSEGMENT"), 42);
    EXPECT_EQ(Key(QStringLiteral("PRJ_SEGMENT")).toInt(), 4);
    Pick(QStringLiteral("PRJ_SEGMENT"), 5);
    EXPECT_FALSE(Key(QStringLiteral("PRJ_SUBSEGMENT")).isValid());
    EXPECT_EQ(Offered(QStringLiteral("PRJ_SUBSEGMENT")), (QList<int> { 51, 52, 53, 54 }));
    Pick(QStringLiteral("PRJ_SUBSEGMENT"), 53);
    EXPECT_EQ(Key(QStringLiteral("PRJ_SEGMENT")).toInt(), 5);
}

// The ratio stored in the document is the one shown again, whatever the code list says now;
// the loaded sub-sector names its sector.
TEST_F(ProgrammeStructure, LoadingKeepsTheStoredRatioAndRestoresTheSector)
{
    Open(QStringLiteral("SROP"));
    Pick(QStringLiteral("PRG_PRIORITY_NUMBER"), 401);
    Pick(QStringLiteral("PRG_MEASURE_NUMBER"), 4011);
    Pick(QStringLiteral("PRG_SUB_MEASURE_NUMBER"), 40111);
    Pick(QStringLiteral("PRG_FOI"), 401110);
    Pick(QStringLiteral("PRJ_SUBSEGMENT"), 31);
    ASSERT_TRUE(form->SaveData());
    // After the save, the stored ratio is changed to 50 and the stored sector is cleared, so the
    // reload has to keep the first and rebuild the second.
    SetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_EU"), 50);
    SetDocumentValue(QStringLiteral("PROJECT.ID_SEGMENT2"), QVariant());

    // The flag is a static of TMainForm, so it is cleared before Rebuild creates the new form.
    TMainForm::SetLoadingFinished(false);
    Rebuild(OpenMode::Edit);
    EXPECT_EQ(Key(QStringLiteral("PRG_MEASURE_NAME")).toInt(), 4011);
    EXPECT_EQ(Key(QStringLiteral("PRG_SUB_MEASURE_NAME")).toInt(), 40111);
    EXPECT_EQ(Key(QStringLiteral("PRG_FOI")).toInt(), 401110);
    // Sector 3 is derived again from the saved sub-sector 31, because the document no longer holds
    // a sector.
    EXPECT_EQ(Key(QStringLiteral("PRJ_SEGMENT")).toInt(), 3);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_EU")).toDouble(), 50);
}

} // namespace
} // namespace dotarix::test
