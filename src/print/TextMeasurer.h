#pragma once

#include "engines/report/ReportFont.h"

#include <QByteArray>
#include <QSize>

namespace dotarix {

class TNaxFontTable;

// The extent of one line of Windows-1250 text on the screen, in whole pixels.
class TNaxTextMeasurer {
public:
    virtual ~TNaxTextMeasurer() = default;
    virtual QSize Extent(const TReportFont& font, const QByteArray& text) const = 0;
};

// Measures with the font files of a font table: the sum of the characters' advances (no
// kerning) by the cell height, as the screen device reports them.
class TNaxTrueTypeMeasurer : public TNaxTextMeasurer {
public:
    TNaxTrueTypeMeasurer(const TNaxFontTable& table, int dpi)
        : table_(table)
        , dpi_(dpi)
    {
    }
    QSize Extent(const TReportFont& font, const QByteArray& text) const override;

private:
    const TNaxFontTable& table_;
    int dpi_;
};

} // namespace dotarix
