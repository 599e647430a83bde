/*
 * Measures report text by converting it to Windows-1250 and asking a TrueType measurer built for
 * the screen density, then rescales the pixel result to 96 per inch: 200 pixels at 192 dpi report
 * 100. dpi is kept at least 1, so the division never meets zero.
 */
#include "print/ReportTextMeasure.h"

#include "platform/Windows1250.h"
#include "print/TextMeasurer.h"

namespace dotarix {

TNaxReportTextMeasure::TNaxReportTextMeasure(const TNaxFontTable& table, int dpi)
    : table_(table)
    , dpi_(qMax(1, dpi))
{
}

TNaxReportTextMeasure::~TNaxReportTextMeasure() = default;

double TNaxReportTextMeasure::Width(const TReportFont& font, const QString& text) const
{
    const TNaxTrueTypeMeasurer measurer(table_, dpi_);
    return measurer.Extent(font, ToWindows1250(text)).width() * 96.0 / dpi_;
}

double TNaxReportTextMeasure::LineHeight(const TReportFont& font) const
{
    const TNaxTrueTypeMeasurer measurer(table_, dpi_);
    return measurer.Extent(font, QByteArrayLiteral("Ag")).height() * 96.0 / dpi_;
}

} // namespace dotarix
