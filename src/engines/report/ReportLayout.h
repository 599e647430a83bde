#pragma once

#include "engines/report/PreparedReport.h"
#include "engines/report/ReportDataSource.h"
#include "engines/report/ReportTemplate.h"
#include "engines/report/TextLayout.h"

#include <functional>

namespace dotarix {

// Finds a bound data source by name (letter case ignored); nullptr when none.
using TDataSourceLookup = std::function<const TReportDataSource*(const QString& name)>;

// Lays out a template over its data sources into pages. TOTALPAGES# needs the page count,
// so a template that prints it is laid out twice.
TPreparedReport LayOutReport(const TReportTemplate& reportTemplate, const TDataSourceLookup& sources,
    const TReportTextMeasure& measure);

} // namespace dotarix
