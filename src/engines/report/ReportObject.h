#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace dotarix {

enum class TReportObjectKind {
    Memo,
    CheckBox,
    Line,
    RichText,
    SubReport,
    Band,
    Picture,
    Shape,
};

// Sides of an object's frame, as a bit mask.
enum TFrameSide : int {
    frRight = 1,
    frBottom = 2,
    frLeft = 4,
    frTop = 8,
    frAll = 15,
};

// One object on a prepared page. Positions and sizes are in report units (1/96 inch),
// relative to the page's top left corner.
class TReportObject {
public:
    explicit TReportObject(TReportObjectKind kind)
        : kind_(kind)
    {
    }
    virtual ~TReportObject() = default;
    TReportObject(const TReportObject&) = delete;
    TReportObject& operator=(const TReportObject&) = delete;

    TReportObjectKind Kind() const { return kind_; }
    QString ClassName() const;

    QString name;
    QRectF bounds;
    int frameSides = 0;
    double frameWidth = 1.0;
    QColor frameColor = Qt::black;
    QColor fillColor; // invalid: no fill

    // Paints the object's content (not its frame or fill) into target, given in the
    // painter's coordinates with 1 unit = 1 report unit at the target's scale.
    virtual void Paint(QPainter& painter, const QRectF& target) const;

    // Paints fill and frame sides around target, for devices that draw the whole object.
    void PaintFrame(QPainter& painter, const QRectF& target) const;

private:
    TReportObjectKind kind_;
};

} // namespace dotarix
