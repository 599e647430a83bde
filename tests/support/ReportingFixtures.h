#pragma once

#include "engines/report/PreparedReport.h"
#include "engines/report/ReportDataSource.h"
#include "engines/report/ReportObjects.h"
#include "engines/report/TextLayout.h"

#include <QStringList>
#include <QVariant>

#include <vector>

namespace dotarix::test {

// Every character 6 units wide, lines 12 units high: layouts that can be worked out by hand.
class FixedMeasure : public TReportTextMeasure {
public:
    double Width(const TReportFont&, const QString& text) const override { return 6.0 * text.size(); }
    double LineHeight(const TReportFont&) const override { return 12.0; }
};

// A small in-memory table.
class TableSource : public TReportDataSource {
public:
    TableSource(const QString& name, QStringList fields, std::vector<QVariantList> rows)
        : TReportDataSource(name)
        , fields_(std::move(fields))
        , rows_(std::move(rows))
    {
    }
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    int FieldIndex(const QString& field) const override
    {
        return static_cast<int>(fields_.indexOf(field.toUpper()));
    }
    QVariant Value(int row, int field) const override
    {
        if (row < 0 || row >= RowCount() || field < 0 || field >= rows_[static_cast<std::size_t>(row)].size())
            return {};
        return rows_[static_cast<std::size_t>(row)][field];
    }

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
};

// The memos of a page as "text@left,top" (lines joined by '|'), in page order.
QStringList MemoTexts(const TPreparedPage& page);
const TReportMemo* FindMemo(const TPreparedPage& page, const QString& firstLine);

} // namespace dotarix::test
