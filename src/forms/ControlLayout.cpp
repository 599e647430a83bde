/*
 * Keeps aligned and anchored child widgets in place when their container is resized. Each
 * control's layout settings are stored as dynamic properties on the control itself, and each
 * container gets at most one event filter object. SetAlign records the alignment, makes sure the
 * parent is watched and arranges it at once. SetAnchors records the anchors and the control's
 * present gaps to the parent's right and bottom edges. On every Resize or LayoutRequest the filter
 * reruns Arrange, which first stacks aligned children into a shrinking free area and then moves or
 * stretches anchored, unaligned children to keep their recorded gaps.
 */
#include "forms/ControlLayout.h"

#include "forms/ReaderError.h"

#include <QEvent>
#include <QScrollArea>
#include <QVariant>
#include <QWidget>

namespace dotarix {

namespace {

// Align, anchors and the two gaps are kept on each control, and the watched flag on the container,
// so all layout state lives on the widgets and the filter object holds none.
const char* const kAlign = "_dotarix_align";
const char* const kAnchors = "_dotarix_anchors";
const char* const kRightGap = "_dotarix_right_gap";
const char* const kBottomGap = "_dotarix_bottom_gap";
const char* const kWatched = "_dotarix_layout";

} // namespace

ControlAlign ControlLayout::AlignOf(const QWidget* control)
{
    // A control that never had its alignment set reads as 0, which is ControlAlign::None, the
    // first enumerator.
    return ControlAlign(control->property(kAlign).toInt());
}

bool ControlLayout::IsAnchored(const QWidget* control)
{
    // A control counts as anchored once SetAnchors has run on it, even with an empty anchor set of
    // 0.
    return control->property(kAnchors).isValid();
}

void ControlLayout::ScaleEdgeGaps(QWidget* control, const std::function<int(int)>& scale)
{
    // Only anchored controls have recorded gaps, so there is nothing to rescale otherwise.
    if (!IsAnchored(control))
        return;
    control->setProperty(kRightGap, scale(control->property(kRightGap).toInt()));
    control->setProperty(kBottomGap, scale(control->property(kBottomGap).toInt()));
}

ControlAlign AlignFromName(const QString& name)
{
    // The comparison ignores case, so "alClient" and "ALCLIENT" both give Client; any other name
    // throws.
    const QString lower = name.toLower();
    if (lower == QLatin1String("alnone"))
        return ControlAlign::None;
    if (lower == QLatin1String("altop"))
        return ControlAlign::Top;
    if (lower == QLatin1String("albottom"))
        return ControlAlign::Bottom;
    if (lower == QLatin1String("alleft"))
        return ControlAlign::Left;
    if (lower == QLatin1String("alright"))
        return ControlAlign::Right;
    if (lower == QLatin1String("alclient"))
        return ControlAlign::Client;
    throw ReaderError::InvalidPropertyValue();
}

void ControlLayout::Watch(QWidget* container)
{
    // The flag on the container keeps repeated SetAlign and SetAnchors calls from installing a
    // second filter. Because the filter object is parented to the container, it is deleted
    // together with it.
    if (!container || container->property(kWatched).toBool())
        return;
    container->setProperty(kWatched, true);
    container->installEventFilter(new ControlLayout(container));
}

void ControlLayout::SetAlign(QWidget* control, ControlAlign align)
{
    control->setProperty(kAlign, int(align));
    // parentWidget() may be null; Watch and Arrange both return at once for a null container.
    Watch(control->parentWidget());
    Arrange(control->parentWidget());
}

void ControlLayout::SetAnchors(QWidget* control, unsigned anchors)
{
    control->setProperty(kAnchors, anchors);
    if (QWidget* parent = control->parentWidget()) {
        // QRect::right() is left + width - 1, hence the extra 1. Example: parent width 400,
        // control at left 300 with width 50 has right 349, so the gap is 400 - 349 - 1 = 50.
        control->setProperty(kRightGap, parent->width() - control->geometry().right() - 1);
        control->setProperty(kBottomGap, parent->height() - control->geometry().bottom() - 1);
        // Left and top anchors need no reaction to a resize because the position stays put, so
        // only right or bottom anchors make the parent watched. The gaps are recorded either way.
        if (anchors & (AnchorRight | AnchorBottom))
            Watch(parent);
    }
}

void ControlLayout::Arrange(QWidget* container)
{
    if (!container)
        return;
    // The free area starts as the whole container and shrinks as each edge control takes its
    // strip. A Client control gets whatever is left.
    QRect area = container->rect();
    const QObjectList children = container->children();
    // Edges first in the order top, bottom, left, right, then the client control.
    const ControlAlign order[] = { ControlAlign::Top, ControlAlign::Bottom, ControlAlign::Left,
        ControlAlign::Right, ControlAlign::Client };
    // Example: in a 300x200 container, a Top child of height 30 gets (0,0,300,30) and the area's
    // top becomes 30. A Bottom child of height 20 gets y = 199 + 1 - 20 = 180, and the area's
    // bottom becomes 179. A Left child of width 50 then gets height 150 at (0,30). Children with
    // the same alignment follow the order of children().
    for (ControlAlign align : order) {
        for (QObject* child : children) {
            auto* widget = qobject_cast<QWidget*>(child);
            // Top-level windows, hidden children and children with another alignment take no space
            // in this pass.
            if (!widget || widget->isWindow() || widget->isHidden()
                || ControlAlign(widget->property(kAlign).toInt()) != align)
                continue;
            switch (align) {
            case ControlAlign::Top:
                widget->setGeometry(area.left(), area.top(), area.width(), widget->height());
                area.setTop(area.top() + widget->height());
                break;
            case ControlAlign::Bottom:
                widget->setGeometry(
                    area.left(), area.bottom() + 1 - widget->height(), area.width(), widget->height());
                area.setBottom(area.bottom() - widget->height());
                break;
            case ControlAlign::Left:
                widget->setGeometry(area.left(), area.top(), widget->width(), area.height());
                area.setLeft(area.left() + widget->width());
                break;
            case ControlAlign::Right:
                widget->setGeometry(
                    area.right() + 1 - widget->width(), area.top(), widget->width(), area.height());
                area.setRight(area.right() - widget->width());
                break;
            case ControlAlign::Client:
                widget->setGeometry(area);
                break;
            case ControlAlign::None:
                break;
            }
        }
    }
    // Second pass: anchors act only on children with no alignment, so an aligned child ignores its
    // anchors.
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || !widget->property(kAnchors).isValid()
            || ControlAlign(widget->property(kAlign).toInt()) != ControlAlign::None)
            continue;
        const unsigned anchors = widget->property(kAnchors).toUInt();
        QRect rect = widget->geometry();
        const int rightGap = widget->property(kRightGap).toInt();
        const int bottomGap = widget->property(kBottomGap).toInt();
        // Example: container width 500 and gap 50 give right = 449. With the left side anchored as
        // well the control stretches, and std::max keeps right at least at left, so the width
        // never drops below 1. Without it the control moves and keeps its width.
        if (anchors & AnchorRight) {
            const int right = container->width() - rightGap - 1;
            if (anchors & AnchorLeft)
                rect.setRight(std::max(right, rect.left()));
            else
                rect.moveRight(right);
        }
        // The same rule for the bottom edge, using the recorded bottom gap and the top anchor.
        if (anchors & AnchorBottom) {
            const int bottom = container->height() - bottomGap - 1;
            if (anchors & AnchorTop)
                rect.setBottom(std::max(bottom, rect.top()));
            else
                rect.moveBottom(bottom);
        }
        widget->setGeometry(rect);
    }
}

bool ControlLayout::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on to the base implementation after arranging, so the filter never
    // consumes it.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        Arrange(static_cast<QWidget*>(watched));
    return QObject::eventFilter(watched, event);
}

} // namespace dotarix
