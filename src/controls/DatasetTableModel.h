#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

#include "engines/dataset/DataSource.h"

namespace dotarix {

class Dataset;
class Field;

// One column of a dataset grid.
struct TNaxColumn {
    QString FieldName;
    QString Title; // empty: the field's display label
    int Width = -1; // pixels; -1 leaves the width to the grid
    Qt::Alignment Alignment = {}; // none: numbers right, the rest left
};

// The visible view of a dataset as a table, following the dataset's notifications
// through a DataSource. Rows are the rows of the view, columns the grid's columns
// (every visible field when none are given). A closed dataset, or none, has no rows.
class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetTableModel(QObject* parent = nullptr);

    DataSource* Source() const { return source_; }
    void SetSource(DataSource* source);
    Dataset* DataSet() const;

    QList<TNaxColumn> Columns() const { return columns_; }
    void SetColumns(const QList<TNaxColumn>& columns);
    // The columns as shown now: the given ones, or one per visible field of the dataset.
    QList<TNaxColumn> ShownColumns() const { return shown_; }
    // The field shown in a column; none for a column whose field the dataset lacks.
    Field* ColumnField(int column) const;
    QString ColumnFieldName(int column) const;

    // Rows with an even record number (every second row) get this background; an
    // invalid colour switches striping off.
    void SetStripeColor(const QColor& color);
    QColor StripeColor() const { return stripeColor_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The value as a grid shows it: dates as d.M.yyyy, numbers in the locale.
    static QString DisplayText(const QVariant& value);

signals:
    // The dataset's current row changed (-1: none).
    void CurrentRowChanged(int row);

private:
    void Reset();
    void CurrentRecordChanged();
    QList<TNaxColumn> EffectiveColumns() const;

    QPointer<DataSource> source_;
    QList<QMetaObject::Connection> connections_;
    QList<TNaxColumn> columns_;
    QList<TNaxColumn> shown_;
    QList<int> fieldIndexes_;
    QColor stripeColor_;
    int rows_ = 0;
};

} // namespace dotarix
