#pragma once

#include "engines/report/ReportFont.h"
#include "engines/report/ReportObject.h"

#include <QImage>
#include <QStringList>

namespace dotarix {

// A text object: its lines as the engine laid them out, one under the other.
class TReportMemo : public TReportObject {
public:
    TReportMemo()
        : TReportObject(TReportObjectKind::Memo)
    {
    }

    TReportFont font;
    QStringList lines;
    double lineHeight = 0; // report units; 0 = derived from the font size
    double gapX = 2;
    double gapY = 1;
    int rotation = 0; // degrees; a rotated memo is exported as a picture
    // Horizontal shift of each line from the left gap, for centred and right-aligned text;
    // a line without an entry starts at the gap.
    QList<double> lineOffsets;

    double EffectiveLineHeight() const;
    QPointF LinePosition(int index) const;
    void Paint(QPainter& painter, const QRectF& target) const override;
};

enum class TCheckMarkStyle {
    Tick,
    Cross,
};

class TReportCheckBox : public TReportObject {
public:
    TReportCheckBox()
        : TReportObject(TReportObjectKind::CheckBox)
    {
    }

    QString value; // first line of the value; ticked unless empty or beginning with "0"
    TCheckMarkStyle markStyle = TCheckMarkStyle::Tick;
    QColor markColor = Qt::black;

    bool Checked() const;
    void Paint(QPainter& painter, const QRectF& target) const override;
};

// A line is drawn by its frame: a horizontal line has only its top side, a vertical one
// only its left side.
class TReportLine : public TReportObject {
public:
    TReportLine()
        : TReportObject(TReportObjectKind::Line)
    {
    }
};

class TReportRichText : public TReportObject {
public:
    TReportRichText()
        : TReportObject(TReportObjectKind::RichText)
    {
    }

    QString html;
    QStringList plainLines;
    void Paint(QPainter& painter, const QRectF& target) const override;
};

class TReportPicture : public TReportObject {
public:
    TReportPicture()
        : TReportObject(TReportObjectKind::Picture)
    {
    }

    QImage image;
    bool keepAspect = false;
    void Paint(QPainter& painter, const QRectF& target) const override;
};

enum class TShapeKind {
    Rectangle,
    RoundRectangle,
    Ellipse,
};

class TReportShape : public TReportObject {
public:
    TReportShape()
        : TReportObject(TReportObjectKind::Shape)
    {
    }

    TShapeKind shape = TShapeKind::Rectangle;
    QColor penColor = Qt::black;
    double penWidth = 1;
    QColor brushColor; // invalid: not filled
    void Paint(QPainter& painter, const QRectF& target) const override;
};

// Containers the engine hands to the export filter without further meaning.
class TReportBand : public TReportObject {
public:
    TReportBand()
        : TReportObject(TReportObjectKind::Band)
    {
    }
};

class TReportSubReport : public TReportObject {
public:
    TReportSubReport()
        : TReportObject(TReportObjectKind::SubReport)
    {
    }
};

} // namespace dotarix
