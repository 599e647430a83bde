/*
 * Implements a grid of tri-state check cells on top of QTableView. CheckBoxGridModel keeps one Row
 * per grid row (cell states, an enabled-column bit mask, and a free value and integer). The public
 * API uses 1-based column and row numbers and converts them to 0-based model indexes.
 * CheckCellDelegate paints each cell with NaxCheck::PaintBox and the grid's per-state images. A
 * left click or Space calls ToggleCell, which checks the read-only flag and the row's bit mask,
 * advances the state with NextState, then calls OnChangeCell and emits CellChanged. Column and row
 * titles come from string lists; an extra leading column title is painted in the table's corner
 * button.
 */
#include "controls/NaxCheckBoxGrid.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

namespace dotarix {

namespace {

// The WordBreak values map to the same flags as their centred counterparts, since header alignment
// has no wrapping here.
Qt::Alignment AdjustToAlignment(TNaxCheckBox::TNaxAdjust adjust)
{
    switch (adjust) {
    case TNaxCheckBox::taWordBreakLeft:
    case TNaxCheckBox::taCenterLeft:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TNaxCheckBox::taWordBreakRight:
    case TNaxCheckBox::taCenterRight:
        return Qt::AlignRight | Qt::AlignVCenter;
    case TNaxCheckBox::taWordBreakCenter:
    case TNaxCheckBox::taCenter:
        return Qt::AlignCenter;
    case TNaxCheckBox::taTopLeft:
        return Qt::AlignTop | Qt::AlignLeft;
    case TNaxCheckBox::taTopCenter:
        return Qt::AlignTop | Qt::AlignHCenter;
    case TNaxCheckBox::taTopRight:
        return Qt::AlignTop | Qt::AlignRight;
    case TNaxCheckBox::taBottomLeft:
        return Qt::AlignBottom | Qt::AlignLeft;
    case TNaxCheckBox::taBottomCenter:
        return Qt::AlignBottom | Qt::AlignHCenter;
    case TNaxCheckBox::taBottomRight:
        return Qt::AlignBottom | Qt::AlignRight;
    }
    // Fallback for a value outside the enum.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Every bit is set except bit 0. CellEditable tests bit col for the 1-based column, so bit 0 is
// never read and a new row has every column editable.
constexpr quint64 NewRowColumns = ~quint64(1);

} // namespace

// Cells and per-row data; column and row 0 are the titles, so model index (r, c)
// holds cell (c + 1, r + 1).
class CheckBoxGridModel : public QAbstractTableModel {
public:
    // Per-row storage. cells holds one state per column. enabled holds one editable bit per
    // 1-based column. value and integer are stored for callers, and the grid never reads them
    // itself.
    struct Row {
        QList<TNaxCheckState> cells;
        QVariant value;
        quint64 enabled = NewRowColumns;
        int integer = 0;
    };

    explicit CheckBoxGridModel(TNaxCheckBoxGrid* grid)
        : QAbstractTableModel(grid)
        , grid_(grid)
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // Flat table: a valid parent has no children.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : cols_;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        // UserRole carries the state as an int. cells.value() falls back to unchecked when the
        // list is shorter than the column index.
        if (role == Qt::UserRole)
            return static_cast<int>(rows_.at(index.row()).cells.value(index.column(), NaxCheck::cbUnchecked));
        if (role == Qt::AccessibleTextRole)
            return QVariant::fromValue(rows_.at(index.row()).cells.value(index.column())).toString();
        return QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // When there are more column titles than columns, title 0 belongs to the title column and
        // is painted in the corner, so section 0 reads title 1. For example, 3 columns with
        // {"Name","A","B","C"} show "A","B","C".
        const QStringList& titles = orientation == Qt::Horizontal ? grid_->ColHead() : grid_->RowHead();
        if (role == Qt::DisplayRole)
            return titles.value(
                orientation == Qt::Horizontal ? section + grid_->TitleColumnHeads() : section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(AdjustToAlignment(
                orientation == Qt::Horizontal ? grid_->AdjustColHead() : grid_->AdjustRowHead()));
        if (role == Qt::BackgroundRole) {
            const QColor color
                = orientation == Qt::Horizontal ? grid_->ColorColHead() : grid_->ColorRowHead();
            // An invalid color returns a null variant, so the header keeps its style's background.
            return color.isValid() ? QVariant(color) : QVariant();
        }
        return QVariant();
    }

    void SetCols(int cols)
    {
        // Negative counts are clamped to 0. The reset is needed because every row's cell list
        // changes length.
        cols = std::max(cols, 0);
        beginResetModel();
        cols_ = cols;
        for (Row& row : rows_) {
            // New columns start grayed; resize drops cells past the new count when shrinking.
            while (row.cells.size() < cols_)
                row.cells.append(NaxCheck::cbGrayed);
            row.cells.resize(cols_);
        }
        endResetModel();
    }

    void SetRows(int count)
    {
        count = std::max(count, 0);
        beginResetModel();
        while (rows_.size() < count) {
            Row row;
            // New rows start with every cell grayed and, through the Row default, every column
            // editable.
            row.cells = QList<TNaxCheckState>(cols_, NaxCheck::cbGrayed);
            rows_.append(row);
        }
        rows_.resize(count);
        endResetModel();
    }

    // max(..., 0) keeps the range valid when there are no columns.
    void RefreshHeaders() { emit headerDataChanged(Qt::Horizontal, 0, std::max(cols_ - 1, 0)); }

    void CellChanged(int col, int row)
    {
        // Converts 1-based column and row to a model index, which is (row - 1, col - 1).
        const QModelIndex cell = index(row - 1, col - 1);
        emit dataChanged(cell, cell);
    }

    // Public so the grid reads and writes the storage directly, without going through the model's
    // API.
    int cols_ = 0;
    QList<Row> rows_;

private:
    TNaxCheckBoxGrid* grid_;
};

namespace {

class CheckCellDelegate : public QStyledItemDelegate {
public:
    explicit CheckCellDelegate(TNaxCheckBoxGrid* grid)
        : QStyledItemDelegate(grid)
        , grid_(grid)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Cells fill with ColorCheckBox when it is valid, otherwise with the palette's Base color.
        const QColor background = grid_->ColorCheckBox().isValid() ? grid_->ColorCheckBox()
                                                                   : option.palette.color(QPalette::Base);
        painter->fillRect(option.rect, background);
        const int col = index.column() + 1;
        const int row = index.row() + 1;
        const auto state = static_cast<TNaxCheckState>(index.data(Qt::UserRole).toInt());
        // The 16 px box starts 7 px left of and above the cell centre, so it spans centre - 7 to
        // centre + 8.
        const QRect box(option.rect.center().x() - 7, option.rect.center().y() - 7, 16, 16);
        // A read-only but enabled grid still draws the normal look. The disabled look appears only
        // when the grid is disabled, or when an editable grid has a cell whose column bit is
        // clear.
        const bool enabled = grid_->isEnabled() && !grid_->ReadOnly() && grid_->CellEditable(col, row);
        NaxCheck::PaintBox(*painter, box, grid_->ImageFor(state), grid_->FlatCeckBox(),
            enabled || (grid_->ReadOnly() && grid_->isEnabled()));
        // Selection is turned off, so the current cell is shown only by this dotted frame in the
        // Highlight color.
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
    }
    // Only a hint; the fixed header section sizes set in the constructor decide the real cell
    // size.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(24, 22); }

private:
    TNaxCheckBoxGrid* grid_;
};

} // namespace

TNaxCheckBoxGrid::TNaxCheckBoxGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new CheckBoxGridModel(this))
{
    // Header and cell colors start from the application palette, so the grid looks standard until
    // they are set.
    colorColHead_ = QApplication::palette().color(QPalette::Button);
    colorRowHead_ = colorColHead_;
    colorCheckBox_ = QApplication::palette().color(QPalette::Base);
    setModel(model_);
    setItemDelegate(new CheckCellDelegate(this));
    // The first direct QAbstractButton child is taken as the table's corner button. The event
    // filter lets the grid paint the title column's heading on it.
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
    // Cells are toggled by mousePressEvent and keyPressEvent, not by editors or selection. Tab
    // navigation is off so Tab moves focus out of the grid.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(60);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    // A new grid starts as 3 columns by 3 rows, all grayed.
    SetCols(3);
    SetRows(3);
    ApplyHeaderLook();
}

int TNaxCheckBoxGrid::TitleColumnHeads() const
{
    // 1 when colHead_ holds more titles than there are columns; headerData and the corner painting
    // both depend on this.
    return colHead_.size() > model_->cols_ ? 1 : 0;
}

bool TNaxCheckBoxGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The corner above the row titles shows the title column's heading.
    auto* corner = qobject_cast<QAbstractButton*>(watched);
    // The corner is painted only when a title column heading exists; otherwise default painting
    // runs. Returning true stops the button's own painting, which would cover the heading.
    if (corner && event->type() == QEvent::Paint && TitleColumnHeads() > 0) {
        QPainter painter(corner);
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = colHead_.value(0);
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (colorColHead_.isValid())
            option.palette.setColor(QPalette::Button, colorColHead_);
        corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

int TNaxCheckBoxGrid::Cols() const
{
    return model_->cols_;
}

void TNaxCheckBoxGrid::SetCols(int cols)
{
    model_->SetCols(cols);
}

int TNaxCheckBoxGrid::Rows() const
{
    return static_cast<int>(model_->rows_.size());
}

void TNaxCheckBoxGrid::SetRows(int rows)
{
    model_->SetRows(rows);
}

void TNaxCheckBoxGrid::SetColHead(const QStringList& titles)
{
    colHead_ = titles;
    // The corner is updated too, because a changed title count can make the title column heading
    // appear or disappear.
    model_->RefreshHeaders();
    viewport()->update();
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        corner->update();
}

void TNaxCheckBoxGrid::SetRowHead(const QStringList& titles)
{
    rowHead_ = titles;
    // The model's signal is emitted directly because row titles live on the grid, not in the
    // model.
    emit model_->headerDataChanged(Qt::Vertical, 0, std::max(Rows() - 1, 0));
}

int TNaxCheckBoxGrid::ColHeadHeight() const
{
    return horizontalHeader()->height();
}

void TNaxCheckBoxGrid::SetColHeadHeight(int height)
{
    // Negative heights are clamped to 0; the header keeps this fixed height until it is set again.
    horizontalHeader()->setFixedHeight(std::max(height, 0));
}

int TNaxCheckBoxGrid::RowHeadWidth() const
{
    return verticalHeader()->width();
}

void TNaxCheckBoxGrid::SetRowHeadWidth(int width)
{
    verticalHeader()->setFixedWidth(std::max(width, 0));
}

void TNaxCheckBoxGrid::ApplyHeaderLook()
{
    for (QHeaderView* header : { horizontalHeader(), verticalHeader() }) {
        QPalette palette = header->palette();
        // Header colors are applied through the Button palette role, which QHeaderView uses for
        // its section background.
        palette.setColor(QPalette::Button, header == horizontalHeader() ? colorColHead_ : colorRowHead_);
        header->setPalette(palette);
    }
    setShowGrid(true);
    // A flat grid gets a plain box frame instead of the style's panel.
    setFrameShape(flatGrid_ ? QFrame::Box : QFrame::StyledPanel);
    viewport()->update();
}

void TNaxCheckBoxGrid::SetColorColHead(const QColor& color)
{
    colorColHead_ = color;
    ApplyHeaderLook();
}

void TNaxCheckBoxGrid::SetColorRowHead(const QColor& color)
{
    colorRowHead_ = color;
    ApplyHeaderLook();
}

void TNaxCheckBoxGrid::SetColorCheckBox(const QColor& color)
{
    colorCheckBox_ = color;
    viewport()->update();
}

void TNaxCheckBoxGrid::SetAdjustColHead(TNaxCheckBox::TNaxAdjust adjust)
{
    adjustColHead_ = adjust;
    model_->RefreshHeaders();
}

void TNaxCheckBoxGrid::SetAdjustRowHead(TNaxCheckBox::TNaxAdjust adjust)
{
    adjustRowHead_ = adjust;
    emit model_->headerDataChanged(Qt::Vertical, 0, std::max(Rows() - 1, 0));
}

void TNaxCheckBoxGrid::SetFlatCeckBox(bool flat)
{
    flatCheckBox_ = flat;
    viewport()->update();
}

void TNaxCheckBoxGrid::SetFlatGrid(bool flat)
{
    flatGrid_ = flat;
    ApplyHeaderLook();
}

void TNaxCheckBoxGrid::SetStateChecked(TImageType image)
{
    imageChecked_ = image;
    viewport()->update();
}

void TNaxCheckBoxGrid::SetStateUnChecked(TImageType image)
{
    imageUnchecked_ = image;
    viewport()->update();
}

void TNaxCheckBoxGrid::SetStateGrayed(TImageType image)
{
    imageGrayed_ = image;
    viewport()->update();
}

TImageType TNaxCheckBoxGrid::ImageFor(TNaxCheckState state) const
{
    switch (state) {
    case NaxCheck::cbChecked:
        return imageChecked_;
    case NaxCheck::cbGrayed:
        return imageGrayed_;
    case NaxCheck::cbUnchecked:
        break;
    }
    return imageUnchecked_;
}

TNaxCheckState TNaxCheckBoxGrid::CellState(int col, int row) const
{
    // Out-of-range or 0-based positions read as unchecked instead of failing.
    if (col < 1 || col > Cols() || row < 1 || row > Rows())
        return NaxCheck::cbUnchecked;
    return model_->rows_.at(row - 1).cells.at(col - 1);
}

void TNaxCheckBoxGrid::SetCellState(int col, int row, TNaxCheckState state)
{
    // Out-of-range writes are ignored. Setting a cell directly calls no OnChangeCell and emits no
    // CellChanged; only ToggleCell does.
    if (col < 1 || col > Cols() || row < 1 || row > Rows())
        return;
    model_->rows_[row - 1].cells[col - 1] = state;
    model_->CellChanged(col, row);
}

bool TNaxCheckBoxGrid::CellEditable(int col, int row) const
{
    // A read-only grid and any out-of-range position are never editable. For example, with the
    // default mask, column 3 tests bit 8 and is editable; clearing that bit with
    // SetRowEnabledColumns makes column 3 read-only in that row.
    if (readOnly_ || col < 1 || col > Cols() || row < 1 || row > Rows())
        return false;
    // Columns beyond the 64 bits of the set have no bit to clear and stay editable.
    return col >= 64 || (model_->rows_.at(row - 1).enabled & (quint64(1) << col)) != 0;
}

QVariant TNaxCheckBoxGrid::RowValue(int row) const
{
    // Out-of-range rows read as an invalid QVariant; the row getters below read as 0.
    return row >= 1 && row <= Rows() ? model_->rows_.at(row - 1).value : QVariant();
}

void TNaxCheckBoxGrid::SetRowValue(int row, const QVariant& value)
{
    if (row >= 1 && row <= Rows())
        model_->rows_[row - 1].value = value;
}

quint64 TNaxCheckBoxGrid::RowEnabledColumns(int row) const
{
    return row >= 1 && row <= Rows() ? model_->rows_.at(row - 1).enabled : 0;
}

void TNaxCheckBoxGrid::SetRowEnabledColumns(int row, quint64 columns)
{
    if (row < 1 || row > Rows())
        return;
    // Bits beyond the column count have no effect. The repaint shows the new enabled or disabled
    // look.
    model_->rows_[row - 1].enabled = columns;
    viewport()->update();
}

int TNaxCheckBoxGrid::RowInteger(int row) const
{
    return row >= 1 && row <= Rows() ? model_->rows_.at(row - 1).integer : 0;
}

void TNaxCheckBoxGrid::SetRowInteger(int row, int value)
{
    if (row >= 1 && row <= Rows())
        model_->rows_[row - 1].integer = value;
}

bool TNaxCheckBoxGrid::ToggleCell(int col, int row)
{
    // Returns false without changing anything when the grid is disabled or the cell is not
    // editable, so callers can tell whether a toggle happened.
    if (!isEnabled() || !CellEditable(col, row))
        return false;
    // The same cycle as TNaxCheckBox; allowGrayed_ decides whether grayed comes between the other
    // states.
    SetCellState(col, row, NaxCheck::NextState(CellState(col, row), allowGrayed_));
    if (OnChangeCell)
        OnChangeCell(this, col, row);
    emit CellChanged(col, row);
    return true;
}

void TNaxCheckBoxGrid::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first so the current cell and focus move to the click. The cell under
    // the cursor is then toggled.
    QTableView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (cell.isValid())
        ToggleCell(cell.column() + 1, cell.row() + 1);
}

void TNaxCheckBoxGrid::keyPressEvent(QKeyEvent* event)
{
    // Space toggles the current cell; the event is accepted even when the cell cannot be toggled.
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        ToggleCell(currentIndex().column() + 1, currentIndex().row() + 1);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Tab and Backtab are ignored rather than moving the current cell, so they propagate and
        // focus can leave the grid.
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace dotarix
