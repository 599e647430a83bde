/*
 * Reads TrueType files through FreeType into TTrueTypeFace records of font-unit metrics and
 * per-byte advances, and scales them to whole pixels. Load serves each path from a process-wide
 * cache guarded by a mutex and calls Read only on a path's first request. Read copies the hhea,
 * OS/2 and post values, taking the win metrics from hhea when OS/2 is unusable, then maps each
 * Windows-1250 byte to a glyph through a Unicode or symbol character map and stores its unscaled
 * advance. The FreeType library and the byte-to-Unicode table are each built once, on first use.
 */
#include "print/TrueTypeFace.h"

#include "platform/Windows1250.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <cmath>

namespace dotarix {

namespace {

FT_Library Library()
{
    // Initialised once; on failure the null handle is kept, and every later Read returns nullptr.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            return FT_Library(nullptr);
        return lib;
    }();
    return library;
}

const std::array<char32_t, 256>& Windows1250Unicode()
{
    static const std::array<char32_t, 256> table = [] {
        std::array<char32_t, 256> codes {};
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const QString text = FromWindows1250(&c, 1);
            // Bytes that do not decode to exactly one UTF-16 unit map to 0 and get no character
            // lookup in Read.
            codes[byte] = text.size() == 1 ? text[0].unicode() : 0;
        }
        return codes;
    }();
    return table;
}

// The family the device derives from the PANOSE classification.
int FamilyFromPanose(const FT_Byte* panose)
{
    constexpr int roman = 0x10, swiss = 0x20, modern = 0x30, script = 0x40, decorative = 0x50;
    // A Latin text face (kind 2) is modern when byte 3 is 9, swiss when byte 1 is 11 to 15, 0 when
    // bytes 1 and 3 are both 0, else roman; kind 3 is script, kinds 4 and 5 decorative, any other
    // 0.
    switch (panose[0]) {
    case 2: // Latin text
        if (panose[3] == 9)
            return modern;
        if (panose[1] >= 11 && panose[1] <= 15)
            return swiss;
        return panose[1] == 0 && panose[3] == 0 ? 0 : roman;
    case 3:
        return script;
    case 4:
    case 5:
        return decorative;
    default:
        return 0;
    }
}

std::shared_ptr<TTrueTypeFace> Read(const QString& path)
{
    FT_Library library = Library();
    if (library == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, QFile::encodeName(path).constData(), 0, &face) != 0)
        return nullptr;
    struct FaceGuard {
        FT_Face face;
        // Frees the FreeType face on every return path; the result keeps only copied numbers.
        ~FaceGuard() { FT_Done_Face(face); }
    } guard { face };

    // Only scalable SFNT faces with a non-zero units-per-em are kept, since Scale divides by it.
    if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;
    auto result = std::make_shared<TTrueTypeFace>();
    result->unitsPerEm = face->units_per_EM;
    result->lineGap = 0;
    if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        result->hheaAscender = hhea->Ascender;
        result->hheaDescender = hhea->Descender;
        result->lineGap = hhea->Line_Gap;
        result->maxAdvance = hhea->advance_Width_Max;
    }
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType reports an unusable OS/2 table as version 0xFFFF; then the win metrics come from
    // hhea, with the descender's sign flipped so the descent is positive, and the strikeout
    // position defaults to a quarter em.
    if (os2 != nullptr && os2->version != 0xFFFF) {
        result->winAscent = os2->usWinAscent;
        result->winDescent = os2->usWinDescent;
        result->avgCharWidth = os2->xAvgCharWidth;
        result->strikeoutSize = os2->yStrikeoutSize;
        result->strikeoutPosition = os2->yStrikeoutPosition;
        result->italic = os2->fsSelection & 1;
        result->family = FamilyFromPanose(os2->panose);
    } else {
        result->winAscent = result->hheaAscender;
        result->winDescent = -result->hheaDescender;
        result->strikeoutSize = face->underline_thickness;
        result->strikeoutPosition = face->units_per_EM / 4;
    }
    if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
        result->underlineThickness = post->underlineThickness;
        result->underlinePosition = post->underlinePosition;
        result->fixedPitch = post->isFixedPitch != 0;
        // The post angle is 16.16 fixed point: -12 degrees, stored as -786432, becomes -120.
        result->italicAngleTenths = static_cast<int>(std::lround(post->italicAngle / 65536.0 * 10));
    }
    // A zero average width falls back to half the widest advance.
    if (result->avgCharWidth == 0)
        result->avgCharWidth = result->maxAdvance / 2;

    bool unicode = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    // The symbol map is used only when the face has no Unicode map.
    if (!unicode && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0)
        result->symbol = true;
    const auto& codes = Windows1250Unicode();
    for (int byte = 0; byte < 256; ++byte) {
        FT_UInt glyph = 0;
        if (result->symbol) {
            // The symbol map is searched at 0xF000 plus the byte first, then at the byte itself.
            glyph = FT_Get_Char_Index(face, 0xF000 + byte);
            if (glyph == 0)
                glyph = FT_Get_Char_Index(face, byte);
        } else if (unicode && codes[byte] != 0) {
            glyph = FT_Get_Char_Index(face, codes[byte]);
        }
        // A byte without a glyph keeps glyph 0 and so measures as the missing-glyph advance; if
        // FreeType gives no advance the entry stays 0. FT_LOAD_NO_SCALE returns font units, which
        // Scale converts per size.
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) == 0)
            result->advance[byte] = static_cast<int>(advance);
    }
    return result;
}

} // namespace

std::shared_ptr<const TTrueTypeFace> TTrueTypeFace::Load(const QString& path)
{
    // A failed read is cached as nullptr, so a broken file is not read again; the lock is held
    // through Read, so reads run one at a time.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const TTrueTypeFace>> cache;
    QMutexLocker lock(&mutex);
    const auto found = cache.constFind(path);
    if (found != cache.constEnd())
        return found.value();
    std::shared_ptr<const TTrueTypeFace> face = Read(path);
    cache.insert(path, face);
    return face;
}

int TTrueTypeFace::PixelsPerEm(int points, int dpi)
{
    // 10 points at 96 dpi: 10 × 96 / 72 = 13.33, rounded to 13.
    return static_cast<int>(std::lround(points * static_cast<double>(dpi) / 72.0));
}

int TTrueTypeFace::Scale(int units, int ppem) const
{
    // 1854 units at 13 pixels per em of 2048 give 11.77, rounded to 12.
    return static_cast<int>(std::lround(static_cast<double>(units) * ppem / unitsPerEm));
}

int TTrueTypeFace::ExternalLeading(int ppem) const
{
    // Only the gap beyond the amount by which the win height exceeds the hhea height counts:
    // lineGap 300 with win 1900 + 500 and hhea 1800 - (-400) leaves 300 - 200 = 100 units, 1 pixel
    // at 20 per em; zero or less gives 0.
    const int extra = lineGap - ((winAscent + winDescent) - (hheaAscender - hheaDescender));
    return extra > 0 ? Scale(extra, ppem) : 0;
}

int TTrueTypeFace::PitchAndFamily() const
{
    // A proportional face of family 0x20 gives 1 | 2 | 4 | 0x20 = 0x27; a fixed-pitch one 0x26.
    return (fixedPitch ? 0 : 1) | 2 | 4 | family;
}

} // namespace dotarix
