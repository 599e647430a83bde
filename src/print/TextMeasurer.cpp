/*
 * Measures one line of Windows-1250 bytes: it finds the font table's record, or its substitute,
 * for the name, bold and italic, sums each byte's scaled advance and takes ascent plus descent as
 * the height.
 */
#include "print/TextMeasurer.h"

#include "print/FontKey.h"
#include "print/FontTable.h"
#include "print/TrueTypeFace.h"

#include <cmath>

namespace dotarix {

QSize TNaxTrueTypeMeasurer::Extent(const TReportFont& font, const QByteArray& text) const
{
    const int ppem = TTrueTypeFace::PixelsPerEm(font.size, dpi_);
    const NaxFontRec* record = table_.FindRecordOrSubstitute(FontKey(font.name, font.Bold(), font.Italic()));
    const auto face = record ? TTrueTypeFace::Load(record->Path) : nullptr;
    if (!face) {
        // Nothing to measure with: an average character of half an em.
        const int width = static_cast<int>(std::lround(text.size() * ppem / 2.0));
        return { width, static_cast<int>(std::lround(ppem * 1.15)) };
    }
    int width = 0;
    for (const char c : text)
        width += face->Advance(static_cast<unsigned char>(c), ppem);
    return { width, face->Ascent(ppem) + face->Descent(ppem) };
}

} // namespace dotarix
