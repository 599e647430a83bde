/*
 * Gives each prepared-page object a class name taken from its kind, and paints the fill and frame
 * that all kinds share. The base Paint draws nothing, so kinds without their own Paint, such as
 * lines, bands and subreports, show only what PaintFrame draws.
 */
#include "engines/report/ReportObject.h"

#include <QPainter>

namespace dotarix {

QString TReportObject::ClassName() const
{
    // A kind value outside the enum falls through to the empty string below.
    switch (kind_) {
    case TReportObjectKind::Memo:
        return QStringLiteral("TReportMemo");
    case TReportObjectKind::CheckBox:
        return QStringLiteral("TReportCheckBox");
    case TReportObjectKind::Line:
        return QStringLiteral("TReportLine");
    case TReportObjectKind::RichText:
        return QStringLiteral("TReportRichText");
    case TReportObjectKind::SubReport:
        return QStringLiteral("TReportSubReport");
    case TReportObjectKind::Band:
        return QStringLiteral("TReportBand");
    case TReportObjectKind::Picture:
        return QStringLiteral("TReportPicture");
    case TReportObjectKind::Shape:
        return QStringLiteral("TReportShape");
    }
    return {};
}

void TReportObject::Paint(QPainter&, const QRectF&) const { }

void TReportObject::PaintFrame(QPainter& painter, const QRectF& target) const
{
    // The fill goes first so the frame lines are drawn over it; an invalid colour leaves the
    // background as it is.
    if (fillColor.isValid())
        painter.fillRect(target, fillColor);
    if (frameSides == 0)
        return;
    // The pen is saved and restored so the caller's pen is unchanged afterwards.
    painter.save();
    painter.setPen(QPen(frameColor, frameWidth));
    // Each bit of frameSides draws one side independently; for example 10 (frTop | frBottom) draws
    // only the top and bottom edges.
    if (frameSides & frTop)
        painter.drawLine(target.topLeft(), target.topRight());
    if (frameSides & frRight)
        painter.drawLine(target.topRight(), target.bottomRight());
    if (frameSides & frBottom)
        painter.drawLine(target.bottomRight(), target.bottomLeft());
    if (frameSides & frLeft)
        painter.drawLine(target.bottomLeft(), target.topLeft());
    painter.restore();
}

} // namespace dotarix
