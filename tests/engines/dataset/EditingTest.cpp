/*
 * Exercises the in-memory Dataset's cursor navigation, editing states, deletion, bookmarks,
 * searching, random row reads and change notifications. Most tests build a small table with
 * MakeNumbers, move the cursor, and then check RecNo, Bof/Eof, State and the column contents read
 * through Column. Edit, Insert and Append put the dataset into an editing state that Post commits
 * and Cancel discards. Several tests check that moving the cursor or calling Delete settles a
 * pending edit first. The notification tests count signals on the Dataset and on a DataSource, and
 * these signals are held back while controls or the source are disabled.
 */
#include "DatasetFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dotarix {
namespace {

using testing::Column;
using testing::MakeAddresses;
using QSignalSpy = testing::SignalCounter;

// Builds a table with an integer ID and a 20-character NAME, filled with rows (i, "N"+i) for i
// from 1 to count. With count 0 the table is open but empty.
std::unique_ptr<Dataset> MakeNumbers(int count)
{
    auto ds = std::make_unique<Dataset>();
    // The trailing true is the only such flag here, and RequiredFieldMustHaveAValue shows that
    // Post then refuses a null ID.
    ds->FieldDefs().Add("ID", FieldType::Integer, 0, true);
    ds->FieldDefs().Add("NAME", FieldType::String, 20);
    ds->CreateDataSet();
    for (int i = 1; i <= count; ++i)
        ds->AppendRecord({ i, QStringLiteral("N%1").arg(i) });
    // Resets the cursor so every test starts on record 1 with Bof set, as WalksForwardAndBackward
    // checks.
    ds->First();
    return ds;
}

// An open but empty dataset is at both ends with RecNo 0. Its fields read as null, and Delete
// throws because there is no record to remove.
TEST(Navigation, EmptyDatasetIsAtBothEnds)
{
    auto ds = MakeNumbers(0);
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Bof());
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 0);
    ds->Next();
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(ds->FieldByName("ID")->IsNull());
    EXPECT_THROW(ds->Delete(), DatasetError);
}

TEST(Navigation, WalksForwardAndBackward)
{
    auto ds = MakeNumbers(3);
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    QStringList forward;
    for (ds->First(); !ds->Eof(); ds->Next())
        forward << ds->FieldByName("ID")->AsString();
    EXPECT_EQ(forward.join(','), "1,2,3");
    EXPECT_EQ(ds->RecNo(), 3); // Eof stays on the last record
    QStringList backward;
    for (ds->Last(); !ds->Bof(); ds->Prior())
        backward << ds->FieldByName("ID")->AsString();
    EXPECT_EQ(backward.join(','), "3,2,1");
    ds->SetRecNo(2);
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
    EXPECT_FALSE(ds->Bof());
    // MoveBy returns the number of rows actually moved. From record 2 only one step toward record
    // 3 is possible, so a request of 5 gives 1 and sets Eof.
    EXPECT_EQ(ds->MoveBy(5), 1);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecordCount(), 3);
}

// Insert puts the new row before the current one, and Post leaves the cursor on it. Inserting at
// record 2 gives 1,10,2,3 with RecNo 2. Inserting at the first record puts the new row at the
// front.
TEST(Editing, InsertGoesBeforeTheCurrentRecord)
{
    auto ds = MakeNumbers(3);
    ds->SetRecNo(2);
    ds->Insert();
    EXPECT_EQ(ds->State(), DatasetState::Insert);
    ds->FieldByName("ID")->SetValue(10);
    ds->Post();
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 10);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(Column(*ds, "ID").join(','), "1,10,2,3");
    ds->First();
    ds->Insert();
    ds->FieldByName("ID")->SetValue(11);
    ds->Post();
    EXPECT_EQ(Column(*ds, "ID").join(','), "11,1,10,2,3");
}

TEST(Editing, ManyInsertsAtOnePlaceKeepTheirOrder)
{
    // Each insert halves the gap before the current record until it runs out.
    auto ds = MakeNumbers(2);
    ds->Last();
    QStringList expected { "1" };
    // Each new row lands directly before record 2 and after the previous insert, so the expected
    // column is 1, then 100 through 179 in insertion order, then 2.
    for (int i = 100; i < 180; ++i) {
        ds->Insert();
        ds->FieldByName("ID")->SetValue(i);
        ds->Post();
        ds->Next(); // back onto record 2
        expected << QString::number(i);
    }
    expected << "2";
    EXPECT_EQ(Column(*ds, "ID"), expected);
}

// Cancel removes the unposted row and returns to the record that was current before Append, here
// ID 1, so the count stays at 2.
TEST(Editing, CancelOfAnAppendLeavesNoTrace)
{
    auto ds = MakeNumbers(2);
    ds->SetRecNo(1);
    ds->Append();
    ds->FieldByName("ID")->SetValue(99);
    EXPECT_TRUE(ds->Modified());
    ds->Cancel();
    EXPECT_EQ(ds->State(), DatasetState::Browse);
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
    EXPECT_EQ(Column(*ds, "ID").join(','), "1,2");
}

TEST(Editing, CancelOfAnEditRestoresTheValues)
{
    auto ds = MakeNumbers(2);
    // Edit on record 1, whose NAME is N1. Cancel must bring that value back.
    ds->Edit();
    ds->FieldByName("NAME")->SetValue("changed");
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "changed");
    EXPECT_EQ(ds->RecordValue(0, 1), QVariant("changed")); // grids show the edit in progress
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "N1");
}

// Leaving an appended row posts it only if a field was set. The untouched append disappears on
// First, so the count stays 2. The append with ID 3 is posted, making 3 rows. The pending edit of
// record 1 is posted by Next. The third row never got a NAME, which Column shows as <null>.
TEST(Editing, MovingAwayPostsAModifiedRecordAndDropsAnUntouchedOne)
{
    auto ds = MakeNumbers(2);
    ds->Append();
    ds->First();
    EXPECT_EQ(ds->RecordCount(), 2);
    ds->Append();
    ds->FieldByName("ID")->SetValue(3);
    ds->First();
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->Edit();
    ds->FieldByName("NAME")->SetValue("x");
    ds->Next();
    EXPECT_EQ(Column(*ds, "NAME").join(','), "x,N2,<null>");
}

// Delete moves to the following record, or to the new last record when the last one goes. Traced
// from 1,2,3 at record 2: the table becomes 1,3 on ID 3 at RecNo 2, then 1 at RecNo 1 with Eof
// set, then empty with both ends set.
TEST(Editing, DeleteMovesToTheNextOrToTheNewLastRecord)
{
    auto ds = MakeNumbers(3);
    ds->SetRecNo(2);
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(ds->RecNo(), 2);
    ds->Delete(); // the last one
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 1);
    EXPECT_TRUE(ds->Eof());
    ds->Delete();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Bof() && ds->Eof());
}

// During an insert, Delete only drops the unposted row, so the two stored rows remain.
TEST(Editing, DeleteWhileInsertingOnlyCancels)
{
    auto ds = MakeNumbers(2);
    ds->Append();
    ds->Delete();
    EXPECT_EQ(ds->RecordCount(), 2);
}

TEST(Editing, DeletingEveryRowFromTheFirst)
{
    auto ds = MakeNumbers(5);
    // The count is captured once because RecordCount shrinks as the loop deletes.
    const int count = ds->RecordCount();
    for (int i = 0; i < count; ++i) {
        ds->First();
        ds->Delete();
    }
    EXPECT_TRUE(ds->IsEmpty());
}

// Post throws with the required field named and stays in Insert state. The row can then be
// completed and posted on a second try.
TEST(Editing, RequiredFieldMustHaveAValue)
{
    auto ds = MakeNumbers(0);
    ds->Append();
    ds->FieldByName("NAME")->SetValue("x");
    try {
        ds->Post();
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.Message(), "Field 'ID' must have a value");
    }
    EXPECT_EQ(ds->State(), DatasetState::Insert);
    ds->FieldByName("ID")->SetValue(1);
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 1);
}

// With no record to edit, Edit switches to Insert instead.
TEST(Editing, EditOnAnEmptyDatasetAppends)
{
    auto ds = MakeNumbers(0);
    ds->Edit();
    EXPECT_EQ(ds->State(), DatasetState::Insert);
}

// Values set by the OnNewRecord handler during Append do not count as modifications.
TEST(Editing, NewRecordHandlerSetsDefaultsWithoutMarkingModified)
{
    auto ds = MakeNumbers(0);
    ds->SetOnNewRecord([](Dataset& d) { d.FieldByName("NAME")->SetValue("default"); });
    ds->Append();
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "default");
    EXPECT_FALSE(ds->Modified());
}

// EmptyDataSet also removes rows that the active filter hides, so the dataset is still empty once
// the filter is switched off.
TEST(Editing, EmptyDataSetRemovesHiddenRowsToo)
{
    auto ds = MakeAddresses();
    ds->SetFilter("TYPE = 'S'");
    ds->SetFiltered(true);
    ds->EmptyDataSet();
    ds->SetFiltered(false);
    EXPECT_TRUE(ds->IsEmpty());
}

// A bookmark follows its row through a re-sort by NAME. While a filter hides the row, the bookmark
// is invalid and GotoBookmark throws. It becomes valid again once the filter is off. Deleting the
// row invalidates it, and bookmark 0 is reported invalid.
TEST(Bookmarks, SurviveResortingAndFilteringOfOtherRows)
{
    auto ds = MakeAddresses();
    ASSERT_TRUE(ds->Locate("ID_ADDRESS", 3));
    const Bookmark three = ds->GetBookmark();
    ds->SetIndexFieldNames("NAME");
    ds->First();
    ds->GotoBookmark(three);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Brno");
    ds->SetFilter("ID_SUBJECT = 1");
    ds->SetFiltered(true);
    EXPECT_FALSE(ds->BookmarkValid(three));
    EXPECT_THROW(ds->GotoBookmark(three), DatasetError);
    ds->SetFiltered(false);
    EXPECT_TRUE(ds->BookmarkValid(three));
    ds->GotoBookmark(three);
    EXPECT_EQ(ds->FieldByName("ID_ADDRESS")->AsInteger(), 3);
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(three));
    EXPECT_FALSE(ds->BookmarkValid(0));
}

TEST(Searching, LocateWithOptionsAndSeveralFields)
{
    auto ds = MakeAddresses();
    // Several fields take a semicolon-separated list paired with a QVariantList of values, matched
    // in the same order.
    EXPECT_TRUE(ds->Locate("TYPE;ID_SUBJECT", QVariantList { "S", 2 }));
    EXPECT_EQ(ds->FieldByName("ID_ADDRESS")->AsInteger(), 3);
    // Matching is case sensitive unless CaseInsensitive is given.
    EXPECT_FALSE(ds->Locate("NAME", "praha"));
    EXPECT_EQ(ds->FieldByName("ID_ADDRESS")->AsInteger(), 3); // failure leaves the cursor
    EXPECT_TRUE(ds->Locate("NAME", "praha", LocateOption::CaseInsensitive));
    EXPECT_EQ(ds->FieldByName("ID_ADDRESS")->AsInteger(), 2);
    // PartialKey matches a prefix, so "PRAŽ" finds "pražská" when combined with CaseInsensitive.
    EXPECT_TRUE(ds->Locate("NAME", "PRAŽ", LocateOption::CaseInsensitive | LocateOption::PartialKey));
    EXPECT_EQ(ds->FieldByName("ID_ADDRESS")->AsInteger(), 4);
    // Search values convert to the field's type, so the text "5" and the double 1.0 both match
    // integer IDs, and 1.0 lands on RecNo 1.
    EXPECT_TRUE(ds->Locate("ID_ADDRESS", "5"));
    EXPECT_TRUE(ds->Locate("ID_ADDRESS", 1.0));
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_TRUE(ds->Locate("VALID_FROM", QDate(2004, 3, 15)));
    EXPECT_EQ(ds->FieldByName("ID_ADDRESS")->AsInteger(), 5);
    // A null QVariant finds the first row whose field is null.
    EXPECT_TRUE(ds->Locate("ID_PAYMENT_APPLICATION", QVariant()));
    EXPECT_EQ(ds->FieldByName("ID_ADDRESS")->AsInteger(), 1);
    // A value that cannot convert makes Locate return false, while an unknown field name throws.
    EXPECT_FALSE(ds->Locate("ID_ADDRESS", "abc"));
    EXPECT_THROW(ds->Locate("NOPE", 1), DatasetError);
}

// Lookup returns the result of the first matching row without moving the cursor. One result name
// gives a single value, and a semicolon list gives a QVariantList in that order. No match gives an
// invalid QVariant.
TEST(Searching, LookupDoesNotMoveTheCursor)
{
    auto ds = MakeAddresses();
    ds->SetRecNo(2);
    EXPECT_EQ(ds->Lookup("ID_ADDRESS", 4, "NAME"), QVariant("pražská"));
    EXPECT_EQ(ds->Lookup("TYPE;ID_SUBJECT", QVariantList { "S", 2 }, "ID_ADDRESS;NAME"),
        QVariant(QVariantList { 3, "Brno" }));
    EXPECT_FALSE(ds->Lookup("ID_ADDRESS", 42, "NAME").isValid());
    EXPECT_EQ(ds->RecNo(), 2);
}

// RecordValue takes a zero-based row in the current index order and a zero-based field index. A
// row or column out of range gives an invalid QVariant. CurrentRow is zero-based while RecNo is
// one-based, so RecNo 3 is row 2 and MoveToRow(0) gives RecNo 1.
TEST(RandomAccess, RowsReadWithoutMovingTheCursor)
{
    auto ds = MakeAddresses();
    ds->SetIndexFieldNames("NAME");
    ds->SetRecNo(3);
    EXPECT_EQ(ds->RecordValue(0, 3), QVariant("Akce 1"));
    EXPECT_EQ(ds->RecordValue(4, 0), QVariant(4)); // "pražská" sorts last in Czech order
    EXPECT_FALSE(ds->RecordValue(5, 0).isValid());
    EXPECT_FALSE(ds->RecordValue(0, 99).isValid());
    EXPECT_EQ(ds->CurrentRow(), 2);
    ds->MoveToRow(0);
    EXPECT_EQ(ds->RecNo(), 1);
}

// DisableControls nests, so two calls need two EnableControls before DataChanged and CursorMoved
// fire, and then each fires once. AfterPost fires for each of the three posts, and
// RecordContextChanged also fires while controls are disabled.
TEST(Notifications, DisabledControlsHearOnceAtTheEnd)
{
    auto ds = MakeNumbers(3);
    QSignalSpy data(ds.get(), &Dataset::DataChanged);
    QSignalSpy cursor(ds.get(), &Dataset::CursorMoved);
    QSignalSpy context(ds.get(), &Dataset::RecordContextChanged);
    QSignalSpy afterPost(ds.get(), &Dataset::AfterPost);
    ds->DisableControls();
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        ds->Edit();
        ds->FieldByName("NAME")->SetValue("x");
        ds->Post();
    }
    ds->EnableControls();
    EXPECT_EQ(data.count(), 0);
    EXPECT_EQ(cursor.count(), 0);
    EXPECT_EQ(afterPost.count(), 3);
    EXPECT_GT(context.count(), 0);
    ds->EnableControls();
    EXPECT_EQ(data.count(), 1);
    EXPECT_EQ(cursor.count(), 1);
    ds->EnableControls(); // unbalanced: no effect
    ds->Next();
    EXPECT_EQ(cursor.count(), 1); // at the end already: no move
    ds->First();
    // First from the last record is a real move, so CursorMoved fires again.
    EXPECT_EQ(cursor.count(), 2);
}

// One Edit and Post cycle gives exactly two StateChanged signals. FieldChanged reports only the
// field whose value was set.
TEST(Notifications, FieldChangesAndStatesAreReported)
{
    auto ds = MakeNumbers(1);
    QSignalSpy state(ds.get(), &Dataset::StateChanged);
    QList<Field*> changed;
    QObject::connect(ds.get(), &Dataset::FieldChanged, ds.get(), [&](Field* f) { changed << f; });
    ds->Edit();
    ds->FieldByName("NAME")->SetValue("y");
    ds->Post();
    EXPECT_EQ(state.count(), 2);
    EXPECT_EQ(changed, QList<Field*> { ds->FieldByName("NAME") });
}

// An exception from a BeforePost handler leaves Post and keeps the row unposted in Insert state,
// so Cancel removes it and one row remains.
TEST(Notifications, ExceptionFromBeforePostStopsThePost)
{
    auto ds = MakeNumbers(1);
    QObject::connect(ds.get(), &Dataset::BeforePost, ds.get(), [] { throw DatasetError("refused"); });
    ds->Append();
    ds->FieldByName("ID")->SetValue(2);
    EXPECT_THROW(ds->Post(), DatasetError);
    EXPECT_EQ(ds->State(), DatasetState::Insert);
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 1);
}

// The DataSource forwards the dataset's signals only while enabled. Re-enabling emits a single
// DataChanged so linked controls can refresh. Destroying the dataset sets the source's DataSet
// back to nullptr.
TEST(DataSourceLink, DisabledSourceIsSilentAndEnablingRefreshes)
{
    auto ds = MakeNumbers(3);
    DataSource source(ds.get());
    QSignalSpy cursor(&source, &DataSource::CursorMoved);
    QSignalSpy data(&source, &DataSource::DataChanged);
    ds->Next();
    EXPECT_EQ(cursor.count(), 1);
    source.SetEnabled(false);
    ds->Next();
    ds->Edit();
    ds->FieldByName("NAME")->SetValue("z");
    ds->Post();
    EXPECT_EQ(cursor.count(), 1);
    EXPECT_EQ(data.count(), 0);
    source.SetEnabled(true);
    EXPECT_EQ(data.count(), 1);
    ds.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
}

} // namespace
} // namespace dotarix
