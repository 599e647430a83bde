#pragma once

#include <QObject>
#include <QRect>

#include <functional>

class QWidget;

namespace dotarix {

enum class ControlAlign { None, Top, Bottom, Left, Right, Client };

enum AnchorSide : unsigned { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };

// Keeps the positioned children of a container where the definition put them when the
// container changes size: aligned children fill an edge or the rest of the area,
// anchored children keep their distance to the anchored edges.
class ControlLayout : public QObject {
    Q_OBJECT
public:
    static void SetAlign(QWidget* control, ControlAlign align);
    // The distances to the right and bottom edge are taken from the container's size now.
    static void SetAnchors(QWidget* control, unsigned anchors);
    // Lays out the children of a container at once.
    static void Arrange(QWidget* container);

    static ControlAlign AlignOf(const QWidget* control);
    static bool IsAnchored(const QWidget* control);
    // Rescales the kept distances to the right and bottom edge of an anchored control.
    static void ScaleEdgeGaps(QWidget* control, const std::function<int(int)>& scale);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ControlLayout(QObject* parent)
        : QObject(parent)
    {
    }
    static void Watch(QWidget* container);
};

ControlAlign AlignFromName(const QString& name);

} // namespace dotarix
