#pragma once

#include "engines/report/ReportFont.h"

#include <QString>
#include <QStringList>

namespace dotarix {

// Measures text in report units (1/96 inch). The engine lays out with the same measure
// that the output devices use, so that a line it keeps whole is never cut on export.
class TReportTextMeasure {
public:
    virtual ~TReportTextMeasure() = default;
    virtual double Width(const TReportFont& font, const QString& text) const = 0;
    virtual double LineHeight(const TReportFont& font) const = 0;
};

// Measures with Qt's fonts (the families known to QFontDatabase).
class TQtTextMeasure : public TReportTextMeasure {
public:
    double Width(const TReportFont& font, const QString& text) const override;
    double LineHeight(const TReportFont& font) const override;
};

// Breaks text into lines no wider than width: at line breaks, then (with wordWrap) at
// blanks, and inside a word only when the word alone is too wide. Leading blanks of a
// paragraph are kept (indentation); trailing blanks of a broken line are dropped.
QStringList WrapText(const QString& text, double width, const TReportFont& font,
    const TReportTextMeasure& measure, bool wordWrap);

} // namespace dotarix
