#pragma once

#include "engines/report/PreparedReport.h"
#include "engines/report/ReportDataSource.h"
#include "engines/report/ReportTemplate.h"
#include "engines/report/TextLayout.h"

#include <QHash>
#include <QVariant>

#include <functional>

namespace dotarix {

// Finds a bound data source by name (letter case ignored); nullptr when none.
using TDataSourceLookup = std::function<const TReportDataSource*(const QString& name)>;

// What the caller adds to the expressions of a template: variables (upper-case names) and
// functions (upper-case names) such as a test of the programme.
struct TReportEnvironment {
    QHash<QString, QVariant> variables;
    QHash<QString, std::function<QVariant(const QVariantList& arguments)>> functions;
};

// Lays out a template over its data sources into pages. TOTALPAGES# needs the page count,
// so a template that prints it is laid out twice.
TPreparedReport LayOutReport(const TReportTemplate& reportTemplate, const TDataSourceLookup& sources,
    const TReportTextMeasure& measure, const TReportEnvironment& environment = {});

} // namespace dotarix
