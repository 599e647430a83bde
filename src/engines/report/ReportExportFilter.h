#pragma once

#include "engines/report/PreparedReport.h"

#include <QPointF>
#include <QRectF>
#include <QString>

class QIODevice;

namespace dotarix {

// What the report engine calls while it exports a prepared report. Positions and rectangles
// are in report units (1/96 inch) on the page.
class TReportExportFilter {
public:
    virtual ~TReportExportFilter() = default;

    // The engine asks the filter for its options before exporting; false cancels.
    virtual bool ShowModal() { return true; }

    virtual void BeginDocument(const TPreparedReport& report, QIODevice& output) = 0;
    virtual void BeginPage(const TPreparedPage& page, int pageIndex) = 0;
    virtual void ShowObject(const TReportObject& object, QPointF position) = 0;
    virtual void ShowText(
        const QRectF& clip, QPointF position, const QString& line, const TReportObject& object)
        = 0;
    virtual void EndPage() = 0;
    virtual void EndDocument() = 0;
};

// Drives a filter over the whole report: every object in z order, each followed by one
// text call per line of a memo (unless rotated) and by the value line of a check box.
// Returns false when the filter declined its options.
bool ExportReport(const TPreparedReport& report, TReportExportFilter& filter, QIODevice& output);

} // namespace dotarix
