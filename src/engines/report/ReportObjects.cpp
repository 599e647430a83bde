/*
 * Paints the content of memos, check boxes, rich text, pictures and shapes into a target rectangle
 * that the caller supplies in its own coordinates. Memo layout uses one line height from
 * EffectiveLineHeight and per-line offsets, in both Paint and LinePosition, so painted text and
 * reported line positions agree. Every Paint here except the picture's saves and restores the
 * painter, so clips, pens, brushes and transforms do not leak to the next object.
 */
#include "engines/report/ReportObjects.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace dotarix {

// A positive lineHeight wins; otherwise the font size in points is turned into report units (96
// per inch, 72 points per inch) and spaced by 1.15, so a 10 pt font gives 10 * 96 / 72 * 1.15 ≈
// 15.33 units.
double TReportMemo::EffectiveLineHeight() const
{
    if (lineHeight > 0)
        return lineHeight;
    return font.size * 96.0 / 72.0 * 1.15;
}

// Gives the top left of line index in page coordinates; a line with no entry in lineOffsets gets
// offset 0 through QList::value.
QPointF TReportMemo::LinePosition(int index) const
{
    return { bounds.left() + gapX + lineOffsets.value(index, 0.0),
        bounds.top() + gapY + index * EffectiveLineHeight() };
}

void TReportMemo::Paint(QPainter& painter, const QRectF& target) const
{
    painter.save();
    // Clipping to target keeps lines that run past the bottom or right edge from spilling onto
    // neighbouring objects.
    painter.setClipRect(target, Qt::IntersectClip);
    painter.setFont(font.ToQFont());
    painter.setPen(font.color);
    QRectF area = target;
    // For a rotated memo the origin moves to the centre and the painter turns by -rotation
    // degrees, so the lines are laid out in a box centred on the origin.
    if (rotation != 0) {
        painter.translate(target.center());
        painter.rotate(-rotation);
        // At 90 or 270 degrees, including negative values such as -90, the box swaps width and
        // height; a 100 x 20 target becomes a 20 x 100 area from (-10, -50).
        const bool sideways = (rotation % 180) != 0;
        const QSizeF size = sideways ? QSizeF(target.height(), target.width()) : target.size();
        area = QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
    }
    const double step = EffectiveLineHeight();
    for (int i = 0; i < lines.size(); ++i) {
        const double offset = lineOffsets.value(i, 0.0);
        // Each line gets a strip one step high, starting step * i below the top gap and shortened
        // on the right by the gap and its own offset.
        const QRectF lineRect(
            area.left() + gapX + offset, area.top() + gapY + i * step, area.width() - gapX - offset, step);
        painter.drawText(lineRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, lines[i]);
    }
    painter.restore();
}

bool TReportCheckBox::Checked() const
{
    // Only the first line of value counts, with surrounding spaces trimmed: "1" and "yes" are
    // checked, while "", " 0" and "0.5" are not.
    const QString first = value.section(QLatin1Char('\n'), 0, 0).trimmed();
    return !first.isEmpty() && !first.startsWith(QLatin1Char('0'));
}

void TReportCheckBox::Paint(QPainter& painter, const QRectF& target) const
{
    // An unchecked box draws nothing, because its frame is drawn separately by PaintFrame.
    if (!Checked())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke width grows with the box height, one eighth of it but never below 1 unit.
    painter.setPen(QPen(markColor, qMax(1.0, target.height() / 8)));
    // The mark is kept inside the middle three fifths of the target, one fifth in from each side.
    const QRectF box
        = target.adjusted(target.width() / 5, target.height() / 5, -target.width() / 5, -target.height() / 5);
    if (markStyle == TCheckMarkStyle::Cross) {
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    } else {
        // The tick runs from the middle of the left edge down to a third of the way along the
        // bottom, then up to the top right corner.
        const QPointF points[] = { { box.left(), box.center().y() },
            { box.left() + box.width() / 3, box.bottom() }, box.topRight() };
        painter.drawPolyline(points, 3);
    }
    painter.restore();
}

void TReportRichText::Paint(QPainter& painter, const QRectF& target) const
{
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    // Moving the origin to target's corner lets the document draw from (0, 0).
    painter.translate(target.topLeft());
    QTextDocument document;
    // HTML is used when present; otherwise plainLines are joined with newlines and shown as plain
    // text.
    if (html.isEmpty())
        document.setPlainText(plainLines.join(QLatin1Char('\n')));
    else
        document.setHtml(html);
    // The text width makes the document wrap at the target's width, and drawContents clips to the
    // target's size.
    document.setTextWidth(target.width());
    document.drawContents(&painter, QRectF(QPointF(0, 0), target.size()));
    painter.restore();
}

void TReportPicture::Paint(QPainter& painter, const QRectF& target) const
{
    // A null image draws nothing.
    if (image.isNull())
        return;
    QRectF area = target;
    // With keepAspect the image is scaled to fit inside target and centred; a 200 x 100 image in a
    // 100 x 100 target becomes 100 x 50, placed 25 units down. Without it the image is stretched
    // to fill target.
    if (keepAspect) {
        const QSizeF size = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        area = QRectF(target.topLeft(), size);
        area.moveCenter(target.center());
    }
    painter.drawImage(area, image);
}

void TReportShape::Paint(QPainter& painter, const QRectF& target) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(penColor, penWidth));
    painter.setBrush(brushColor.isValid() ? QBrush(brushColor) : QBrush(Qt::NoBrush));
    // The stroke is centred on the outline, so insetting by half the pen width keeps the whole
    // stroke inside target.
    const double inset = penWidth / 2;
    const QRectF area = target.adjusted(inset, inset, -inset, -inset);
    switch (shape) {
    case TShapeKind::Rectangle:
        painter.drawRect(area);
        break;
    case TShapeKind::RoundRectangle: {
        // The corner radius is a quarter of the shorter side; a 100 x 40 area gets corners of
        // radius 10.
        const double radius = qMin(area.width(), area.height()) / 4;
        painter.drawRoundedRect(area, radius, radius);
        break;
    }
    case TShapeKind::Ellipse:
        painter.drawEllipse(area);
        break;
    }
    painter.restore();
}

} // namespace dotarix
