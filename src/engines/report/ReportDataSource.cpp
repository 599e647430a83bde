/*
 * Adapts a dataset to the report engine's row-and-field reading. Each call first checks the
 * pointer and that the dataset is active, so a closed or destroyed dataset reads as zero rows, no
 * fields and null values.
 */
#include "engines/report/ReportDataSource.h"

#include "engines/dataset/Dataset.h"

namespace dotarix {

TReportDatasetAdapter::TReportDatasetAdapter(QString name, Dataset* dataset)
    : TReportDataSource(std::move(name))
    , dataset_(dataset)
{
}

int TReportDatasetAdapter::RowCount() const
{
    return dataset_ && dataset_->Active() ? dataset_->RecordCount() : 0;
}

int TReportDatasetAdapter::FieldIndex(const QString& field) const
{
    if (!dataset_ || !dataset_->Active())
        return -1;
    const Field* found = dataset_->FindField(field);
    return found ? found->Index() : -1;
}

QVariant TReportDatasetAdapter::Value(int row, int field) const
{
    // Row and field are checked against the dataset's own counts, so an out-of-range request
    // returns a null QVariant before RecordValue is reached.
    if (!dataset_ || !dataset_->Active() || row < 0 || row >= dataset_->RecordCount() || field < 0
        || field >= dataset_->FieldCount())
        return {};
    return dataset_->RecordValue(row, field);
}

void TReportDatasetAdapter::MoveTo(int row) const
{
    if (dataset_ && dataset_->Active() && row >= 0 && row < dataset_->RecordCount()
        && dataset_->CurrentRow() != row)
        dataset_->MoveToRow(row);
}

} // namespace dotarix
