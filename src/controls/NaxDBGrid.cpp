/*
 * Shows a dataset as a read-only table and keeps the view's current row and the dataset's cursor
 * in step in both directions; following_ stops FollowDataset and currentChanged from feeding each
 * other. Clicks on a column title reach the grid through an event filter on the header viewport.
 * They sort the dataset through a named index, and SortHeader draws the direction it reads back
 * from CurrentSort. In multi-select mode the selection is carried across a re-sort as bookmarks.
 * TNaxDBGrid adds cell-by-cell selection with the current row painted as selected, and an
 * incremental search that locates typed text in the current column's field.
 */
#include "controls/NaxDBGrid.h"

#include "engines/dataset/Dataset.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

namespace dotarix {

namespace {

// Titles with the small blue triangle of the sorted column.
class SortHeader : public QHeaderView {
public:
    explicit SortHeader(TNaxCustomDBGrid* grid)
        : QHeaderView(Qt::Horizontal, grid)
        , grid_(grid)
    {
        // The grid handles title clicks itself; a clickable header would select the column.
        setSectionsClickable(false);
        setHighlightSections(false);
    }

protected:
    // Draws the standard section first. The sort mark goes only on the column whose field name
    // matches the sort field, ignoring case, and with no sort field no column gets one.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        const TNaxCustomDBGrid::SortState sort = grid_->CurrentSort();
        if (sort.fieldName.isEmpty()
            || grid_->TableModel()->ColumnFieldName(logicalIndex).compare(sort.fieldName, Qt::CaseInsensitive)
                != 0)
            return;
        // Four strokes of 2, 4, 6 and 8 pixels, the widest at the bottom when ascending.
        painter->save();
        painter->setPen(QColor(0x00, 0x00, 0xFF));
        const int right = rect.right() - 6;
        const int top = rect.center().y() - 2;
        // Each stroke is centred on right - 4. The 8-pixel stroke runs from right - 8 to right -
        // 1, and the 2-pixel one from right - 5 to right - 4. Ascending strokes go down from top
        // to top + 3 with the widest lowest; descending reverses the rows.
        for (int i = 0; i < 4; ++i) {
            const int width = 2 * (i + 1);
            const int y = sort.descending ? top + 3 - i : top + i;
            painter->drawLine(right - 4 - width / 2, y, right - 4 - width / 2 + width - 1, y);
        }
        painter->restore();
    }

private:
    TNaxCustomDBGrid* grid_;
};

// The indicator column: a small black triangle at the current record.
class IndicatorHeader : public QHeaderView {
public:
    explicit IndicatorHeader(TNaxCustomDBGrid* grid)
        : QHeaderView(Qt::Vertical, grid)
        , grid_(grid)
    {
        setSectionsClickable(false);
        setSectionResizeMode(QHeaderView::Fixed);
    }

protected:
    // Marks only the section of the view's current row. The triangle is 5 pixels wide and 9 high
    // and points right from the section's centre.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        if (grid_->currentIndex().row() != logicalIndex)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(Qt::black));
        const QPointF centre = QRectF(rect).center();
        const QPointF triangle[]
            = { centre + QPointF(-2.5, -4.5), centre + QPointF(2.5, 0), centre + QPointF(-2.5, 4.5) };
        painter->drawPolygon(triangle, 3);
        painter->restore();
    }
    // Fourteen pixels wide, the same fixed width the grid gives its vertical header.
    QSize sizeHint() const override { return QSize(14, QHeaderView::sizeHint().height()); }

private:
    TNaxCustomDBGrid* grid_;
};

// Paints the current row as selected for a grid that selects single cells.
class CurrentRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Adds the selected state to every cell of the current row, so the whole row shows as current
    // even when only single cells are selected. The view is taken from the delegate's parent.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem adjusted(option);
        auto* view = qobject_cast<const QAbstractItemView*>(parent());
        if (view && view->currentIndex().row() == index.row())
            adjusted.state |= QStyle::State_Selected;
        QStyledItemDelegate::paint(painter, adjusted, index);
    }
};

// With no screen the depth counts as 32 bits, so the stripe colour is still used.
int ScreenDepth(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    return screen ? screen->depth() : 32;
}

} // namespace

TNaxCustomDBGrid::TNaxCustomDBGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new DatasetTableModel(this))
{
    setHorizontalHeader(new SortHeader(this));
    // Title clicks are read from the header viewport in eventFilter, because the header itself is
    // not clickable.
    horizontalHeader()->viewport()->installEventFilter(this);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setVerticalHeader(new IndicatorHeader(this));
    verticalHeader()->setVisible(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setWordWrap(false);
    setAlternatingRowColors(false);
    // Rows get stripes only on screens deeper than 8 bits.
    if (ScreenDepth(this) > 8)
        model_->SetStripeColor(DefaultStripeColor());
    connect(model_, &DatasetTableModel::CurrentRowChanged, this, [this](int row) { FollowDataset(row); });
    connect(model_, &QAbstractItemModel::modelReset, horizontalHeader()->viewport(),
        [this] { horizontalHeader()->viewport()->update(); });
    // Runs after the header has taken the reset in.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { ApplyColumnWidths(); });
    ApplyColumnWidths();
}

void TNaxCustomDBGrid::SetColumns(const QList<TNaxColumn>& columns)
{
    // Forgetting the last layout makes the next ApplyColumnWidths resize the sections even when
    // the new columns equal the old ones.
    widthLayout_.clear();
    model_->SetColumns(columns);
}

void TNaxCustomDBGrid::ApplyColumnWidths()
{
    // The header keeps its section sizes, the user's included, across resets that leave the
    // columns as they were; only another set of columns brings its own widths.
    QList<std::pair<QString, int>> layout;
    const QList<TNaxColumn> shown = model_->ShownColumns();
    for (const TNaxColumn& column : shown)
        layout.append({ column.FieldName.toUpper(), column.Width });
    if (layout == widthLayout_)
        return;
    widthLayout_ = layout;
    // Sections already there would otherwise pass the width of the column shown before on.
    QHeaderView* header = horizontalHeader();
    // Columns with no width of their own get the header's default size. Sections beyond the shown
    // columns keep their size.
    for (int i = 0; i < shown.size() && i < header->count(); ++i)
        header->resizeSection(i, shown.at(i).Width > 0 ? shown.at(i).Width : header->defaultSectionSize());
}

void TNaxCustomDBGrid::SetDataSource(DataSource* source)
{
    // Drops the close handler of the previous dataset before following the new one, so closing the
    // old dataset no longer reaches this grid.
    disconnect(closeConnection_);
    model_->SetSource(source);
    if (Dataset* dataset = DataSet())
        closeConnection_ = connect(dataset, &Dataset::AfterClose, this, [this] { DatasetClosed(); });
}

void TNaxCustomDBGrid::SetScrollBars(TNaxScrollStyle style)
{
    scrollBars_ = style;
    // Only tssBoth allows a horizontal scroll bar; the vertical policy is left as it is.
    setHorizontalScrollBarPolicy(style == tssBoth ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TNaxCustomDBGrid::SetMultiSelect(bool multiSelect)
{
    multiSelect_ = multiSelect;
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// Each option is looked up by name, ignoring case, and a missing option turns its feature off. A
// list without dgTitles hides the titles, and one without dgIndicator hides the indicator column.
void TNaxCustomDBGrid::SetOptions(const QStringList& options)
{
    options_ = options;
    const auto has = [&options](const char* option) {
        return options.contains(QLatin1String(option), Qt::CaseInsensitive);
    };
    SetMultiSelect(has("dgMultiSelect"));
    horizontalHeader()->setVisible(has("dgTitles"));
    verticalHeader()->setVisible(has("dgIndicator"));
    horizontalHeader()->setSectionResizeMode(
        has("dgColumnResize") ? QHeaderView::Interactive : QHeaderView::Fixed);
    // setShowGrid draws lines in both directions, so either option turns on both.
    setShowGrid(has("dgColLines") || has("dgRowLines"));
    setSelectionBehavior(has("dgRowSelect") ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setTabKeyNavigation(has("dgTabs"));
    // The selection keeps its colours when the grid loses the focus.
    if (has("dgAlwaysShowSelection")) {
        // The active highlight colours are copied into the inactive group, so a grid without the
        // focus paints its selection the same way.
        QPalette colours = QApplication::palette(this);
        colours.setColor(
            QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
        colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
            colours.color(QPalette::Active, QPalette::HighlightedText));
        setPalette(colours);
    } else {
        setPalette(QPalette());
    }
    // dgEditing, dgConfirmDelete and dgCancelOnExit concern editing in the grid, which these
    // lists never do: rows are edited in their detail dialogs.
}

void TNaxCustomDBGrid::FollowDataset(int row)
{
    // following_ is set while the view follows the dataset, so currentChanged does not send the
    // same move back.
    if (following_)
        return;
    following_ = true;
    // A row outside the model clears the current index without changing the selection.
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        // Keeps the current column, clamped into the model. No current column gives 0, and a model
        // with no columns also gives 0.
        const int column = std::max(currentIndex().column(), 0);
        const QModelIndex target
            = model_->index(row, std::min(column, std::max(model_->columnCount() - 1, 0)));
        // In multi-select mode only the current index moves, so the user's selection stays.
        // Otherwise the selection is replaced by the new row, or by the new cell when cells are
        // selected.
        if (multiSelect_)
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        else
            selectionModel()->setCurrentIndex(target,
                selectionBehavior() == SelectRows
                    ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                    : QItemSelectionModel::ClearAndSelect);
        scrollTo(target);
    }
    viewport()->update();
    following_ = false;
}

void TNaxCustomDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    viewport()->update();
    verticalHeader()->viewport()->update();
    // Only a change from the user moves the dataset. Nothing is sent while the view is following
    // the dataset, or when the row already is the dataset's current one.
    if (following_ || !current.isValid())
        return;
    Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active() || dataset->CurrentRow() == current.row())
        return;
    following_ = true;
    // following_ is set so that the dataset's own row-change notice, coming back through
    // FollowDataset, is ignored.
    try {
        dataset->MoveToRow(current.row());
    } catch (const std::exception&) {
        // A record that cannot be left (a failed post) keeps the cursor where it is.
    }
    following_ = false;
}

// When the dataset closes, the sort index this grid created is deleted, matched by name ignoring
// case. Errors are ignored.
void TNaxCustomDBGrid::DatasetClosed()
{
    Dataset* dataset = DataSet();
    if (!dataset)
        return;
    try {
        for (const QString& name : dataset->IndexNames()) {
            if (name.compare(SortIndexName(), Qt::CaseInsensitive) == 0)
                dataset->DeleteIndex(name);
        }
    } catch (const std::exception&) {
    }
}

// With no index name, the sort field is the first of the dataset's index field names, always
// ascending. With a named index, the first field of its definition is used, descending when that
// field is in the index's descending fields. For example, fields "NAME;ID" with descFields "name"
// give NAME, descending. An index name with no matching definition leaves the field empty.
TNaxCustomDBGrid::SortState TNaxCustomDBGrid::CurrentSort() const
{
    SortState state;
    Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active())
        return state;
    const QString indexName = dataset->IndexName();
    if (indexName.isEmpty()) {
        state.fieldName = dataset->IndexFieldNames().section(QLatin1Char(';'), 0, 0).trimmed();
        return state;
    }
    for (const IndexDef& def : dataset->IndexDefs()) {
        if (def.name.compare(indexName, Qt::CaseInsensitive) != 0)
            continue;
        state.fieldName = def.fields.section(QLatin1Char(';'), 0, 0).trimmed();
        const QStringList descending = def.descFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& field : descending)
            state.descending
                = state.descending || field.trimmed().compare(state.fieldName, Qt::CaseInsensitive) == 0;
        break;
    }
    return state;
}

QList<Bookmark> TNaxCustomDBGrid::SelectedBookmarks() const
{
    QList<Bookmark> bookmarks;
    Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active() || !selectionModel())
        return bookmarks;
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return bookmarks;
    // Each selected row is visited to read its bookmark, with controls disabled so the views do
    // not follow every move. The cursor then goes back to the row it was on.
    const int current = dataset->CurrentRow();
    dataset->DisableControls();
    try {
        for (const QModelIndex& row : rows) {
            dataset->MoveToRow(row.row());
            bookmarks.append(dataset->GetBookmark());
        }
        if (current >= 0)
            dataset->MoveToRow(current);
    } catch (const std::exception&) {
    }
    // Also reached after a std::exception, because the catch swallows it, so the controls are
    // enabled again.
    dataset->EnableControls();
    return bookmarks;
}

void TNaxCustomDBGrid::SelectBookmarks(const QList<Bookmark>& bookmarks)
{
    Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active())
        return;
    // Invalid bookmarks are skipped, and each valid one is visited to learn its row. The cursor
    // then returns to the bookmark taken before, when that bookmark is still valid.
    const Bookmark current = dataset->GetBookmark();
    QList<int> rows;
    dataset->DisableControls();
    try {
        for (Bookmark bookmark : bookmarks) {
            if (!dataset->BookmarkValid(bookmark))
                continue;
            dataset->GotoBookmark(bookmark);
            rows.append(dataset->CurrentRow());
        }
        if (current != 0 && dataset->BookmarkValid(current))
            dataset->GotoBookmark(current);
    } catch (const std::exception&) {
    }
    dataset->EnableControls();
    QItemSelection selection;
    for (int row : rows)
        selection.select(model_->index(row, 0), model_->index(row, std::max(model_->columnCount() - 1, 0)));
    // The rows found replace the whole selection, each row selected across all its columns.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TNaxCustomDBGrid::SelectAllRecords()
{
    // Only in multi-select mode; otherwise select-all does nothing.
    if (multiSelect_)
        selectAll();
}

void TNaxCustomDBGrid::SortByField(const QString& fieldName, bool descending)
{
    Dataset* dataset = DataSet();
    if (!dataset || !dataset->Active())
        return;
    // Bookmarks are taken before re-sorting because row numbers change with the order.
    const QList<Bookmark> selected = multiSelect_ ? SelectedBookmarks() : QList<Bookmark>();
    try {
        // Every index except DEFAULT_ORDER is deleted first, so at most one sort index exists. An
        // empty field name then leaves the dataset with no index name.
        for (const QString& name : dataset->IndexNames()) {
            if (name.compare(QLatin1String("DEFAULT_ORDER"), Qt::CaseInsensitive) != 0)
                dataset->DeleteIndex(name);
        }
        if (fieldName.isEmpty()) {
            dataset->SetIndexName(QString());
        } else {
            // The descending field list is the sort field itself when descending and empty
            // otherwise, which is what CurrentSort reads back.
            dataset->AddIndex(SortIndexName(), fieldName, descending ? fieldName : QString());
            dataset->SetIndexName(SortIndexName());
        }
    } catch (const std::exception&) {
        // Sorting is a convenience; the list stays usable in whatever order it has.
    }
    if (multiSelect_)
        SelectBookmarks(selected);
    horizontalHeader()->viewport()->update();
}

void TNaxCustomDBGrid::TitleClick(int column)
{
    Field* field = model_->ColumnField(column);
    // Only data fields sort. A click on another column sorts it ascending, and a click on the
    // sorted column flips its direction. The callback and the signal follow whether or not a sort
    // happened.
    if (sortEnabled_ && field && field->IsData()) {
        const SortState sort = CurrentSort();
        if (sort.fieldName.compare(field->FieldName(), Qt::CaseInsensitive) != 0)
            SortByField(field->FieldName(), false);
        else
            SortByField(field->FieldName(), !sort.descending);
    }
    if (OnTitleClick)
        OnTitleClick(this, column);
    emit TitleClicked(column);
}

bool TNaxCustomDBGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const int column = horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
            // Near a section edge the press resizes the column instead.
            const int position = mouse->position().toPoint().x();
            const int left = horizontalHeader()->sectionViewportPosition(column);
            const int right = left + horizontalHeader()->sectionSize(column);
            if (column >= 0 && position > left + 3 && position < right - 3)
                TitleClick(column);
        }
    }
    // The event is passed on in every case, so the header still resizes and draws.
    return QTableView::eventFilter(watched, event);
}

// Each wheel event moves the dataset by one record whatever its size, to the next record for a
// negative delta. The event is accepted so the view does not scroll by itself.
void TNaxCustomDBGrid::wheelEvent(QWheelEvent* event)
{
    Dataset* dataset = DataSet();
    const int delta = event->angleDelta().y();
    if (!dataset || !dataset->Active() || delta == 0) {
        event->accept();
        return;
    }
    try {
        if (delta < 0)
            dataset->Next();
        else
            dataset->Prior();
    } catch (const std::exception&) {
    }
    event->accept();
}

void TNaxCustomDBGrid::keyPressEvent(QKeyEvent* event)
{
    // Tab and Backtab are ignored so the key goes on to the parent and moves the focus out of the
    // grid.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        SelectAllRecords();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- TNaxDBGrid ----

TNaxDBGrid::TNaxDBGrid(QWidget* parent)
    : TNaxCustomDBGrid(parent)
    , clock_([] { return QDateTime::currentDateTime(); })
{
    // Here cells are selected one at a time, and the delegate paints the rest of the current row.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setItemDelegate(new CurrentRowDelegate(this));
}

void TNaxDBGrid::SearchTextChanged()
{
    if (OnSearchTextChange)
        OnSearchTextChange(this);
}

void TNaxDBGrid::keyPressEvent(QKeyEvent* event)
{
    const QDateTime now = clock_ ? clock_() : QDateTime::currentDateTime();
    // The search text expires after at least 180 seconds without a key, because secsTo divided by
    // 60 must exceed 2. So 179 seconds gives 2 and keeps the text, while 180 gives 3 and clears
    // it.
    const bool stale = lastKey_.isValid() && lastKey_.secsTo(now) / 60 > 2;
    if (stale || event->key() == Qt::Key_Escape) {
        searchText_.clear();
        SearchTextChanged();
    }
    lastKey_ = now;

    const QString typed = event->text();
    const bool backspace = event->key() == Qt::Key_Backspace;
    // Keys without text, such as arrows, go to the normal key handling. So do control characters
    // other than Backspace, Escape included, and any Ctrl or Alt combination.
    const bool control = typed.isEmpty() || (typed.at(0).category() == QChar::Other_Control && !backspace);
    if (!searchEnabled_ || control || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        TNaxCustomDBGrid::keyPressEvent(event);
        return;
    }
    if (backspace)
        searchText_.chop(1);
    else
        searchText_ += typed;
    Dataset* dataset = DataSet();
    const int column = std::max(currentIndex().column(), 0);
    const QString fieldName = TableModel()->ColumnFieldName(column);
    // Locates the text in the current column's field with a partial, case-insensitive key. If it
    // is not found the text is dropped, so typing "ab" with no match leaves an empty search and
    // the next key starts afresh.
    if (!searchText_.isEmpty()) {
        bool found = false;
        if (dataset && dataset->Active() && !fieldName.isEmpty()) {
            try {
                found = dataset->Locate(
                    fieldName, searchText_, LocateOption::CaseInsensitive | LocateOption::PartialKey);
            } catch (const std::exception&) {
                found = false;
            }
        }
        if (!found)
            searchText_.clear();
    }
    // Listeners are told after every key the search handles, even when the text is unchanged.
    SearchTextChanged();
    event->accept();
}

} // namespace dotarix
