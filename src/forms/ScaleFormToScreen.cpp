/*
 * Rescales a form built for one pixel density to another. Pixel-sized fonts go first, then the
 * form's own size, then every child widget depth-first, and last the surrounding window is made to
 * lay out again. Children that a Qt layout places keep their geometry. Aligned and anchored
 * children are re-placed by ControlLayout after their siblings are scaled.
 */
#include "forms/ScaleFormToScreen.h"

#include "forms/ControlLayout.h"

#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QScreen>
#include <QTableView>
#include <QWidget>

namespace dotarix {

// Half the design density is added before dividing, so positive results round half up: 10 at 120
// over 96 gives (1200 + 48) / 96 = 13. The product is taken in 64 bits so large values do not
// overflow.
int ScaleToScreen(int value, int screenDensity, int designDensity)
{
    if (designDensity <= 0)
        return value;
    // Integer division truncating towards zero, as the stored layouts were computed.
    return int((qint64(value) * screenDensity + designDensity / 2) / designDensity);
}

namespace {

struct Scaling {
    int screen;
    int design;
    int operator()(int value) const { return ScaleToScreen(value, screen, design); }
};

bool KeepsHeight(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control);
}

void ScaleGeometry(QWidget* child, const Scaling& scale)
{
    const QRect g = child->geometry();
    const int height = KeepsHeight(child) ? g.height() : scale(g.height());
    // Top and Bottom keep the width and scale the height; Left and Right do the reverse; Client is
    // left alone. Only unaligned controls get their position, size and edge gaps scaled. Line
    // edits and spin boxes keep their height in every case.
    switch (ControlLayout::AlignOf(child)) {
    case ControlAlign::Top:
    case ControlAlign::Bottom:
        // The edge gives the rest; only the free dimension is the control's own.
        child->resize(g.width(), height);
        return;
    case ControlAlign::Left:
    case ControlAlign::Right:
        child->resize(scale(g.width()), g.height());
        return;
    case ControlAlign::Client:
        return;
    case ControlAlign::None:
        break;
    }
    child->setGeometry(scale(g.x()), scale(g.y()), scale(g.width()), height);
    ControlLayout::ScaleEdgeGaps(child, scale);
}

void ScaleColumns(QWidget* control, const Scaling& scale)
{
    auto* grid = qobject_cast<QTableView*>(control);
    if (!grid)
        return;
    QHeaderView* header = grid->horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            header->resizeSection(column, scale(header->sectionSize(column)));
}

bool ArrangesChildren(const QWidget* control)
{
    return ControlLayout::AlignOf(control) != ControlAlign::None || ControlLayout::IsAnchored(control);
}

void ScaleChildren(QWidget* parent, const Scaling& scale)
{
    bool arranged = false;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow())
            continue;
        // A child placed by the parent's layout is not moved by hand, but its columns and its own
        // children are still scaled.
        const bool placedByLayout = parent->layout() && parent->layout()->indexOf(child) >= 0;
        if (!placedByLayout)
            ScaleGeometry(child, scale);
        arranged = arranged || ArrangesChildren(child);
        ScaleColumns(child, scale);
    }
    // Aligned and anchored controls take their place from the container's new size.
    if (arranged)
        ControlLayout::Arrange(parent);
    // The recursion runs after the parent is arranged, so the children's arrangements work from
    // their final sizes.
    for (QObject* object : parent->children())
        if (auto* child = qobject_cast<QWidget*>(object); child && !child->isWindow())
            ScaleChildren(child, scale);
}

// Fonts given in pixels are tied to the design density; those in points follow the screen
// already. Only fonts set on a control are scaled: the others inherit the scaled ones.
void ScaleFonts(QWidget* form, const Scaling& scale)
{
    QList<QPair<QWidget*, QFont>> fonts;
    QList<QWidget*> controls = form->findChildren<QWidget*>();
    controls.prepend(form);
    for (QWidget* control : controls) {
        // The form itself always counts; other controls only when a font was set on them, and
        // child windows never.
        if (control != form && (control->isWindow() || !control->testAttribute(Qt::WA_SetFont)))
            continue;
        QFont font = control->font();
        // A font given in points reports a pixel size of -1 and is skipped.
        if (font.pixelSize() <= 0)
            continue;
        // Kept at 1 or more, as a pixel size must be positive.
        font.setPixelSize(std::max(1, scale(font.pixelSize())));
        fonts.append({ control, font });
    }
    // All fonts are read before any is set, so no read sees a value already scaled.
    for (const auto& [control, font] : fonts)
        control->setFont(font);
}

// The window the form sits in lays itself out anew.
void Relayout(QWidget* form)
{
    QWidget* window = form->parentWidget() ? form->parentWidget()->window() : nullptr;
    if (!window)
        return;
    // A maximized or full-screen window keeps its size, so only its geometry is invalidated.
    if (window->isMaximized() || window->isFullScreen()) {
        window->updateGeometry();
        return;
    }
    const QSize size = window->size();
    // A one-pixel change and back makes the window see a real resize and lay itself out anew.
    window->resize(size.width() + 1, size.height());
    window->resize(size);
}

} // namespace

void ScaleFormToDensity(QWidget* form, int screenDensity, int designDensity)
{
    // Equal densities leave the form as it is, and a zero or negative density gives no usable
    // ratio.
    if (!form || screenDensity == designDensity || screenDensity <= 0 || designDensity <= 0)
        return;
    const Scaling scale { screenDensity, designDensity };
    ScaleFonts(form, scale);
    // The form is resized before its children so that ControlLayout::Arrange works from its new
    // size.
    form->resize(scale(form->width()), scale(form->height()));
    ScaleChildren(form, scale);
    Relayout(form);
}

void ScaleFormToScreen(QWidget* form, int designDensity)
{
    if (!form)
        return;
    const QScreen* screen = form->screen();
    if (!screen)
        return;
    // The logical density is rounded to whole dots per inch; with no screen nothing is scaled.
    ScaleFormToDensity(form, qRound(screen->logicalDotsPerInch()), designDensity);
}

} // namespace dotarix
