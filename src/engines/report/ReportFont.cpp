/*
 * Builds a QFont from a report font, turning whole points into 1/96-inch pixels (10 pt gives
 * qRound(13.33) = 13 px, never below 1) and copying the style bits.
 */
#include "engines/report/ReportFont.h"

namespace dotarix {

QFont TReportFont::ToQFont() const
{
    QFont font(name);
    font.setPixelSize(qMax(1, qRound(size * 96.0 / 72.0)));
    font.setBold(Bold());
    font.setItalic(Italic());
    font.setUnderline(Underline());
    font.setStrikeOut(StrikeOut());
    return font;
}

} // namespace dotarix
