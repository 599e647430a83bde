#pragma once

#include <QString>

namespace dotarix {

// The installation's "fonty" folder (beside the executable unless set otherwise).
QString ReportFontFolder();
void SetReportFontFolder(const QString& folder);

// The two report font files in that folder.
QString ReportFontRegularPath();
QString ReportFontBoldPath();

// The family the report font files declare; every text object of a report is switched to
// it. Empty when the regular file cannot be read.
QString ReportFontFamily();

} // namespace dotarix
