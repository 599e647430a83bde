#pragma once

#include "engines/report/PreparedReport.h"
#include "print/FontTable.h"
#include "print/PdfFilter.h"
#include "support/ShippedReportFonts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dotarix::test {

// A PDF filter set up as the report runner sets it, with a fixed creation time.
void ConfigureFilter(TNaxPDFFilter& filter);

// Two pages: Czech text in two fonts (bold, underline), framed and filled objects, a
// picture and a ticked check box on the first; the second page empty.
TPreparedReport FixedReport();

QByteArray WritePdf(const TPreparedReport& report, TNaxPDFFilter& filter);
QByteArray WritePdf(const TPreparedReport& report);

// What independent readers make of a PDF: empty when qpdf accepts it, else its complaint.
QString QpdfProblems(const QByteArray& pdf);
QString PdfToText(const QByteArray& pdf);
// Renders the first page to a PNG at the given path; false when the renderer failed.
bool RenderFirstPage(const QByteArray& pdf, const QString& pngPath, int dpi = 60);
bool ToolsAvailable();

} // namespace dotarix::test

namespace dotarix::test {

// The content stream of a page (0-based), as written.
QByteArray PageContent(const QByteArray& pdf, int pageIndex);
// Problems with the cross-reference table: every entry in use must point at its object.
QString XrefProblems(const QByteArray& pdf);
// Cross-reference check, qpdf --check and a pdftoppm rendering; empty when all is well.
QString SoundnessProblems(const QByteArray& pdf);

} // namespace dotarix::test
