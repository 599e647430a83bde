/*
 * Derives PDF font metrics from the TrueType file that the font table resolves for a family and
 * style. CreateMetrics measures the face at 1000 points on a dpi-pixel screen, turns advance
 * widths into thousandths of an em and derives the descriptor flags and vertical values.
 * LinesForSize then converts the stored 1000-point device line values into points for the
 * requested size.
 */
#include "print/FontMetrics.h"

#include "engines/report/ReportFont.h"
#include "print/FontKey.h"
#include "print/FontTable.h"
#include "print/TrueTypeFace.h"

#include <cmath>
#include <cstdlib>

namespace dotarix {

namespace {

// Measuring at 1000 points lets pixel advances convert straight into thousandths of an em.
constexpr int MeasuringSize = 1000;
constexpr int SymbolCharset = 2;

// Converts pixels at 1000 points into points at size. For example, 50 px at 96 dpi and size 12
// gives 50/96*72*12/1000 = 0.45, which rounds to 0.
int RoundToPoints(double pixels, int dpi, int size)
{
    return static_cast<int>(std::lround(pixels / dpi * 72.0 * size / MeasuringSize));
}

} // namespace

int DeviceUnitsToPoints(int pixels, int dpi)
{
    // Integer division comes first; for example, 1100 px at 96 dpi gives 11*72 = 792.
    return (pixels / dpi) * 72;
}

TNaxLineMetrics TNaxFontMetrics::LinesForSize(int size) const
{
    TNaxLineMetrics result;
    // Without outline data the line values are estimated from the size, and the underline sits at
    // -1.
    result.strikeoutThickness = size / 20;
    result.strikeoutPosition = std::abs(TTrueTypeFace::PixelsPerEm(size, dpi)) / 5;
    result.underlineThickness = size / 10;
    result.underlinePosition = -1;
    // Outline faces replace the estimates with their own table values, scaled to this size.
    if (outline) {
        result.strikeoutThickness = RoundToPoints(strikeoutSizePx, dpi, size);
        result.strikeoutPosition = RoundToPoints(strikeoutPositionPx, dpi, size);
        result.underlineThickness = RoundToPoints(underscoreSizePx, dpi, size);
        result.underlinePosition = RoundToPoints(underscorePositionPx, dpi, size) - 1;
    }
    return result;
}

TNaxFontMetrics CreateMetrics(
    const TNaxFontTable& table, const QString& fontName, int size, unsigned style, int charset, int dpi)
{
    TNaxFontMetrics metrics;
    // A non-positive dpi falls back to 96. The parameter is overwritten too, so every later
    // conversion uses the same value.
    metrics.dpi = dpi > 0 ? dpi : 96;
    dpi = metrics.dpi;
    // The lines are set from the estimates first, so a face that cannot be loaded still returns
    // usable defaults.
    metrics.lines = metrics.LinesForSize(size);

    const bool bold = style & fsBold;
    const bool italic = style & fsItalic;
    const NaxFontRec* record = table.FindRecordOrSubstitute(FontKey(fontName, bold, italic));
    const auto face = record ? TTrueTypeFace::Load(record->Path) : nullptr;
    if (!face)
        return metrics;

    const int ppem = TTrueTypeFace::PixelsPerEm(MeasuringSize, dpi);
    // Only codes 32 to 255 are measured, stored at code minus 32. For example, an advance of 1333
    // px at 96 dpi gives 1333/96*72 = 999.75, which rounds to 1000.
    for (int code = 32; code < 256; ++code) {
        const int extent = face->Advance(static_cast<unsigned char>(code), ppem);
        metrics.widths[code - 32] = static_cast<int>(std::lround(static_cast<double>(extent) / dpi * 72.0));
    }

    const int pitchAndFamily = face->PitchAndFamily();
    // A symbol face forces the symbol charset, and a requested symbol charset on a non-symbol face
    // falls back to 0.
    const int deviceCharset = face->symbol ? SymbolCharset : (charset == SymbolCharset ? 0 : charset);
    const bool deviceItalic = italic || face->italic;
    // Each flag value is added at most once, so the sum acts as a bit set; 4 and 32 exclude each
    // other through the charset test.
    metrics.Flags = 0;
    if ((pitchAndFamily & 1) == 0)
        metrics.Flags += 1;
    if (pitchAndFamily & 0x10)
        metrics.Flags += 2;
    if (deviceCharset == SymbolCharset)
        metrics.Flags += 4;
    if (pitchAndFamily & 0x40)
        metrics.Flags += 8;
    if (deviceCharset != SymbolCharset)
        metrics.Flags += 32;
    if (deviceItalic)
        metrics.Flags += 64;

    metrics.Ascent = DeviceUnitsToPoints(face->Ascent(ppem), dpi);
    metrics.Descent = -DeviceUnitsToPoints(std::abs(face->Descent(ppem)), dpi);
    // Cap height and the bounding box reuse ascent, descent and maximum width instead of glyph
    // outlines.
    metrics.CapHeight = metrics.Ascent;
    metrics.AvgWidth = DeviceUnitsToPoints(face->Scale(face->avgCharWidth, ppem), dpi);
    metrics.MaxWidth = DeviceUnitsToPoints(face->Scale(face->maxAdvance, ppem), dpi);
    metrics.Leading = DeviceUnitsToPoints(face->ExternalLeading(ppem), dpi);
    metrics.BBoxLeft = -250;
    metrics.BBoxTop = metrics.Ascent;
    metrics.BBoxRight = metrics.MaxWidth;
    metrics.BBoxBottom = metrics.Descent;

    // Bit 4 of pitch and family marks an outline face. Its italic angle and line sizes are kept,
    // and the lines are recomputed from them.
    if (pitchAndFamily & 4) {
        metrics.outline = true;
        metrics.ItalicAngle = face->italicAngleTenths / 10;
        metrics.strikeoutSizePx = face->Scale(face->strikeoutSize, ppem);
        metrics.strikeoutPositionPx = face->Scale(face->strikeoutPosition, ppem);
        metrics.underscoreSizePx = face->Scale(face->underlineThickness, ppem);
        metrics.underscorePositionPx = face->Scale(face->underlinePosition, ppem);
        metrics.lines = metrics.LinesForSize(size);
    }
    return metrics;
}

} // namespace dotarix
