/*
 * Scales a widget tree laid out for one pixel density to the density of the screen it is on. The
 * form is resized first, and then each child widget that no layout manages is moved and resized.
 * Each value is rounded to the nearest integer by ScaleToScreen.
 */
#include "app/ScaleFormToScreen.h"

#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace dotarix {

int ScaleToScreen(int value, int screenDensity, int designDensity)
{
    // A zero or negative design density would divide by zero, so the value is returned unchanged.
    if (designDensity <= 0)
        return value;
    // Adding half the divisor and then using floor division rounds to the nearest integer, with
    // halves rounding up. Example: 100 at 120 over 96 gives (12000 + 48) / 96 = 125, and -5 gives
    // floor(-552 / 96) = -6.
    const qint64 scaled = qint64(value) * screenDensity + designDensity / 2;
    return int(scaled >= 0 ? scaled / designDensity : -((-scaled + designDensity - 1) / designDensity));
}

namespace {

void ScaleChildren(QWidget* parent, int screen, int design)
{
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Child windows, such as popup menus parented to the form, are skipped.
        if (!child || child->isWindow())
            continue;
        // A widget inside a layout keeps the geometry its layout gives it, but its own children
        // are still visited. Line edits keep their height.
        const bool placedByLayout = parent->layout() && parent->layout()->indexOf(child) >= 0;
        if (!placedByLayout) {
            const QRect g = child->geometry();
            const int height
                = qobject_cast<QLineEdit*>(child) ? g.height() : ScaleToScreen(g.height(), screen, design);
            child->setGeometry(ScaleToScreen(g.x(), screen, design), ScaleToScreen(g.y(), screen, design),
                ScaleToScreen(g.width(), screen, design), height);
        }
        ScaleChildren(child, screen, design);
    }
}

} // namespace

void ScaleFormToDensity(QWidget* form, int screenDensity, int designDensity)
{
    if (!form || screenDensity == designDensity || screenDensity <= 0)
        return;
    form->resize(ScaleToScreen(form->width(), screenDensity, designDensity),
        ScaleToScreen(form->height(), screenDensity, designDensity));
    ScaleChildren(form, screenDensity, designDensity);
}

void ScaleFormToScreen(QWidget* form, int designDensity)
{
    if (!form)
        return;
    const QScreen* screen = form->screen();
    if (!screen)
        return;
    ScaleFormToDensity(form, qRound(screen->logicalDotsPerInch()), designDensity);
}

} // namespace dotarix
