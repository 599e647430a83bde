/*
 * Checks how an in-memory Dataset orders its rows through named indexes and index field lists.
 * MakeCosts builds six rows in a known insertion order. Each test picks an order, and Column reads
 * the ID column back in view order so the result compares as one comma-joined string. The cases
 * cover null and descending keys, stable ties, Czech name collation under any default locale, the
 * current record across a reorder, where posted rows land, and how indexes are deleted, found and
 * replaced.
 */
#include "DatasetFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dotarix {
namespace {

using testing::Column;

// Budget-like rows: PARENT_ITEM, ID_PROJECT_COSTS, NAME.
std::unique_ptr<Dataset> MakeCosts()
{
    // Insertion order is ids 5,1,3,2,4,6, and an empty order must give back exactly that sequence.
    auto ds = std::make_unique<Dataset>();
    ds->FieldDefs().Add("ID_PROJECT_COSTS", FieldType::Integer);
    ds->FieldDefs().Add("PARENT_ITEM", FieldType::Integer);
    ds->FieldDefs().Add("NAME", FieldType::String, 30);
    ds->CreateDataSet();
    // A default QVariant is null, so the rows with ids 1 and 4 have no parent.
    const QVariant null;
    ds->AppendRecord({ 5, 1, "čaj" });
    ds->AppendRecord({ 1, null, "Chata" });
    ds->AppendRecord({ 3, 1, "cukr" });
    ds->AppendRecord({ 2, 1, "Hrad" });
    ds->AppendRecord({ 4, null, "auto" });
    ds->AppendRecord({ 6, 1, "Cukr" });
    return ds;
}

// Each text is a semicolon-separated field list for AddIndex, and an empty text means no
// descending or case-insensitive fields. expectedIds is the ID column in view order.
struct OrderCase {
    const char* indexFields;
    const char* descFields;
    const char* caseInsensitiveFields;
    const char* expectedIds;
};

class Orderings : public ::testing::TestWithParam<OrderCase> { };

TEST_P(Orderings, OrderTheView)
{
    auto ds = MakeCosts();
    const OrderCase& c = GetParam();
    ds->AddIndex("IX", c.indexFields, c.descFields, c.caseInsensitiveFields);
    ds->SetIndexName("IX");
    EXPECT_EQ(Column(*ds, "ID_PROJECT_COSTS").join(','), c.expectedIds);
}

// Worked third case: the null parents come first in descending ID order as 4,1, then parent 1
// gives 6,5,3,2.
INSTANTIATE_TEST_SUITE_P(Table, Orderings,
    ::testing::Values(
        // Null sorts first; equal keys keep the insertion order.
        OrderCase { "PARENT_ITEM", "", "", "1,4,5,3,2,6" },
        OrderCase { "PARENT_ITEM;ID_PROJECT_COSTS", "", "", "1,4,2,3,5,6" },
        OrderCase { "PARENT_ITEM;ID_PROJECT_COSTS", "ID_PROJECT_COSTS", "", "4,1,6,5,3,2" },
        OrderCase { "PARENT_ITEM", "PARENT_ITEM", "", "5,3,2,6,1,4" },
        // Czech collation: c < č < h < ch; case-insensitive keys tie on case only.
        OrderCase { "NAME", "", "", "4,3,6,5,2,1" }, OrderCase { "NAME", "", "NAME", "4,3,6,5,2,1" },
        OrderCase { "NAME", "NAME", "NAME", "1,2,5,3,6,4" }));

TEST(Ordering, NamesFollowCzechRulesWhateverTheDefaultLocale)
{
    // The default locale is process-wide, so the old one is kept here and put back at the end.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    auto ds = MakeCosts();
    ds->SetIndexFieldNames("NAME");
    EXPECT_EQ(Column(*ds, "ID_PROJECT_COSTS").join(','), "4,3,6,5,2,1");
    QLocale::setDefault(previous);
}

TEST(Ordering, IndexFieldNamesAreAscendingAndEmptyIsInsertionOrder)
{
    auto ds = MakeCosts();
    ds->SetIndexFieldNames("PARENT_ITEM;ID_PROJECT_COSTS");
    EXPECT_EQ(Column(*ds, "ID_PROJECT_COSTS").join(','), "1,4,2,3,5,6");
    ds->SetIndexFieldNames("");
    EXPECT_EQ(Column(*ds, "ID_PROJECT_COSTS").join(','), "5,1,3,2,4,6");
    // The unknown field throws, and the order stays empty as it was before the call.
    EXPECT_THROW(ds->SetIndexFieldNames("NOPE"), DatasetError);
    EXPECT_EQ(ds->IndexFieldNames(), "");
}

TEST(Ordering, ChangingTheOrderKeepsTheCurrentRecord)
{
    auto ds = MakeCosts();
    ASSERT_TRUE(ds->Locate("ID_PROJECT_COSTS", 3));
    ds->SetIndexFieldNames("ID_PROJECT_COSTS");
    EXPECT_EQ(ds->FieldByName("ID_PROJECT_COSTS")->AsInteger(), 3);
    // In ID order the record with id 3 is the third, so RecNo counts from one in the current
    // order.
    EXPECT_EQ(ds->RecNo(), 3);
}

TEST(Ordering, PostedRecordsTakeTheirSortedPlace)
{
    auto ds = MakeCosts();
    ds->SetIndexFieldNames("ID_PROJECT_COSTS");
    ds->Append();
    ds->FieldByName("ID_PROJECT_COSTS")->SetValue(0);
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 1);
    ASSERT_TRUE(ds->Locate("ID_PROJECT_COSTS", 2));
    ds->Edit();
    ds->FieldByName("ID_PROJECT_COSTS")->SetValue(10);
    ds->Post();
    // Id 2 becomes 10, the largest of the seven keys, so the edited row moves to the last place.
    EXPECT_EQ(ds->RecNo(), 7);
    EXPECT_EQ(Column(*ds, "ID_PROJECT_COSTS").join(','), "0,1,3,4,5,6,10");
    // Equal keys: a new record goes after the records already there.
    ds->Append();
    ds->FieldByName("ID_PROJECT_COSTS")->SetValue(3);
    ds->FieldByName("NAME")->SetValue("new");
    ds->Post();
    // The row posted with 0 has no NAME and prints as <null>. The new 3 follows cukr, the older 3.
    EXPECT_EQ(Column(*ds, "NAME").join(','), "<null>,Chata,cukr,new,auto,čaj,Cukr,Hrad");
}

TEST(Ordering, GridSortKeepsDefaultOrderIndex)
{
    auto ds = MakeCosts();
    ds->AddIndex("DEFAULT_ORDER", "PARENT_ITEM;ID_PROJECT_COSTS");
    ds->AddIndex("tdbgCosts_TCDBGIndex", "NAME");
    ds->SetIndexName("tdbgCosts_TCDBGIndex");
    // A new sort: delete every index but DEFAULT_ORDER, then create the new one.
    for (const QString& name : ds->IndexNames()) {
        if (name != "DEFAULT_ORDER")
            ds->DeleteIndex(name);
    }
    // Deleting the active index clears IndexName, and the view falls back to insertion order.
    EXPECT_EQ(ds->IndexName(), "");
    EXPECT_EQ(Column(*ds, "ID_PROJECT_COSTS").join(','), "5,1,3,2,4,6");
    ds->AddIndex("tdbgCosts_TCDBGIndex", "NAME", "NAME");
    ds->SetIndexName("tdbgCosts_TCDBGIndex");
    EXPECT_EQ(ds->IndexNames(), QStringList({ "DEFAULT_ORDER", "tdbgCosts_TCDBGIndex" }));
    // Index names match without regard to case, and IndexName gives back the stored spelling.
    ds->SetIndexName("default_order");
    EXPECT_EQ(ds->IndexName(), "DEFAULT_ORDER");
    EXPECT_EQ(Column(*ds, "ID_PROJECT_COSTS").join(','), "1,4,2,3,5,6");
    EXPECT_THROW(ds->SetIndexName("missing"), DatasetError);
    EXPECT_THROW(ds->DeleteIndex("missing"), DatasetError);
    EXPECT_THROW(ds->AddIndex("BAD", "NOPE"), DatasetError);
}

TEST(Ordering, ReplacingTheActiveIndexReordersAtOnce)
{
    auto ds = MakeCosts();
    ds->AddIndex("IX", "ID_PROJECT_COSTS");
    ds->SetIndexName("IX");
    // "ix" matches the active "IX" by name, so it replaces it and the view turns descending
    // without another SetIndexName.
    ds->AddIndex("ix", "ID_PROJECT_COSTS", "ID_PROJECT_COSTS");
    EXPECT_EQ(Column(*ds, "ID_PROJECT_COSTS").join(','), "6,5,4,3,2,1");
}

} // namespace
} // namespace dotarix
