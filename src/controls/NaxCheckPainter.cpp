/*
 * Paints the library's check boxes and picks the state a click leads to. PaintBox draws the frame,
 * either flat or with a gradient and rounded corners. It then asks StyleOf for the figure, look
 * and colour of an image type and has DrawMark stroke it, with a shadow copy first when the look
 * asks for one. NextState gives the next state, with or without the grayed state. The mark
 * coordinates are fixed offsets from the box's top left, so they fit the box only at the 16 by 16
 * size the header names.
 */
#include "controls/NaxCheckPainter.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace dotarix {

namespace {

// Mark chooses the figure. Look sets the stroke width and whether the question mark is bold, and
// only Shadow draws a shadow copy first.
enum class Mark { None, Hook, Cross, Enquiry };
enum class Look { Standard, Plain, Shadow };

struct MarkStyle {
    Mark mark;
    Look look;
    QColor color;
};

// Splits an image type into figure, look and colour. itNone gives no mark, and so does any value
// outside the enumeration through the final return, so PaintBox draws an empty box for them.
MarkStyle StyleOf(TImageType image)
{
    const QColor blue(0x1C, 0x5C, 0xC8);
    const QColor green(0x1E, 0x8E, 0x32);
    const QColor red(0xCC, 0x28, 0x1E);
    // The question mark uses the same colour as the blue marks.
    const QColor enquiry(0x1C, 0x5C, 0xC8);
    switch (image) {
    case NaxCheck::itNone:
        return { Mark::None, Look::Plain, QColor() };
    case NaxCheck::itHookStandartBlue:
        return { Mark::Hook, Look::Standard, blue };
    case NaxCheck::itHookStandartGreen:
        return { Mark::Hook, Look::Standard, green };
    case NaxCheck::itHookStandartRed:
        return { Mark::Hook, Look::Standard, red };
    case NaxCheck::itHookBlue:
        return { Mark::Hook, Look::Plain, blue };
    case NaxCheck::itHookGreen:
        return { Mark::Hook, Look::Plain, green };
    case NaxCheck::itHookRed:
        return { Mark::Hook, Look::Plain, red };
    case NaxCheck::itHookWithShadowBlue:
        return { Mark::Hook, Look::Shadow, blue };
    case NaxCheck::itHookWithShadowGreen:
        return { Mark::Hook, Look::Shadow, green };
    case NaxCheck::itHookWithShadowRed:
        return { Mark::Hook, Look::Shadow, red };
    case NaxCheck::itCrossStandartBlue:
        return { Mark::Cross, Look::Standard, blue };
    case NaxCheck::itCrossStandartGreen:
        return { Mark::Cross, Look::Standard, green };
    case NaxCheck::itCrossStandartRed:
        return { Mark::Cross, Look::Standard, red };
    case NaxCheck::itCrossBlue:
        return { Mark::Cross, Look::Plain, blue };
    case NaxCheck::itCrossGreen:
        return { Mark::Cross, Look::Plain, green };
    case NaxCheck::itCrossRed:
        return { Mark::Cross, Look::Plain, red };
    case NaxCheck::itCrossWithShadowBlue:
        return { Mark::Cross, Look::Shadow, blue };
    case NaxCheck::itCrossWithShadowGreen:
        return { Mark::Cross, Look::Shadow, green };
    case NaxCheck::itCrossWithShadowRed:
        return { Mark::Cross, Look::Shadow, red };
    case NaxCheck::itEnquiryCharacterStandart:
        return { Mark::Enquiry, Look::Standard, enquiry };
    case NaxCheck::itEnquiryCharacter:
        return { Mark::Enquiry, Look::Plain, enquiry };
    case NaxCheck::itEnquiryCharacterWithShadow:
        return { Mark::Enquiry, Look::Shadow, enquiry };
    }
    return { Mark::None, Look::Plain, QColor() };
}

void DrawMark(QPainter& painter, const QRectF& box, Mark mark, Look look, const QColor& color, QPointF offset)
{
    // Standard marks are thin at 1.6 pixels, while plain and shadowed ones are 2.4. Round caps and
    // joins keep the short strokes from ending square.
    const qreal width = look == Look::Standard ? 1.6 : 2.4;
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The offset moves the whole figure, which is how the shadow copy lands one pixel right of and
    // below the mark.
    const QPointF o = box.topLeft() + offset;
    switch (mark) {
    case Mark::Hook: {
        QPainterPath path;
        path.moveTo(o + QPointF(3.5, 8.0));
        path.lineTo(o + QPointF(6.5, 11.2));
        path.lineTo(o + QPointF(12.5, 4.2));
        painter.drawPath(path);
        break;
    }
    case Mark::Cross:
        painter.drawLine(o + QPointF(4.5, 4.5), o + QPointF(11.5, 11.5));
        painter.drawLine(o + QPointF(11.5, 4.5), o + QPointF(4.5, 11.5));
        break;
    case Mark::Enquiry: {
        QFont font = painter.font();
        font.setPixelSize(12);
        font.setBold(look != Look::Standard);
        painter.setFont(font);
        // The question mark is centred in a box-sized rectangle moved by the offset, so its shadow
        // copy moves with it.
        painter.drawText(QRectF(o, box.size()), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Mark::None:
        break;
    }
}

} // namespace

TNaxCheckState NaxCheck::NextState(TNaxCheckState state, bool allowGrayed)
{
    // Without grayed, every state other than checked goes to checked, grayed included.
    if (!allowGrayed)
        return state == cbChecked ? cbUnchecked : cbChecked;
    switch (state) {
    case cbUnchecked:
        return cbChecked;
    case cbChecked:
        return cbGrayed;
    case cbGrayed:
        return cbUnchecked;
    }
    // Reached only for a value outside the enumeration.
    return cbUnchecked;
}

void NaxCheck::PaintBox(QPainter& painter, const QRect& box, TImageType image, bool flat, bool enabled)
{
    // Save and restore keep the caller's pen, brush, font and render hints, all of which this
    // function and DrawMark change.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Moving each edge half a pixel inward puts the one-pixel border on whole pixels, which would
    // otherwise blur across two with antialiasing on.
    const QRectF frame = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor border
        = enabled ? (flat ? QColor(0x70, 0x70, 0x70) : QColor(0x7A, 0x8C, 0xA6)) : QColor(0xB4, 0xB4, 0xB4);
    if (flat) {
        painter.setPen(QPen(border, 1));
        painter.setBrush(enabled ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
        painter.drawRect(frame);
    } else {
        QLinearGradient fill(frame.topLeft(), frame.bottomRight());
        fill.setColorAt(0, enabled ? QColor(0xE6, 0xE9, 0xEE) : QColor(0xF0, 0xF0, 0xF0));
        fill.setColorAt(1, enabled ? QColor(Qt::white) : QColor(0xF4, 0xF4, 0xF4));
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(frame, 2, 2);
    }
    const MarkStyle style = StyleOf(image);
    if (style.mark != Mark::None) {
        const QColor color = enabled ? style.color : QColor(0xA0, 0xA0, 0xA0);
        // The translucent black copy is drawn first so the coloured mark covers it. A disabled box
        // gets no shadow, only the grey mark.
        if (style.look == Look::Shadow && enabled)
            DrawMark(painter, QRectF(box), style.mark, style.look, QColor(0, 0, 0, 70), QPointF(1, 1));
        DrawMark(painter, QRectF(box), style.mark, style.look, color, QPointF(0, 0));
    }
    painter.restore();
}

} // namespace dotarix
