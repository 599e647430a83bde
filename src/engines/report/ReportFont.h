#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace dotarix {

enum TFontStyle : unsigned {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

// A text object's font as the report template describes it. Size is in whole points;
// charset 1 is the default charset, 238 Central European, 2 symbol.
struct TReportFont {
    QString name = QStringLiteral("Arial");
    int size = 10;
    QColor color = Qt::black;
    unsigned style = 0;
    int charset = 1;

    bool Bold() const { return style & fsBold; }
    bool Italic() const { return style & fsItalic; }
    bool Underline() const { return style & fsUnderline; }
    bool StrikeOut() const { return style & fsStrikeOut; }

    // For painting on a QPainter whose unit is 1/96 inch.
    QFont ToQFont() const;

    bool operator==(const TReportFont&) const = default;
};

} // namespace dotarix
