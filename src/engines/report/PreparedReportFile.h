#pragma once

#include "engines/report/PreparedReport.h"

#include <QByteArray>
#include <QString>

namespace dotarix {

// Prepared pages saved as they were laid out, so that the preview can show them again later
// ("Načíst"): a signature, the title and every page with its objects. Reading checks every
// count and length against the bytes that are there and throws Error for anything else.
QByteArray SavePreparedReport(const TPreparedReport& report);
TPreparedReport LoadPreparedReport(const QByteArray& bytes);

// The file filter of the preview's open and save dialogs.
inline const QString PreparedReportFilter = QStringLiteral("Připravená sestava (*.drp)");

} // namespace dotarix
