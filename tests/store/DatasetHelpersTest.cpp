/*
 * Tests the dataset helpers that copy and move records between in-memory Dataset tables and build
 * one table's structure from another's. MakeRows builds a three-column table with predictable
 * rows, and Rows reads a table back as lists of values, so each test can compare whole contents at
 * once. Copying starts from the source's current record, so tests place the cursor before each
 * call. The tests also check what happens on a field mismatch, an empty source, a required field
 * and attached DataSource listeners.
 */
#include "store/DatasetHelpers.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

// ID, NAME, AMOUNT with rows (1, "a", 1.5), (2, "b", 2.5), ...
void MakeRows(Dataset& table, int rows)
{
    table.FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
    table.FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 20);
    table.FieldDefs().Add(QStringLiteral("AMOUNT"), FieldType::Float);
    table.CreateDataSet();
    // Row i gets the i-th lowercase letter and i + 0.5, so row 3 is (3, "c", 3.5). With rows 0
    // only the structure is created, and tests use that as an empty target with matching columns.
    for (int i = 1; i <= rows; ++i)
        table.AppendRecord({ i, QString(QChar(u'a' + i - 1)), i + 0.5 });
}

QList<QVariantList> Rows(Dataset& table)
{
    QList<QVariantList> rows;
    // Walking from First to Eof moves the cursor of the table being read and leaves it past the
    // last row.
    for (table.First(); !table.Eof(); table.Next()) {
        QVariantList row;
        for (Field* field : table.Fields())
            row.append(field->Value());
        rows.append(row);
    }
    return rows;
}

} // namespace

TEST(DatasetHelpers, AppendRecordsCopiesFromTheCurrentRecordOn)
{
    struct Case {
        const char* what;
        int position; // 0 first, 3 last, 4 past the end
        int count;
        QList<QVariantList> expected;
    };
    // Traced on four rows: from position 0 all rows are copied, and from 3 only the last. At 4 the
    // cursor is already past the end and nothing is copied. With count 2 only ID and NAME are
    // filled, and AMOUNT stays null, so count limits fields, not rows.
    const Case cases[] = {
        { "from the first", 0, -1, { { 1, "a", 1.5 }, { 2, "b", 2.5 }, { 3, "c", 3.5 }, { 4, "d", 4.5 } } },
        { "on the last record", 3, -1, { { 4, "d", 4.5 } } },
        { "at the end", 4, -1, {} },
        { "first two fields", 2, 2, { { 3, "c", QVariant() }, { 4, "d", QVariant() } } },
    };
    for (const Case& c : cases) {
        Dataset source;
        MakeRows(source, 4);
        Dataset target;
        MakeRows(target, 0);
        source.First();
        for (int i = 0; i < c.position; ++i)
            source.Next();
        AppendRecords(source, target, c.count);
        EXPECT_EQ(Rows(target), c.expected) << c.what;
        // Appending copies rows and leaves all four of them in the source.
        EXPECT_EQ(source.RecordCount(), 4) << c.what;
    }
}

TEST(DatasetHelpers, AppendRecordsRefusesMoreFieldsThanTheTargetHas)
{
    // The target has only ID while the source has three fields, so asking for every field (-1)
    // must throw.
    Dataset source;
    MakeRows(source, 2);
    Dataset target;
    target.FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
    target.CreateDataSet();
    source.First();
    EXPECT_THROW(AppendRecords(source, target, -1), DatasetError);
    // After the throw the target is back in Browse with no record left half-appended.
    EXPECT_EQ(target.State(), DatasetState::Browse);
    EXPECT_TRUE(target.IsEmpty());
}

TEST(DatasetHelpers, MoveAllRecordsEmptiesTheSourceIntoANewTarget)
{
    Dataset source;
    MakeRows(source, 250);
    // The target has field definitions but no CreateDataSet call, and it has fewer fields than the
    // source. The move still succeeds and leaves the target active.
    Dataset target;
    target.FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
    target.FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 20);
    MoveAllRecords(source, target);
    EXPECT_TRUE(target.Active());
    EXPECT_TRUE(source.IsEmpty());
    ASSERT_EQ(target.RecordCount(), 250);
    // The last record in the target carries ID 250, the last row of the source.
    target.Last();
    EXPECT_EQ(target.FieldByName(QStringLiteral("ID"))->AsInteger(), 250);
}

TEST(DatasetHelpers, MoveAllRecordsDetachedKeepsListenersQuiet)
{
    Dataset source;
    MakeRows(source, 3);
    Dataset target;
    MakeRows(target, 0);
    DataSource sourceLink(&source);
    DataSource targetLink(&target);
    // One counter for both target field changes and source cursor moves. The detached move must
    // raise neither, yet both links must be enabled again afterwards.
    int heard = 0;
    QObject::connect(&targetLink, &DataSource::FieldChanged, [&heard](Field*) { ++heard; });
    QObject::connect(&sourceLink, &DataSource::CursorMoved, [&heard] { ++heard; });
    MoveAllRecordsDetached(sourceLink, targetLink);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(sourceLink.Enabled());
    EXPECT_TRUE(targetLink.Enabled());
    EXPECT_EQ(target.RecordCount(), 3);
    EXPECT_TRUE(source.IsEmpty());
}

TEST(DatasetHelpers, MoveCurrentRecordMovesOneRow)
{
    Dataset source;
    MakeRows(source, 3);
    Dataset target;
    MakeRows(target, 0);
    source.First();
    source.Next();
    // First and one Next put the cursor on row 2, so only (2, "b", 2.5) moves and the source keeps
    // rows 1 and 3 in order.
    MoveCurrentRecord(source, target);
    EXPECT_EQ(Rows(target), (QList<QVariantList> { { 2, "b", 2.5 } }));
    EXPECT_EQ(Rows(source), (QList<QVariantList> { { 1, "a", 1.5 }, { 3, "c", 3.5 } }));

    Dataset empty;
    MakeRows(empty, 0);
    // Moving from an empty table adds nothing: the target keeps its single row.
    MoveCurrentRecord(empty, target);
    EXPECT_EQ(target.RecordCount(), 1);
}

TEST(DatasetHelpers, FieldDefinitionsCopyDataFieldsOrEveryField)
{
    Dataset source;
    // The fourth argument makes ID required, and CreateLikeData must carry that flag over.
    source.FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer, 0, true);
    source.FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 40);
    FieldDef amount;
    amount.name = QStringLiteral("AMOUNT");
    amount.type = FieldType::BCD;
    amount.precision = 15;
    source.FieldDefs().Add(amount);
    // A calculated field; the handler below fills it with "#" followed by NAME.
    FieldDef calculated;
    calculated.name = QStringLiteral("TEMP_LABEL");
    calculated.type = FieldType::String;
    calculated.size = 60;
    calculated.kind = FieldKind::Calculated;
    source.FieldDefs().Add(calculated);
    source.SetOnCalcFields([](Dataset& d) {
        d.FieldByName(QStringLiteral("TEMP_LABEL"))
            ->SetValue(QStringLiteral("#") + d.FieldByName(QStringLiteral("NAME"))->AsString());
    });
    source.CreateDataSet();
    source.AppendRecord({ 7, QStringLiteral("x"), 12.5 });

    Dataset dataOnly;
    CreateLikeData(source, dataOnly);
    // CreateLikeData copies data fields only, so TEMP_LABEL is left out. Required, size and
    // precision are kept.
    ASSERT_EQ(dataOnly.FieldCount(), 3);
    EXPECT_TRUE(dataOnly.FieldByName(QStringLiteral("ID"))->Required());
    EXPECT_EQ(dataOnly.FieldByName(QStringLiteral("NAME"))->Size(), 40);
    EXPECT_EQ(dataOnly.FieldByName(QStringLiteral("AMOUNT"))->Precision(), 15);

    // Every field: the calculated one becomes a data field that keeps the value it showed.
    Dataset all;
    CreateLike(source, all);
    ASSERT_EQ(all.FieldCount(), 4);
    EXPECT_TRUE(all.FieldByName(QStringLiteral("TEMP_LABEL"))->IsData());
    source.First();
    // Appending stores the value the calculated field showed for row 7, "#x", in the new data
    // field.
    AppendRecords(source, all, -1);
    all.First();
    EXPECT_EQ(all.FieldByName(QStringLiteral("TEMP_LABEL"))->AsString(), QStringLiteral("#x"));
}
