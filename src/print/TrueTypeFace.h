#pragma once

#include <QString>

#include <array>
#include <memory>

namespace dotarix {

// The measurements of one TrueType file that a Windows screen device would report,
// taken once from the file's own tables (OS/2, hhea, post) in font units. Scaling to a
// pixel size follows the device: every quantity is rounded to whole pixels.
class TTrueTypeFace {
public:
    // Loaded files are cached for the life of the process; nullptr when FreeType cannot read it.
    static std::shared_ptr<const TTrueTypeFace> Load(const QString& path);

    int unitsPerEm = 2048;
    int winAscent = 0;
    int winDescent = 0;
    int lineGap = 0;
    int hheaAscender = 0;
    int hheaDescender = 0;
    int avgCharWidth = 0;
    int maxAdvance = 0;
    int strikeoutSize = 0;
    int strikeoutPosition = 0;
    int underlineThickness = 0;
    int underlinePosition = 0;
    int italicAngleTenths = 0;
    bool fixedPitch = false;
    bool italic = false;
    bool symbol = false; // only a symbol character map
    int family = 0; // the family nibble of the pitch-and-family byte (0x10 roman, 0x20 swiss, ...)
    std::array<int, 256> advance {}; // per Windows-1250 byte

    // Em height in pixels of a font of the given point size on a device of dpi pixels per inch.
    static int PixelsPerEm(int points, int dpi);
    int Scale(int units, int ppem) const;

    int Ascent(int ppem) const { return Scale(winAscent, ppem); }
    int Descent(int ppem) const { return Scale(winDescent, ppem); }
    int ExternalLeading(int ppem) const;
    int Advance(unsigned char byte, int ppem) const { return Scale(advance[byte], ppem); }
    // Pitch-and-family byte: 1 variable pitch, 2 vector, 4 TrueType, high nibble family.
    int PitchAndFamily() const;
};

} // namespace dotarix
