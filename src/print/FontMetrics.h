#pragma once

#include <QString>

#include <array>

namespace dotarix {

class TNaxFontTable;

// Lines drawn under or through text, in points for one font size.
struct TNaxLineMetrics {
    int strikeoutThickness = 0;
    int strikeoutPosition = 0;
    int underlineThickness = 0;
    int underlinePosition = -1;
};

// What a PDF font dictionary and descriptor say about one font key. Widths are in
// 1/1000 of the em; the line values are in points for the size the metrics were made for.
struct TNaxFontMetrics {
    int fontObject = 0;
    int descriptorObject = 0;

    std::array<int, 224> widths; // character codes 32 to 255
    int Flags = 0;
    int BBoxLeft = -250;
    int BBoxTop = -200;
    int BBoxRight = 1000;
    int BBoxBottom = 900;
    int Ascent = 800;
    int Descent = -200;
    int CapHeight = 700;
    int AvgWidth = 600;
    int MaxWidth = 600;
    int StemV = 0;
    int ItalicAngle = 0;
    int Leading = 0;
    TNaxLineMetrics lines;

    // Device values at 1000 points, kept so the lines can be given for any other size.
    bool outline = false;
    int dpi = 96;
    int strikeoutSizePx = 0;
    int strikeoutPositionPx = 0;
    int underscoreSizePx = 0;
    int underscorePositionPx = 0;

    TNaxFontMetrics() { widths.fill(600); }

    int Width(unsigned char code) const { return code < 32 ? 0 : widths[code - 32]; }
    TNaxLineMetrics LinesForSize(int size) const;
};

// Measures a font as the screen (dpi pixels per inch) shows it at 1000 points. A font
// that the table cannot resolve is measured in the table's substitute family; with
// neither, the defaults stay.
TNaxFontMetrics CreateMetrics(
    const TNaxFontTable& table, const QString& fontName, int size, unsigned style, int charset, int dpi);

// Ascent and the like are whole inches of the 1000-point font, so they come out as multiples of 72.
int DeviceUnitsToPoints(int pixels, int dpi);

} // namespace dotarix
