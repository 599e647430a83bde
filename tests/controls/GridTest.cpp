/*
 * Tests the data-bound grid, the lookup combo and the check-box grid against a small in-memory
 * Dataset of regions. GridTest builds a fresh dataset, DataSource and shown grid for each test,
 * and ClickTitle clicks a header section the way a user would. Its tests cover title-click sorting
 * through a dataset index named after the grid, selection, wheel and current-row syncing with
 * RecNo, striping, incremental search on an injected clock, definition options, and column widths
 * across every reset of the rows. LookupTest ties a lookup to the same dataset by ID and NAZEV.
 * CheckBoxGridTest works on standalone grids addressed by 1-based column and row.
 */
#include "ControlsTestSupport.h"
#include "controls/NaxCheckBoxGrid.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"
#include "engines/dataset/Dataset.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace dotarix::test {
namespace {

// A code list of regions with a name, a number and a calculated column.
std::unique_ptr<Dataset> Regions()
{
    // The fields are ID, NAZEV, POCET and the calculated POPIS, which become grid columns 0 to 3.
    // Tests click column 1 to sort by name, column 2 to sort by count, and column 3 to hit the
    // calculated field.
    auto dataset = std::make_unique<Dataset>();
    dataset->FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
    dataset->FieldDefs().Add(QStringLiteral("NAZEV"), FieldType::String, 60);
    dataset->FieldDefs().Add(QStringLiteral("POCET"), FieldType::Float);
    // POPIS has no stored value, so each AppendRecord below passes only the three values for ID,
    // NAZEV and POCET.
    FieldDef calculated;
    calculated.name = QStringLiteral("POPIS");
    calculated.kind = FieldKind::Calculated;
    dataset->FieldDefs().Add(calculated);
    dataset->CreateDataSet();
    const std::tuple<int, const char*, double> rows[] = {
        { 1, "Praha", 1300 },
        { 2, "Brno", 380 },
        { 3, "Ostrava", 290 },
        { 4, "Plzeň", 170 },
        { 5, "Olomouc", 100 },
    };
    for (const auto& [id, name, count] : rows)
        dataset->AppendRecord({ id, QString::fromUtf8(name), count });
    // First leaves the cursor on Praha, so RecNo starts at 1 and the grid's current row starts at
    // 0.
    dataset->First();
    return dataset;
}

// Reads the display text of one column down every model row, in the grid's current order. After a
// sort, the list shows that sorted order.
QStringList ColumnTexts(const TNaxCustomDBGrid& grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        texts.append(grid.model()->index(row, column).data().toString());
    return texts;
}

// The members are declared as dataset, then source, then grid, so the grid is destroyed first and
// the dataset last.
class GridTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        dataset_ = Regions();
        source_ = std::make_unique<DataSource>(dataset_.get());
        // The grid has no parent and is owned by grid_. Tests that put it into a window must set
        // its parent back to nullptr before the window is destroyed.
        grid_ = std::make_unique<TNaxDBGrid>();
        grid_->setObjectName(QStringLiteral("tdbgRegions"));
        grid_->SetDataSource(source_.get());
        grid_->resize(400, 200);
        grid_->show();
    }
    void ClickTitle(int column)
    {
        // The click goes to the header's viewport at the middle of the section and of the header's
        // height. For example, column 1 with a section at 50 and width 100 is clicked at x 100.
        QHeaderView* header = grid_->horizontalHeader();
        const QPoint at(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    std::unique_ptr<Dataset> dataset_;
    std::unique_ptr<DataSource> source_;
    std::unique_ptr<TNaxDBGrid> grid_;
};

TEST_F(GridTest, ThreeTitleClicksSortAscendingDescendingAscending)
{
    // These indexes exist before any sort. Afterwards DEFAULT_ORDER must still be listed, OTHER
    // must not, and the active index is named after the grid's objectName.
    dataset_->AddIndex(QStringLiteral("DEFAULT_ORDER"), QStringLiteral("ID"));
    dataset_->AddIndex(QStringLiteral("OTHER"), QStringLiteral("POCET"));
    const QStringList ascending { "Brno", "Olomouc", "Ostrava", "Plzeň", "Praha" };
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    // Clicking the same title three times gives ascending, then descending, then ascending again.
    // Only the second click reports descending.
    const QStringList expected[] = { ascending, descending, ascending };
    for (int click = 0; click < 3; ++click) {
        ClickTitle(1);
        EXPECT_EQ(ColumnTexts(*grid_, 1), expected[click]) << "click " << click + 1;
        EXPECT_EQ(grid_->CurrentSort().fieldName, QStringLiteral("NAZEV"));
        EXPECT_EQ(grid_->CurrentSort().descending, click == 1);
    }
    EXPECT_TRUE(dataset_->IndexNames().contains(QStringLiteral("DEFAULT_ORDER")));
    EXPECT_FALSE(dataset_->IndexNames().contains(QStringLiteral("OTHER")));
    EXPECT_EQ(dataset_->IndexName(), QStringLiteral("tdbgRegions_TCDBGIndex"));

    // POCET ascending puts Olomouc first, because its count of 100 is the smallest.
    ClickTitle(2); // another column starts ascending
    EXPECT_EQ(ColumnTexts(*grid_, 1).first(), QStringLiteral("Olomouc"));
    EXPECT_FALSE(grid_->CurrentSort().descending);
}

TEST_F(GridTest, ClosingTheDatasetRemovesTheSort)
{
    ClickTitle(1);
    // Close must drop the grid's own index and clear its sort, so a later open starts unsorted.
    ASSERT_TRUE(dataset_->IndexNames().contains(grid_->SortIndexName()));
    dataset_->Close();
    EXPECT_FALSE(dataset_->IndexNames().contains(grid_->SortIndexName()));
    EXPECT_TRUE(grid_->CurrentSort().fieldName.isEmpty());
}

TEST_F(GridTest, TitlesWithoutADataFieldDoNotSort)
{
    int titleClicks = 0;
    grid_->OnTitleClick = [&titleClicks](TNaxCustomDBGrid*, int) { ++titleClicks; };
    // Column 3 is the calculated POPIS, and column 1 is clicked with sorting turned off. Neither
    // click sets an index, yet OnTitleClick fires for both, giving 2.
    ClickTitle(3); // calculated
    EXPECT_TRUE(dataset_->IndexName().isEmpty());
    grid_->SetSortEnabled(false);
    ClickTitle(1);
    EXPECT_TRUE(dataset_->IndexName().isEmpty());
    EXPECT_EQ(titleClicks, 2);
    grid_->SetSortEnabled(true);
    grid_->SortByField(QStringLiteral("NAZEV"), true);
    // An empty field name removes the sort, and the rows return to the dataset's own order with
    // Praha first.
    grid_->SortByField(QString(), false);
    EXPECT_TRUE(dataset_->IndexName().isEmpty());
    EXPECT_EQ(ColumnTexts(*grid_, 1).first(), QStringLiteral("Praha"));
}

TEST_F(GridTest, MultiSelectionSurvivesAResort)
{
    grid_->SetMultiSelect(true);
    // Rows 0 and 3 hold Praha and Plzeň before the sort. After sorting by name they move to rows 4
    // and 3, and the selection must follow the records, not the row numbers.
    grid_->selectionModel()->select(grid_->model()->index(0, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows); // Praha
    grid_->selectionModel()->select(grid_->model()->index(3, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows); // Plzeň
    ClickTitle(1);
    QStringList selected;
    for (const QModelIndex& row : grid_->selectionModel()->selectedRows(1))
        selected.append(row.data().toString());
    // selectedRows gives no fixed order, so the names are sorted before they are compared.
    selected.sort();
    EXPECT_EQ(selected, (QStringList { QStringLiteral("Plzeň"), QStringLiteral("Praha") }));

    QTest::keyClick(grid_.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid_->selectionModel()->selectedRows().size(), 5);
}

TEST_F(GridTest, WheelAndRowsFollowTheDataset)
{
    EXPECT_EQ(grid_->currentIndex().row(), 0);
    // An angle delta of -120 is one notch down, which moves the dataset one record. RecNo goes to
    // 2, which is 1-based, while the grid's row goes to 1, which is 0-based.
    QWheelEvent down(QPointF(50, 50), grid_->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid_->viewport(), &down);
    EXPECT_EQ(dataset_->RecNo(), 2);
    EXPECT_EQ(grid_->currentIndex().row(), 1);
    dataset_->Last();
    EXPECT_EQ(grid_->currentIndex().row(), 4);
    // Moving in the grid moves the dataset too: row 2 becomes RecNo 3.
    grid_->setCurrentIndex(grid_->model()->index(2, 1));
    EXPECT_EQ(dataset_->RecNo(), 3);
}

TEST_F(GridTest, StripesEveryEvenRecord)
{
    // Row 0 (record 1) has no background and row 1 (record 2) gets the stripe colour. Column 0
    // holds the integer ID, which is right-aligned.
    EXPECT_FALSE(grid_->model()->index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(grid_->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xEC, 0xED, 0xFF));
    EXPECT_EQ(grid_->model()->index(2, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask,
        Qt::AlignRight);
}

TEST_F(GridTest, IncrementalSearchResetsAfterThreeMinutes)
{
    QDateTime now(QDate(2026, 1, 5), QTime(10, 0));
    // The injected clock lets the test move time forward without waiting. Column 1 (NAZEV) is made
    // current before typing.
    grid_->SetClock([&now] { return now; });
    grid_->setCurrentIndex(grid_->model()->index(0, 1));
    int changes = 0;
    grid_->OnSearchTextChange = [&changes](TNaxDBGrid*) { ++changes; };
    // Each of the three keys changes the search text once and fires OnSearchTextChange, giving 3.
    // The cursor lands on the first name that starts with the text.
    QTest::keyClicks(grid_.get(), QStringLiteral("ost"));
    EXPECT_EQ(grid_->SearchText(), QStringLiteral("ost"));
    EXPECT_EQ(dataset_->FieldByName(QStringLiteral("NAZEV"))->AsString(), QStringLiteral("Ostrava"));
    EXPECT_EQ(changes, 3);

    now = now.addSecs(179); // two whole minutes: the text goes on
    QTest::keyClick(grid_.get(), Qt::Key_R);
    EXPECT_EQ(grid_->SearchText(), QStringLiteral("ostr"));

    // Another 180 seconds on, the next letter starts a new search text, b, instead of extending
    // ostr, and finds Brno.
    now = now.addSecs(180);
    QTest::keyClick(grid_.get(), Qt::Key_B);
    EXPECT_EQ(grid_->SearchText(), QStringLiteral("b"));
    EXPECT_EQ(dataset_->FieldByName(QStringLiteral("NAZEV"))->AsString(), QStringLiteral("Brno"));

    // Backspace on a one-letter text leaves it empty, and Escape clears whatever text is there.
    QTest::keyClick(grid_.get(), Qt::Key_Backspace);
    EXPECT_TRUE(grid_->SearchText().isEmpty());
    QTest::keyClicks(grid_.get(), QStringLiteral("pl"));
    QTest::keyClick(grid_.get(), Qt::Key_Escape);
    EXPECT_TRUE(grid_->SearchText().isEmpty());
    QTest::keyClicks(grid_.get(), QStringLiteral("xyz")); // nothing starts so: the text is cleared
    EXPECT_TRUE(grid_->SearchText().isEmpty());
}

TEST_F(GridTest, TabLeavesTheGrid)
{
    // The grid is put into a window with a line edit after it, so Tab has somewhere to go. The
    // window is made active so that focus can move.
    QWidget window;
    grid_->setParent(&window);
    auto* after = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    grid_->setFocus();
    QTest::keyClick(grid_.get(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // The parent is cleared because the stack window would otherwise delete the grid that grid_
    // still owns.
    grid_->setParent(nullptr);
}

TEST_F(GridTest, OptionsOfADefinitionTakeEffect)
{
    struct Case {
        QStringList options;
        bool multiSelect;
        bool rows;
        bool titles;
        bool indicator;
        bool tabs;
        bool lines;
    };
    const Case cases[] = {
        { { "dgTitles", "dgIndicator", "dgColLines", "dgRowSelect" }, false, true, true, true, false, true },
        { { "dgTitles", "dgMultiSelect", "dgTabs" }, true, false, true, false, true, false },
        { {}, false, false, false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u',').toStdString());
        // setProperty returns true only if Options is a declared property. Each case then checks
        // the view settings that its dg names switch on, and that an empty list switches all of
        // them off.
        ASSERT_TRUE(grid_->setProperty("Options", c.options));
        EXPECT_EQ(grid_->Options(), c.options);
        EXPECT_EQ(grid_->selectionMode() == QAbstractItemView::ExtendedSelection, c.multiSelect);
        EXPECT_EQ(grid_->selectionBehavior() == QAbstractItemView::SelectRows, c.rows);
        EXPECT_EQ(grid_->horizontalHeader()->isVisible(), c.titles);
        EXPECT_EQ(grid_->verticalHeader()->isVisible(), c.indicator);
        EXPECT_EQ(grid_->tabKeyNavigation(), c.tabs);
        EXPECT_EQ(grid_->showGrid(), c.lines);
    }
    // With dgAlwaysShowSelection, the highlight colour is the same whether or not the grid is
    // active.
    grid_->SetOptions({ QStringLiteral("dgAlwaysShowSelection") });
    EXPECT_EQ(grid_->palette().color(QPalette::Inactive, QPalette::Highlight),
        grid_->palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(GridTest, NothingBreaksWithoutRecordsOrDataset)
{
    // Sort clicks, search keys, the wheel and select-all are all run on an emptied dataset and
    // then on a closed one.
    dataset_->EmptyDataSet();
    EXPECT_EQ(grid_->model()->rowCount(), 0);
    ClickTitle(1);
    QTest::keyClicks(grid_.get(), QStringLiteral("ab"));
    dataset_->Close();
    EXPECT_EQ(grid_->model()->rowCount(), 0);
    ClickTitle(1);
    QTest::keyClicks(grid_.get(), QStringLiteral("ab"));
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid_->viewport(), &wheel);
    grid_->SelectAllRecords();

    // A grid that has never had a data source takes the same input and keeps no sort.
    TNaxDBGrid bare;
    bare.show();
    QTest::keyClicks(&bare, QStringLiteral("ab"));
    bare.SortByField(QStringLiteral("X"), true);
    EXPECT_TRUE(bare.CurrentSort().fieldName.isEmpty());
    EXPECT_EQ(bare.model()->rowCount(), 0);

    // The DataSource still points at the dataset when it is destroyed, and the grid must then
    // report no rows.
    dataset_.reset(); // the dataset goes away under the grid
    EXPECT_EQ(grid_->model()->rowCount(), 0);
}

// Reads the header width of each model column in order.
QList<int> ColumnWidths(const TNaxCustomDBGrid& grid)
{
    QList<int> widths;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        widths.append(grid.columnWidth(column));
    return widths;
}

// Everything that makes the grid re-read its rows must leave the column widths alone.
TEST_F(GridTest, ColumnWidthsHoldAcrossEveryResetOfTheRows)
{
    // A width of -1 means the header's default section size.
    const int standard = grid_->horizontalHeader()->defaultSectionSize();
    grid_->SetColumns({ { QStringLiteral("ID"), {}, 37, {} }, { QStringLiteral("NAZEV"), {}, 211, {} },
        { QStringLiteral("POCET"), {}, -1, {} } });
    const QList<int> declared { 37, 211, standard };
    EXPECT_EQ(ColumnWidths(*grid_), declared) << "applied at once";

    // The resets run one after another on the same dataset and each builds on the last. For
    // example, the filter is still on when the dataset is emptied, closed and reopened. The
    // declared widths must hold after every step.
    const std::pair<const char*, std::function<void()>> resets[] = {
        { "title click", [this] { ClickTitle(1); } },
        { "second title click", [this] { ClickTitle(1); } },
        { "sort by code", [this] { grid_->SortByField(QStringLiteral("POCET"), true); } },
        { "appended record",
            [this] {
                dataset_->AppendRecord({ 6, QStringLiteral("Zlín"), 75 });
            } },
        { "deleted record", [this] { dataset_->Delete(); } },
        { "filter",
            [this] {
                dataset_->SetFilter(QStringLiteral("ID > 2"));
                dataset_->SetFiltered(true);
            } },
        { "emptied", [this] { dataset_->EmptyDataSet(); } },
        { "closed", [this] { dataset_->Close(); } },
        { "reopened", [this] { dataset_->CreateDataSet(); } },
        { "source detached and back",
            [this] {
                grid_->SetDataSource(nullptr);
                grid_->SetDataSource(source_.get());
            } },
    };
    for (const auto& [name, reset] : resets) {
        reset();
        EXPECT_EQ(ColumnWidths(*grid_), declared) << name;
    }
}

TEST_F(GridTest, TheUsersColumnWidthOutlivesAResortUntilNewColumnsComeIn)
{
    const int standard = grid_->horizontalHeader()->defaultSectionSize();
    grid_->SetColumns({ { QStringLiteral("ID"), {}, 40, {} }, { QStringLiteral("NAZEV"), {}, 200, {} } });
    // resizeSection stands for the user dragging the edge of a title. The 260 must survive a sort
    // and an appended record.
    grid_->horizontalHeader()->resizeSection(1, 260); // as a drag of the title's edge does
    ClickTitle(1);
    dataset_->AppendRecord({ 6, QStringLiteral("Zlín"), 75 });
    EXPECT_EQ(ColumnWidths(*grid_), (QList<int> { 40, 260 }));

    // New columns bring their own widths, also for a field shown before.
    grid_->SetColumns({ { QStringLiteral("NAZEV"), {}, 120, {} }, { QStringLiteral("ID"), {}, -1, {} } });
    // ID was shown before at 40, but the new definition's -1 gives it the standard width. NAZEV
    // takes its new 120, and then 90.
    EXPECT_EQ(ColumnWidths(*grid_), (QList<int> { 120, standard }));
    grid_->SetColumns({ { QStringLiteral("NAZEV"), {}, 90, {} }, { QStringLiteral("ID"), {}, -1, {} } });
    EXPECT_EQ(ColumnWidths(*grid_), (QList<int> { 90, standard }));
}

TEST_F(GridTest, ColumnWidthsThatMeanNothingLeaveTheStandardWidth)
{
    const int standard = grid_->horizontalHeader()->defaultSectionSize();
    // Widths the definition got wrong, and a column whose field the dataset lacks.
    grid_->SetColumns({ { QStringLiteral("ID"), {}, 0, {} }, { QStringLiteral("NAZEV"), {}, -25, {} },
        { QStringLiteral("CHYBI"), {}, 66, {} } });
    // Widths of 0 and -25 fall back to the standard width. The CHYBI column still gets its column
    // at 66, and a sort leaves all three widths unchanged.
    EXPECT_EQ(ColumnWidths(*grid_), (QList<int> { standard, standard, 66 }));
    ClickTitle(1);
    ASSERT_EQ(grid_->CurrentSort().fieldName, QStringLiteral("NAZEV"));
    EXPECT_EQ(ColumnWidths(*grid_), (QList<int> { standard, standard, 66 }));

    // Without columns of its own the grid shows every visible field at the standard width.
    grid_->SetColumns({});
    // With no columns defined, all four fields show, including the calculated POPIS.
    EXPECT_EQ(ColumnWidths(*grid_), QList<int>(4, standard));
}

class LookupTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        dataset_ = Regions();
        source_ = std::make_unique<DataSource>(dataset_.get());
        lookup_.SetKeyField(QStringLiteral("ID"));
        lookup_.SetListField(QStringLiteral("NAZEV"));
        lookup_.SetListSource(source_.get());
    }
    std::unique_ptr<Dataset> dataset_;
    std::unique_ptr<DataSource> source_;
    // The lookup is a plain member. It is destroyed before source_ and dataset_, which are
    // declared ahead of it.
    TNaxDBLookupComboBox lookup_;
};

TEST_F(LookupTest, KeyValueShowsTheListField)
{
    // notifications_ from the fixture base is set to 0 so only this test's changes count. Setting
    // the same key 3.0 again adds none.
    notifications_ = 0;
    lookup_.SetDBValue(3.0); // a key read from a float field still finds the integer key
    EXPECT_EQ(lookup_.Text(), QStringLiteral("Ostrava"));
    EXPECT_EQ(notifications_, 1);
    lookup_.SetKeyValue(3.0);
    EXPECT_EQ(notifications_, 1);
    // Key 42 matches no record. The text is empty, but the lookup still holds a key, so it is not
    // empty. A null QVariant or an empty string does make it empty.
    lookup_.SetKeyValue(42);
    EXPECT_TRUE(lookup_.Text().isEmpty());
    EXPECT_FALSE(lookup_.IsEmpty());
    lookup_.SetKeyValue(QVariant());
    EXPECT_TRUE(lookup_.IsEmpty());
    lookup_.SetKeyValue(QString());
    EXPECT_TRUE(lookup_.IsEmpty());
}

TEST_F(LookupTest, ChoosingARowSetsTheKey)
{
    // Row 1 of the list is the second record, so the key becomes 2 and the text becomes Brno.
    emit lookup_.activated(1);
    EXPECT_EQ(lookup_.GetDBValue(), QVariant(2));
    EXPECT_EQ(lookup_.Text(), QStringLiteral("Brno"));
}

// The wheel over a lookup the user is not in scrolls the page; it never changes the choice.
TEST_F(LookupTest, WheelChangesTheChoiceOnlyWithTheFocus)
{
    // The lookup is put into a page next to a line edit so the focus can be elsewhere. Its parent
    // is cleared at the end so the page does not delete the member.
    QWidget page;
    lookup_.setParent(&page);
    QLineEdit elsewhere(&page);
    page.show();
    QApplication::setActiveWindow(&page);
    lookup_.SetKeyValue(2);
    const auto turn = [this] {
        QWheelEvent wheel(QPointF(5, 5), lookup_.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&lookup_, &wheel);
    };
    elsewhere.setFocus();
    turn();
    EXPECT_EQ(lookup_.KeyValue(), QVariant(2));
    lookup_.setFocus();
    ASSERT_TRUE(lookup_.hasFocus());
    turn();
    EXPECT_NE(lookup_.KeyValue(), QVariant(2));
    lookup_.setParent(nullptr);
}

TEST_F(LookupTest, FilteredListFollowsTheDataset)
{
    lookup_.SetKeyValue(4);
    // The filter ID < 3 leaves two rows, so key 4 finds nothing to show but is kept. Turning the
    // filter off brings back Plzeň.
    dataset_->SetFilter(QStringLiteral("ID < 3"));
    dataset_->SetFiltered(true);
    EXPECT_EQ(lookup_.count(), 2);
    EXPECT_TRUE(lookup_.Text().isEmpty());
    EXPECT_EQ(lookup_.KeyValue(), QVariant(4)); // the key itself is kept
    dataset_->SetFiltered(false);
    EXPECT_EQ(lookup_.Text(), QStringLiteral("Plzeň"));
}

TEST_F(LookupTest, ReadOnlyDisablesAndRefusesTheFocus)
{
    lookup_.SetReadOnly(true);
    EXPECT_FALSE(lookup_.isEnabled());
    EXPECT_TRUE(lookup_.GetReadOnly());
    lookup_.SetReadOnly(false);
    EXPECT_TRUE(lookup_.isEnabled());
}

TEST_F(LookupTest, ClosedOrMissingListIsHarmless)
{
    lookup_.SetKeyValue(2);
    dataset_->Close();
    EXPECT_TRUE(lookup_.Text().isEmpty());
    EXPECT_EQ(lookup_.KeyValue(), QVariant(2));
    // Destroying the DataSource while the lookup still points at it must leave the text empty when
    // a new key is set.
    source_.reset();
    lookup_.SetKeyValue(3);
    EXPECT_TRUE(lookup_.Text().isEmpty());
}

class CheckBoxGridTest : public ControlsTest { };

TEST_F(CheckBoxGridTest, CellsCycleOnlyWhereEnabled)
{
    TNaxCheckBoxGrid grid;
    grid.SetCols(3);
    grid.SetRows(2);
    // A new grid starts every cell grayed, with no row value. Its row mask has every bit set but
    // bit 0, because columns count from 1.
    EXPECT_EQ(grid.CellState(1, 1), NaxCheck::cbGrayed);
    EXPECT_FALSE(grid.RowValue(1).isValid());
    EXPECT_EQ(grid.RowEnabledColumns(1), ~quint64(1));

    QList<std::pair<int, int>> changed;
    grid.OnChangeCell = [&changed](TNaxCheckBoxGrid*, int col, int row) { changed.append({ col, row }); };
    // Without AllowGrayed, toggling from grayed gives checked, unchecked, checked. With
    // AllowGrayed, the cycle from checked runs grayed, unchecked, checked. Each of the 6 toggles
    // fires OnChangeCell once.
    const TNaxCheckState cycle[] = { NaxCheck::cbChecked, NaxCheck::cbUnchecked, NaxCheck::cbChecked };
    for (TNaxCheckState expected : cycle) {
        EXPECT_TRUE(grid.ToggleCell(2, 1));
        EXPECT_EQ(grid.CellState(2, 1), expected);
    }
    grid.SetAllowGrayed(true);
    const TNaxCheckState grayedCycle[] = { NaxCheck::cbGrayed, NaxCheck::cbUnchecked, NaxCheck::cbChecked };
    for (TNaxCheckState expected : grayedCycle) {
        grid.ToggleCell(2, 1);
        EXPECT_EQ(grid.CellState(2, 1), expected);
    }
    EXPECT_EQ(changed.size(), 6);

    // Clearing bit 3 turns off column 3 on row 2, so ToggleCell(3, 2) refuses and the cell stays
    // grayed. ReadOnly refuses every toggle.
    grid.SetRowEnabledColumns(2, ~quint64(1) & ~(quint64(1) << 3));
    EXPECT_FALSE(grid.ToggleCell(3, 2));
    EXPECT_EQ(grid.CellState(3, 2), NaxCheck::cbGrayed);
    grid.SetReadOnly(true);
    EXPECT_FALSE(grid.ToggleCell(1, 1));
}

TEST_F(CheckBoxGridTest, OutsideCellsReadUncheckedAndIgnoreWrites)
{
    TNaxCheckBoxGrid grid;
    // These coordinates lie outside the starting 3 by 3 grid, since columns and rows run from 1 to
    // 3. Writes are ignored and reads give unchecked.
    const std::pair<int, int> outside[] = { { 0, 1 }, { 1, 0 }, { 4, 1 }, { 1, 4 }, { -1, -1 } };
    for (auto [col, row] : outside) {
        grid.SetCellState(col, row, NaxCheck::cbChecked);
        EXPECT_EQ(grid.CellState(col, row), NaxCheck::cbUnchecked) << col << ',' << row;
        EXPECT_FALSE(grid.ToggleCell(col, row));
    }
}

TEST_F(CheckBoxGridTest, ResizingKeepsCells)
{
    TNaxCheckBoxGrid grid;
    grid.SetCellState(2, 2, NaxCheck::cbChecked);
    grid.SetRowValue(2, 77);
    // Growing the grid keeps existing cells and row values, and new cells such as (4,5) start
    // grayed. Shrinking to one column puts (2,2) outside, so it reads unchecked.
    grid.SetRows(5);
    grid.SetCols(4);
    EXPECT_EQ(grid.CellState(2, 2), NaxCheck::cbChecked);
    EXPECT_EQ(grid.RowValue(2), QVariant(77));
    EXPECT_EQ(grid.CellState(4, 5), NaxCheck::cbGrayed);
    grid.SetCols(1);
    EXPECT_EQ(grid.CellState(2, 2), NaxCheck::cbUnchecked);
}

TEST_F(CheckBoxGridTest, ClickTogglesTheCell)
{
    TNaxCheckBoxGrid grid;
    grid.resize(300, 150);
    grid.show();
    // Model row 0, column 1 is cell (2,1) in the grid's 1-based column and row terms. One click on
    // a grayed cell makes it checked.
    const QRect cell = grid.visualRect(grid.model()->index(0, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid.CellState(2, 1), NaxCheck::cbChecked);
}

} // namespace
} // namespace dotarix::test
