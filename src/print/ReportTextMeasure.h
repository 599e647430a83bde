#pragma once

#include "engines/report/TextLayout.h"

namespace dotarix {

class TNaxFontTable;

// Lays out report text with the font files the PDF writer embeds, measured as the export
// filter measures them on a screen of dpi pixels per inch, so that no laid-out line is cut
// on export.
class TNaxReportTextMeasure : public TReportTextMeasure {
public:
    TNaxReportTextMeasure(const TNaxFontTable& table, int dpi);
    ~TNaxReportTextMeasure() override;

    double Width(const TReportFont& font, const QString& text) const override;
    double LineHeight(const TReportFont& font) const override;

private:
    const TNaxFontTable& table_;
    int dpi_;
};

} // namespace dotarix
