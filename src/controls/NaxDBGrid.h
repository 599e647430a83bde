#pragma once

#include "controls/DatasetTableModel.h"
#include "controls/NaxControlMembers.h"

#include <QDateTime>
#include <QTableView>

#include <functional>
#include <utility>

namespace dotarix {

using Bookmark = quint64;

// A dataset grid: sorting by a click on a column title, striped rows, the current
// record following the dataset, the mouse wheel moving the record.
class TNaxCustomDBGrid : public QTableView, public NaxCommonMembers {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(bool SortEnabled READ SortEnabled WRITE SetSortEnabled)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(TNaxScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(bool MultiSelect READ MultiSelect WRITE SetMultiSelect)
    Q_PROPERTY(QStringList Options READ Options WRITE SetOptions)
    Q_PROPERTY(QColor StripeColor READ StripeColor WRITE SetStripeColor)
    Q_PROPERTY(dotarix::DataSource* DataSource READ Source WRITE SetDataSource)

public:
    enum TNaxScrollStyle { tssVertical, tssBoth };
    Q_ENUM(TNaxScrollStyle)

    explicit TNaxCustomDBGrid(QWidget* parent = nullptr);

    DataSource* Source() const { return model_->Source(); }
    void SetDataSource(DataSource* source);
    Dataset* DataSet() const { return model_->DataSet(); }
    DatasetTableModel* TableModel() const { return model_; }
    QList<TNaxColumn> Columns() const { return model_->Columns(); }
    // The columns' widths apply at once and are kept, with the user's own resizing, across
    // every reset of the rows (edits, re-sorts, reopening); a new set of columns starts over.
    void SetColumns(const QList<TNaxColumn>& columns);

    bool SortEnabled() const { return sortEnabled_; }
    void SetSortEnabled(bool enabled) { sortEnabled_ = enabled; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    TNaxScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TNaxScrollStyle style);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool multiSelect);
    // The grid options of a definition ("dgTitles", "dgIndicator", "dgColumnResize",
    // "dgColLines", "dgRowLines", "dgMultiSelect", ...). Rows are always selected whole,
    // since the selection stands for records; the editing options stay with ReadOnly.
    QStringList Options() const { return options_; }
    void SetOptions(const QStringList& options);
    QColor StripeColor() const { return model_->StripeColor(); }
    void SetStripeColor(const QColor& color) { model_->SetStripeColor(color); }
    // $FFEDEC in the platform's blue-green-red order.
    static QColor DefaultStripeColor() { return QColor(0xEC, 0xED, 0xFF); }

    // The name of the index the grid sorts by.
    QString SortIndexName() const { return objectName() + QStringLiteral("_TCDBGIndex"); }
    // Sorts by a field (an empty name restores the natural order). Every index but
    // "DEFAULT_ORDER" is replaced; the selected records stay selected. Errors are ignored.
    void SortByField(const QString& fieldName, bool descending);
    // The first field of the active index and whether it sorts descending.
    struct SortState {
        QString fieldName;
        bool descending = false;
    };
    SortState CurrentSort() const;
    // A click on a column title as the user makes it.
    void TitleClick(int column);

    QList<Bookmark> SelectedBookmarks() const;
    void SelectBookmarks(const QList<Bookmark>& bookmarks);
    void SelectAllRecords();

    std::function<void(TNaxCustomDBGrid* grid, int column)> OnTitleClick;

signals:
    void TitleClicked(int column);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowDataset(int row);
    void DatasetClosed();
    void ApplyColumnWidths();

    DatasetTableModel* model_;
    bool sortEnabled_ = true;
    bool readOnly_ = true;
    bool multiSelect_ = false;
    QStringList options_;
    TNaxScrollStyle scrollBars_ = tssBoth;
    bool following_ = false;
    QMetaObject::Connection closeConnection_;
    // Field and declared width of each shown column when the widths were last applied.
    QList<std::pair<QString, int>> widthLayout_;
};

// The grid of every record list: adds incremental search over the selected column.
// The current row is painted as selected while cells are selected one by one.
class TNaxDBGrid : public TNaxCustomDBGrid {
    Q_OBJECT
    Q_PROPERTY(bool SearchEnabled READ SearchEnabled WRITE SetSearchEnabled)

public:
    using Clock = std::function<QDateTime()>;

    explicit TNaxDBGrid(QWidget* parent = nullptr);

    bool SearchEnabled() const { return searchEnabled_; }
    void SetSearchEnabled(bool enabled) { searchEnabled_ = enabled; }
    QString SearchText() const { return searchText_; }
    // The time source of the search reset; tests give their own.
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    std::function<void(TNaxDBGrid* grid)> OnSearchTextChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SearchTextChanged();

    bool searchEnabled_ = true;
    QString searchText_;
    QDateTime lastKey_;
    Clock clock_;
};

} // namespace dotarix
