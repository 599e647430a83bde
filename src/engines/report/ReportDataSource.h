#pragma once

#include "engines/dataset/Dataset.h"

#include <QPointer>
#include <QString>
#include <QVariant>

namespace dotarix {

// A named table the report engine reads by row and field, without moving any cursor.
class TReportDataSource {
public:
    explicit TReportDataSource(QString name)
        : name_(std::move(name))
    {
    }
    virtual ~TReportDataSource() = default;
    TReportDataSource(const TReportDataSource&) = delete;
    TReportDataSource& operator=(const TReportDataSource&) = delete;

    const QString& Name() const { return name_; }
    virtual int RowCount() const = 0;
    // -1 for a field the table does not have (letter case ignored).
    virtual int FieldIndex(const QString& field) const = 0;
    // Null for a row or field out of range.
    virtual QVariant Value(int row, int field) const = 0;
    // The engine is printing this row: sources whose details follow a current row move to it.
    virtual void MoveTo(int row) const { Q_UNUSED(row); }

private:
    QString name_;
};

// Reads a dataset's visible rows (its filter, order and master link applied) as they are
// when the report is prepared. A dataset that is closed or gone reads as empty.
class TReportDatasetAdapter : public TReportDataSource {
public:
    TReportDatasetAdapter(QString name, Dataset* dataset);

    Dataset* DataSet() const { return dataset_; }
    int RowCount() const override;
    int FieldIndex(const QString& field) const override;
    QVariant Value(int row, int field) const override;
    // Moves the dataset's cursor, so that datasets linked to it as details follow.
    void MoveTo(int row) const override;

private:
    QPointer<Dataset> dataset_;
};

} // namespace dotarix
