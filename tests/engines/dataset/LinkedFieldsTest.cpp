/*
 * Covers values that depend on other data: a detail dataset linked to a master through a
 * DataSource, calculated fields filled by OnCalcFields, and lookup fields resolved in a second
 * dataset. MasterDetail links subjects and addresses by ID_SUBJECT, so the visible addresses
 * follow the current subject. The calculated and lookup tests check when values are computed, that
 * lookup fields refuse direct assignment, and which operations reject these fields.
 */
#include "DatasetFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dotarix {
namespace {

using testing::Column;

// Subject 1 owns addresses 1 and 3, subject 1000 owns address 2, and subject 1001 owns none.
// Address 4 has a null link. The detail key is LargeInt while the master's is Integer, so the link
// compares across those types. subjectSource is initialised from subjects, which is declared
// before it.
struct MasterDetail {
    Dataset subjects;
    Dataset addresses;
    DataSource subjectSource { &subjects };

    MasterDetail()
    {
        subjects.FieldDefs().Add("ID_SUBJECT", FieldType::Integer);
        subjects.FieldDefs().Add("NAME", FieldType::String, 20);
        subjects.CreateDataSet();
        subjects.AppendRecord({ 1, "Obec" });
        subjects.AppendRecord({ 1000, "Partner" });
        subjects.AppendRecord({ 1001, "Bez adres" });
        addresses.FieldDefs().Add("ID_ADDRESS", FieldType::Integer);
        addresses.FieldDefs().Add("ID_SUBJECT", FieldType::LargeInt);
        addresses.CreateDataSet();
        addresses.AppendRecord({ 1, 1 });
        addresses.AppendRecord({ 2, 1000 });
        addresses.AppendRecord({ 3, 1 });
        addresses.AppendRecord({ 4, QVariant() });
        subjects.First();
        // The link is made with the master on its first row, so the detail starts showing subject
        // 1's addresses.
        addresses.SetMasterSource(&subjectSource, "ID_SUBJECT", "ID_SUBJECT");
    }
};

// Moving the master re-filters the detail: subject 1 gives 1,3, subject 1000 gives 2, and subject
// 1001 gives an empty detail. Returning to the first subject brings back both rows.
TEST(MasterDetailLink, DetailFollowsTheMasterCursor)
{
    MasterDetail md;
    EXPECT_EQ(Column(md.addresses, "ID_ADDRESS").join(','), "1,3");
    md.subjects.Next();
    EXPECT_EQ(Column(md.addresses, "ID_ADDRESS").join(','), "2");
    md.subjects.Next();
    EXPECT_TRUE(md.addresses.IsEmpty());
    md.subjects.First();
    EXPECT_EQ(md.addresses.RecordCount(), 2);
}

// Append on the detail copies the current master key, 1000, into the link field, and the posted
// row then appears among that subject's addresses.
TEST(MasterDetailLink, AppendFillsTheLinkFields)
{
    MasterDetail md;
    md.subjects.Next();
    md.addresses.Append();
    EXPECT_EQ(md.addresses.FieldByName("ID_SUBJECT")->AsLargeInt(), 1000);
    md.addresses.FieldByName("ID_ADDRESS")->SetValue(5);
    md.addresses.Post();
    EXPECT_EQ(Column(md.addresses, "ID_ADDRESS").join(','), "2,5");
}

// Cursor moves still reach the detail while the master's controls are disabled.
TEST(MasterDetailLink, DetailFollowsWhileTheMastersControlsAreDisabled)
{
    MasterDetail md;
    md.subjects.DisableControls();
    md.subjects.Next();
    EXPECT_EQ(Column(md.addresses, "ID_ADDRESS").join(','), "2");
    md.subjects.EnableControls();
}

// Editing the master's key re-filters the detail before any Post, and Cancel restores the old
// view. SetMasterSource with nullptr and empty lists removes the link, showing all four rows,
// including the one with a null key.
TEST(MasterDetailLink, ChangedMasterKeyAndRemovedLink)
{
    MasterDetail md;
    md.subjects.Edit();
    md.subjects.FieldByName("ID_SUBJECT")->SetValue(1000);
    EXPECT_EQ(Column(md.addresses, "ID_ADDRESS").join(','), "2");
    md.subjects.Cancel();
    EXPECT_EQ(Column(md.addresses, "ID_ADDRESS").join(','), "1,3");
    md.addresses.SetMasterSource(nullptr, {}, {});
    EXPECT_EQ(md.addresses.RecordCount(), 4);
}

// The master and detail field lists must have the same number of names.
TEST(MasterDetailLink, MismatchedFieldListsAreRefused)
{
    MasterDetail md;
    EXPECT_THROW(
        md.addresses.SetMasterSource(&md.subjectSource, "ID_SUBJECT;NAME", "ID_SUBJECT"), DatasetError);
}

// The handler runs in CalcFields state, and the dataset is back in Browse afterwards. Values are
// cached per record, so repeated reads do not call it again. Setting a field during Edit
// recomputes at once, and Post and Refresh keep the new value. On this open dataset, AddField
// refuses a field that is neither calculated nor a lookup.
TEST(CalculatedFields, ComputedPerRecordAndCachedUntilPost)
{
    auto ds = testing::MakeAddresses();
    FieldDef label;
    label.name = "LABEL";
    label.type = FieldType::String;
    label.size = 60;
    label.kind = FieldKind::Calculated;
    ds->AddField(label);
    int calls = 0;
    ds->SetOnCalcFields([&calls](Dataset& d) {
        ++calls;
        EXPECT_EQ(d.State(), DatasetState::CalcFields);
        d.FieldByName("LABEL")->SetValue(
            d.FieldByName("TYPE")->AsString() + ":" + d.FieldByName("NAME")->AsString());
    });
    EXPECT_EQ(ds->FieldByName("LABEL")->AsString(), "S:Akce 1");
    EXPECT_EQ(ds->RecordValue(2, ds->FieldByName("LABEL")->Index()), QVariant("S:Brno"));
    EXPECT_EQ(ds->State(), DatasetState::Browse);
    const int afterFirstReads = calls;
    EXPECT_EQ(ds->FieldByName("LABEL")->AsString(), "S:Akce 1");
    EXPECT_EQ(calls, afterFirstReads);
    ds->Edit();
    ds->FieldByName("NAME")->SetValue("Akce 2");
    EXPECT_EQ(ds->FieldByName("LABEL")->AsString(), "S:Akce 2");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("LABEL")->AsString(), "S:Akce 2");
    ds->Refresh();
    EXPECT_EQ(ds->FieldByName("LABEL")->AsString(), "S:Akce 2");
    EXPECT_GT(calls, afterFirstReads);
    EXPECT_THROW(ds->AddField(FieldDef { "DATA", FieldType::Integer }), DatasetError);
}

// Before the dataset is opened, AddField returns nullptr but keeps the definition. After
// reopening, the field is null until a row is appended and calculated from it.
TEST(CalculatedFields, DefinedBeforeOpeningAndKeptAcrossReopening)
{
    Dataset ds;
    ds.FieldDefs().Add("ID", FieldType::Integer);
    EXPECT_EQ(
        ds.AddField(FieldDef { "NEXT", FieldType::Integer, 0, false, 0, FieldKind::Calculated }), nullptr);
    ds.SetOnCalcFields(
        [](Dataset& d) { d.FieldByName("NEXT")->SetValue(d.FieldByName("ID")->AsInteger() + 1); });
    ds.CreateDataSet();
    ds.AppendRecord({ 1 });
    EXPECT_EQ(ds.FieldByName("NEXT")->AsInteger(), 2);
    EXPECT_TRUE(ds.FieldByName("NEXT")->IsCalculated());
    ds.Close();
    ds.CreateDataSet();
    EXPECT_TRUE(ds.FieldByName("NEXT")->IsNull());
    ds.AppendRecord({ 4 });
    EXPECT_EQ(ds.FieldByName("NEXT")->AsInteger(), 5);
}

// The lookup field maps ID_INDICATOR to ID_UKAZATEL in indicators and shows NAZEV_C. The unmatched
// key 99 and the null key both give an invalid value. The field refuses SetValue and cannot serve
// as an index field, but changing its key field updates it immediately.
TEST(LookupFields, ResolveKeysInAnotherDataset)
{
    Dataset indicators;
    indicators.FieldDefs().Add("ID_UKAZATEL", FieldType::Integer);
    indicators.FieldDefs().Add("NAZEV_C", FieldType::String, 50);
    indicators.CreateDataSet();
    indicators.AppendRecord({ 10, "Počet účastníků" });
    indicators.AppendRecord({ 20, "Délka cest" });

    Dataset values;
    values.FieldDefs().Add("ID_INDICATOR_VALUE", FieldType::Integer);
    values.FieldDefs().Add("ID_INDICATOR", FieldType::Integer);
    values.CreateDataSet();
    values.AppendRecord({ 1, 20 });
    values.AppendRecord({ 2, 10 });
    values.AppendRecord({ 3, 99 });
    values.AppendRecord({ 4, QVariant() });

    FieldDef name;
    name.name = "UKAZATEL_NAZEV_C";
    name.type = FieldType::String;
    name.size = 50;
    name.kind = FieldKind::Lookup;
    name.keyFields = "ID_INDICATOR";
    name.lookupDataSet = &indicators;
    name.lookupKeyFields = "ID_UKAZATEL";
    name.lookupResultField = "NAZEV_C";
    Field* lookup = values.AddField(name);
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->LookupDataSet(), &indicators);

    values.First();
    EXPECT_EQ(lookup->AsString(), "Délka cest");
    EXPECT_EQ(values.RecordValue(1, lookup->Index()), QVariant("Počet účastníků"));
    EXPECT_FALSE(values.RecordValue(2, lookup->Index()).isValid());
    EXPECT_FALSE(values.RecordValue(3, lookup->Index()).isValid());
    values.Edit();
    EXPECT_THROW(lookup->SetValue("x"), DatasetError);
    values.FieldByName("ID_INDICATOR")->SetValue(10);
    EXPECT_EQ(lookup->AsString(), "Počet účastníků");
    values.Post();
    values.SetIndexFieldNames("ID_INDICATOR");
    EXPECT_THROW(values.SetIndexFieldNames("UKAZATEL_NAZEV_C"), DatasetError);
}

} // namespace
} // namespace dotarix
