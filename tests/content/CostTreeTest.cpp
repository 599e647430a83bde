/*
 * Tests the cost-item tree over PROJECT_COSTS: subtree and top-level totals, paths and roots,
 * reading one cost value through the group table, deleting items with their children moved up,
 * appending user items, and ending walks over circular parent links. Each test starts from a reset
 * application state with the empty document's data definitions reloaded, so rows from one test
 * never reach the next. The fixture's Row helper fills the table in its stored column order, and
 * Value reads one field back by key.
 */
#include "content/CostTree.h"

#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "support/FakeDocumentView.h"

#include <gtest/gtest.h>

#include <optional>

namespace dotarix::test {
namespace {

// PROJECT_COSTS and GROUP_COSTS_RLZ of the bundled empty document, filled row by row.
class CostTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting first drops whatever document data an earlier test left in the shared
        // application state; reloading the definitions then gives both tables their real columns
        // again.
        AppState::Reset();
        AppState::Instance().DocumentDataList().LoadFromFile(
            InstallationFolder() + QStringLiteral("/defs/AppData.dsl"));
        costs = AppState::Instance().DocumentDataList().Find(QStringLiteral("PROJECT_COSTS"));
        groups = AppState::Instance().DocumentDataList().Find(QStringLiteral("GROUP_COSTS_RLZ"));
        // Asserting here stops the test before any helper dereferences a missing table.
        ASSERT_NE(costs, nullptr);
        ASSERT_NE(groups, nullptr);
        // Every test row uses group 1; group 2 exists so that a lookup in another group can be
        // shown to find nothing. The second column is the name CostRowValue matches the group by.
        groups->AppendRecord({ 1, QStringLiteral("OPRLZ Naklady-GP"), QStringLiteral("Rozpočet") });
        groups->AppendRecord({ 2, QStringLiteral("I3A_SAS ZpuVydaje"), QStringLiteral("Způsobilé") });
    }

    // key, parent, group, source type, count, price, total
    void Row(qint64 key, std::optional<qint64> parent, qint64 group, const char* source, QVariant count,
        QVariant price, QVariant total)
    {
        // Values are positional and must follow the table's column order: key, parent (a null
        // variant when absent), group, source type, then the name, with count, price and total in
        // the eighth to tenth places; the trailing "A" and false fill the last two columns.
        costs->AppendRecord({ key, parent ? QVariant(*parent) : QVariant(), group, QLatin1String(source),
            QVariant(), QStringLiteral("Položka %1").arg(key), QVariant(), count, price, total, QVariant(),
            QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("A"), false });
    }

    QVariant Value(qint64 key, const char* field) const
    {
        // Lookup gives an invalid QVariant when no row has the key, which is how the deletion
        // tests see that a row is gone.
        return costs->Lookup(QStringLiteral("ID_PROJECT_COSTS"), key, QLatin1String(field));
    }

    Dataset* costs = nullptr;
    Dataset* groups = nullptr;
};

// 1 (children 2 with 4 and 5, and 3); 6 a top-level leaf with a count; 7 one without;
// 8 the subtotal row of the others. Keys are appended out of order on purpose.
TEST_F(CostTables, SumsFollowTheTreeWithNullAsZero)
{
    // Siblings are appended in a different order from their keys, so the positions in PathOf below
    // can only come from key order: item 5 is appended before item 4 yet counts as the second
    // child of item 2.
    Row(3, 1, 1, "", 2.0, 10.0, 20.0);
    Row(1, std::nullopt, 1, "OS_NAKLADY", QVariant(), QVariant(), 65.5);
    Row(5, 2, 1, "", 1.0, 15.5, 15.5);
    Row(2, 1, 1, "", QVariant(), QVariant(), QVariant());
    Row(4, 2, 1, "", 3.0, 10.0, 30.0);
    Row(6, std::nullopt, 1, "CESTOVNE", 1.0, 7.25, 7.25);
    Row(7, std::nullopt, 1, "", QVariant(), 3.0, 99.0);
    Row(8, std::nullopt, 1, "UZNAT_NAKL", 1.0, 1000.0, 1000.0);
    const CostTree tree(*costs);

    // Item 2 has no count and sums its children, 30 + 15.5 = 45.5; adding item 3's 20 gives 65.5,
    // the same as item 1's stored total.
    EXPECT_EQ(tree.SubtreeTotal(1), 65.5L);
    EXPECT_EQ(tree.SubtreeTotal(2), 45.5L);
    EXPECT_EQ(tree.SubtreeTotal(6), 7.25L); // top-level leaf with a count: its own total
    EXPECT_EQ(tree.SubtreeTotal(7), 0.0L); // without a count nothing
    EXPECT_EQ(tree.SubtreeTotal(4), 0.0L); // a leaf below the top
    EXPECT_EQ(tree.SubtreeTotal(999), 0.0L);
    // The first call adds the stored totals of every top-level row of group 1, including item 7's
    // 99 although its subtree total is 0; the second call leaves out rows of the named source
    // type, here item 8's 1000.
    EXPECT_EQ(tree.TopLevelTotal(1), 65.5L + 7.25L + 99.0L + 1000.0L);
    EXPECT_EQ(tree.TopLevelTotal(1, QStringLiteral("UZNAT_NAKL")), 65.5L + 7.25L + 99.0L);
    EXPECT_EQ(tree.Root(5), 1);
    // The path holds one-based positions among siblings: item 1 is first at the top, item 2 first
    // under item 1, item 5 second under item 2. RowAtPath turns such a path back into a key within
    // the given group, and gives -1 when a position or the group has no row.
    EXPECT_EQ(tree.PathOf(5), QList<int>({ 1, 1, 2 }));
    EXPECT_EQ(tree.RowAtPath({ 1, 1, 2 }, 1), 5);
    EXPECT_EQ(tree.RowAtPath({ 1, 3 }, 1), -1);
    EXPECT_EQ(tree.RowAtPath({ 1 }, 2), -1); // nothing in the other group
}

// The value is found by group name and source type even though the filter hides row 1; a null
// value, an unknown source, group or field all read as 0, and the filter, its text and the one
// visible row must be as they were before.
TEST_F(CostTables, CostRowValueReadsMissingAsZeroAndKeepsTheFilter)
{
    Row(1, std::nullopt, 1, "OS_NAKLADY", 1.0, 12.5, 12.5);
    Row(2, std::nullopt, 1, "CESTOVNE", 1.0, QVariant(), QVariant());
    costs->SetFilter(QStringLiteral("ID_PROJECT_COSTS = 2"));
    costs->SetFiltered(true);
    const QString group = QStringLiteral("OPRLZ Naklady-GP");

    EXPECT_EQ(
        CostRowValue(*costs, *groups, group, QStringLiteral("OS_NAKLADY"), QStringLiteral("TOTAL_COSTS")),
        12.5);
    EXPECT_EQ(
        CostRowValue(*costs, *groups, group, QStringLiteral("CESTOVNE"), QStringLiteral("TOTAL_COSTS")), 0);
    EXPECT_EQ(CostRowValue(*costs, *groups, group, QStringLiteral("NONE"), QStringLiteral("TOTAL_COSTS")), 0);
    EXPECT_EQ(CostRowValue(*costs, *groups, QStringLiteral("NO GROUP"), QStringLiteral("OS_NAKLADY"),
                  QStringLiteral("TOTAL_COSTS")),
        0);
    EXPECT_EQ(
        CostRowValue(*costs, *groups, group, QStringLiteral("OS_NAKLADY"), QStringLiteral("NO_FIELD")), 0);
    EXPECT_TRUE(costs->Filtered());
    EXPECT_EQ(costs->Filter(), QStringLiteral("ID_PROJECT_COSTS = 2"));
    EXPECT_EQ(costs->RecordCount(), 1);
}

TEST_F(CostTables, DeletingAMiddleRowMovesItsChildrenUpUnderTheirKeys)
{
    Row(1, std::nullopt, 1, "", QVariant(), QVariant(), 60.0);
    Row(2, 1, 1, "", QVariant(), QVariant(), QVariant());
    Row(3, 2, 1, "", 1.0, 10.0, 10.0);
    Row(4, 2, 1, "", 1.0, 20.0, 20.0);
    Row(5, 1, 1, "", 1.0, 30.0, 30.0);

    // Deleting item 2 puts items 3 and 4 under item 1 and reports 1 as the parent; item 1 keeps
    // 60, since 10 + 20 + 30 still lie below it. Deleting the now missing key again reports
    // nothing deleted.
    const CostDeletion deletion = DeleteCostItem(*costs, 2, false);
    EXPECT_TRUE(deletion.deleted);
    EXPECT_EQ(deletion.parent, std::optional<qint64>(1));
    EXPECT_FALSE(Value(2, "ID_PROJECT_COSTS").isValid());
    EXPECT_EQ(Value(3, "PARENT_ITEM").toLongLong(), 1);
    EXPECT_EQ(Value(4, "PARENT_ITEM").toLongLong(), 1);
    EXPECT_EQ(Value(1, "TOTAL_COSTS").toDouble(), 60.0);
    EXPECT_FALSE(DeleteCostItem(*costs, 2, false).deleted);
}

// A removed top-level row is its own root: its children become roots with their own totals,
// and no other row is written in its place.
TEST_F(CostTables, DeletingATopLevelRowPromotesItsChildrenAndWritesNoOtherRow)
{
    Row(1, std::nullopt, 1, "", QVariant(), QVariant(), 30.0);
    Row(2, 1, 1, "", 1.0, 10.0, 10.0);
    Row(3, 1, 1, "", 1.0, 20.0, 20.0);
    Row(4, std::nullopt, 1, "", 1.0, 5.0, 77.0); // deliberately not price × count

    DeleteCostItem(*costs, 1, true);
    EXPECT_FALSE(Value(2, "PARENT_ITEM").isValid());
    EXPECT_FALSE(Value(3, "PARENT_ITEM").isValid());
    EXPECT_EQ(Value(2, "TOTAL_COSTS").toDouble(), 10.0);
    EXPECT_EQ(Value(3, "TOTAL_COSTS").toDouble(), 20.0);
    EXPECT_EQ(Value(4, "TOTAL_COSTS").toDouble(), 77.0);
    const CostTree tree(*costs);
    // 107 is 10 + 20 + the stored 77 of item 4, so the promoted rows keep their totals and nothing
    // is recomputed from price times count.
    EXPECT_EQ(tree.TopLevelTotal(1), 107.0L);
}

TEST_F(CostTables, AChildlessParentCountsOneAgainWhenAsked)
{
    // Deleting item 2 leaves item 1 without children: its total becomes 0 in both runs, and only
    // with countOne set does its ITEMS_COUNT get a value.
    for (bool countOne : { false, true }) {
        SCOPED_TRACE(countOne);
        // Emptying the table each pass lets keys 1 and 2 be appended again.
        costs->EmptyDataSet();
        Row(1, std::nullopt, 1, "", QVariant(), QVariant(), 10.0);
        Row(2, 1, 1, "", 1.0, 10.0, 10.0);
        DeleteCostItem(*costs, 2, countOne);
        EXPECT_EQ(Value(1, "ITEMS_COUNT").isNull(), !countOne);
        EXPECT_EQ(Value(1, "TOTAL_COSTS").toDouble(), 0.0);
    }
}

TEST_F(CostTables, UserRowsTakeKeysAboveTheCodeListOnes)
{
    // Key 1001 lies below the first user key, so appended items start at 100001 and go up by one;
    // each new row is marked TEMP_NEW_RECORD and, with countOne, gets a count of 1.
    Row(1001, std::nullopt, 1, "", QVariant(), QVariant(), QVariant());
    NewCostItem item;
    item.parent = 1001;
    item.group = 1;
    item.name = QStringLiteral("Notebook");
    item.unit = QStringLiteral("ks");
    item.countOne = true;
    EXPECT_EQ(AppendCostItem(*costs, item), 100001);
    EXPECT_EQ(AppendCostItem(*costs, item), 100002);
    EXPECT_EQ(Value(100001, "PARENT_ITEM").toLongLong(), 1001);
    EXPECT_EQ(Value(100001, "NAME").toString(), QStringLiteral("Notebook"));
    EXPECT_EQ(Value(100001, "ALLOW_CHILDS").toString(), QStringLiteral("A"));
    EXPECT_TRUE(Value(100001, "TEMP_NEW_RECORD").toBool());
    EXPECT_EQ(Value(100001, "ITEMS_COUNT").toDouble(), 1.0);
}

// Stored data may name parents in a circle; no walk may run for ever on it.
TEST_F(CostTables, ParentCirclesEndEveryWalk)
{
    // Items 10 and 11 name each other as parent and item 12 names itself; none of them reaches a
    // top-level row, so Root gives -1, PathOf is empty and only item 1 counts as a top-level
    // child.
    Row(1, std::nullopt, 1, "", QVariant(), QVariant(), 5.0);
    Row(10, 11, 1, "", 1.0, 1.0, 1.0);
    Row(11, 10, 1, "", 1.0, 2.0, 2.0);
    Row(12, 12, 1, "", 1.0, 3.0, 3.0);
    const CostTree tree(*costs);
    EXPECT_EQ(tree.Root(10), -1);
    EXPECT_EQ(tree.Root(12), -1);
    EXPECT_TRUE(tree.PathOf(11).isEmpty());
    EXPECT_EQ(tree.Children(std::nullopt, 1).size(), 1);
    (void)tree.SubtreeTotal(10); // ends
    // Deleting item 10 moves its child 11 up to 10's parent, which is 11 itself, so item 11 ends
    // as its own parent.
    EXPECT_TRUE(DeleteCostItem(*costs, 10, true).deleted);
    EXPECT_EQ(Value(11, "PARENT_ITEM").toLongLong(), 11);
}

} // namespace
} // namespace dotarix::test
