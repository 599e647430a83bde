/*
 * Draws the tool bar icons in code on a 32 x 32 transparent, antialiased pixmap, picking the
 * drawing by name. The small helpers draw a page with a folded corner, an arrow and a star. Each
 * uses the brush or pen that Draw has set before calling it. A name that Draw does not recognise
 * produces a fully transparent icon.
 */
#include "app/ToolBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>

namespace dotarix {

namespace {

void Page(QPainter& p, const QColor& fill)
{
    // The corner from (19, 2) to (25, 8) is cut off, and the two lines draw its fold.
    QPolygonF page({ { 5, 2 }, { 19, 2 }, { 25, 8 }, { 25, 29 }, { 5, 29 } });
    p.setBrush(fill);
    p.drawPolygon(page);
    p.drawLine(QPointF(19, 2), QPointF(19, 8));
    p.drawLine(QPointF(19, 8), QPointF(25, 8));
}

void Arrow(QPainter& p, bool left)
{
    // Both arrows share the body from x 5 to 27: the left arrow's tip is at x 5 and the right
    // arrow's tip is at x 27.
    QPolygonF arrow = left
        ? QPolygonF({ { 5, 16 }, { 16, 6 }, { 16, 12 }, { 27, 12 }, { 27, 20 }, { 16, 20 }, { 16, 26 } })
        : QPolygonF({ { 27, 16 }, { 16, 6 }, { 16, 12 }, { 5, 12 }, { 5, 20 }, { 16, 20 }, { 16, 26 } });
    p.setBrush(QColor(0x2E, 0x7D, 0x32));
    p.drawPolygon(arrow);
}

// The star has ten vertices 36 degrees apart, starting straight up. They alternate between the
// full radius and 0.45 of it. The caller must set the brush first.
void Star(QPainter& p, QPointF centre, double radius)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? radius * 0.45 : radius;
        star << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
    }
    p.drawPolygon(star);
}

void Draw(QPainter& p, const QString& name)
{
    // This pen stays in effect for every shape except where a branch changes it. Because each
    // ToolBarIcon call uses its own painter, no pen or brush carries over to the next icon.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
    if (name == QLatin1String("new")) {
        Page(p, Qt::white);
        p.setBrush(QColor(0xFF, 0xC1, 0x07));
        Star(p, { 22, 22 }, 7);
    } else if (name == QLatin1String("open")) {
        p.setBrush(QColor(0xF5, 0xC2, 0x42));
        p.drawPolygon(QPolygonF({ { 2, 8 }, { 11, 8 }, { 14, 11 }, { 27, 11 }, { 27, 27 }, { 2, 27 } }));
        p.setBrush(QColor(0xFF, 0xDD, 0x77));
        p.drawPolygon(QPolygonF({ { 6, 15 }, { 30, 15 }, { 27, 27 }, { 2, 27 } }));
    } else if (name == QLatin1String("save") || name == QLatin1String("export")) {
        // Save and export draw the same outline with different fills. Export adds a star on the
        // lower label.
        p.setBrush(name == QLatin1String("save") ? QColor(0x1E, 0x5A, 0xA8) : QColor(0x8E, 0x24, 0xAA));
        p.drawRoundedRect(QRectF(3, 3, 26, 26), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 3, 16, 10));
        p.setBrush(QColor(0xCF, 0xD8, 0xDC));
        p.drawRect(QRectF(8, 18, 16, 11));
        if (name == QLatin1String("export")) {
            p.setBrush(QColor(0xFF, 0xC1, 0x07));
            Star(p, { 16, 23 }, 5);
        }
    } else if (name == QLatin1String("check")) {
        Page(p, Qt::white);
        // The thick round-capped pen is set after the page is drawn, so it applies only to the
        // tick.
        p.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({ { 9, 17 }, { 14, 23 }, { 23, 11 } }));
    } else if (name == QLatin1String("payments")) {
        p.setBrush(QColor(0xFF, 0xD5, 0x4F));
        p.drawEllipse(QRectF(3, 10, 18, 18));
        p.drawEllipse(QRectF(11, 4, 18, 18));
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), 2));
        p.drawText(QRectF(11, 4, 18, 18), Qt::AlignCenter, QStringLiteral("Kč"));
    } else if (name == QLatin1String("print")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(0x78, 0x90, 0x9C));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 20, 14, 9));
    } else if (name == QLatin1String("previous") || name == QLatin1String("next")) {
        Arrow(p, name == QLatin1String("previous"));
    } else if (name == QLatin1String("help") || name == QLatin1String("helptab")) {
        p.setBrush(name == QLatin1String("help") ? QColor(0x19, 0x76, 0xD2) : QColor(0x00, 0x89, 0x7B));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(19);
        p.setFont(font);
        // The circle is drawn with the outline pen before the pen turns white for the question
        // mark.
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
    } else if (name == QLatin1String("eu")) {
        p.setBrush(QColor(0x00, 0x33, 0x99));
        p.drawRect(QRectF(1, 5, 30, 22));
        // The pen is turned off so the twelve small stars are filled without an outline. They sit
        // every 30 degrees on a circle of radius 7.5 around (16, 16).
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xCC, 0x00));
        for (int i = 0; i < 12; ++i) {
            const double angle = i * M_PI / 6;
            Star(p, { 16 + 7.5 * std::cos(angle), 16 + 7.5 * std::sin(angle) }, 1.8);
        }
    } else if (name == QLatin1String("region")) {
        // Two filled and two white 13-pixel squares form a two-by-two checker pattern.
        p.setBrush(QColor(0xC6, 0x28, 0x28));
        p.drawRect(QRectF(3, 3, 13, 13));
        p.drawRect(QRectF(16, 16, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(16, 3, 13, 13));
        p.drawRect(QRectF(3, 16, 13, 13));
    }
}

} // namespace

QIcon ToolBarIcon(const QString& name)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, name);
    // The painter is ended before the pixmap is handed to QIcon, so all drawing on the pixmap is
    // finished first.
    painter.end();
    return QIcon(pixmap);
}

} // namespace dotarix
