/*
 * Paints edit-like controls from a NaxLookState and the colours in ControlSettings, and offers a
 * tool-tip that shows text too long for its control. ApplyNaxLook rebuilds the palette from the
 * application palette on each call and also chooses the mouse cursor. TruncatedTextHint decides
 * whether a hint is needed, and ShowTruncatedTextHint uses it inside a widget's event handling.
 */
#include "controls/NaxLook.h"

#include "controls/ControlSettings.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolTip>
#include <QWidget>

namespace dotarix {

namespace {

// A line edit or the text area of a memo: editable, it shows the text cursor.
bool TakesText(const QWidget* target)
{
    // For a memo, the viewport is the widget under the mouse, so it is the one that receives the
    // I-beam cursor.
    if (qobject_cast<const QLineEdit*>(target))
        return true;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(target->parentWidget());
    return area && area->viewport() == target
        && (qobject_cast<const QPlainTextEdit*>(area) || qobject_cast<const QTextEdit*>(area));
}

} // namespace

void ApplyNaxLook(QWidget* target, const NaxLookState& state)
{
    if (!target)
        return;
    // Starting from the application palette, not the widget's current one, means colours from an
    // earlier call do not carry over.
    const QPalette system = QApplication::palette(target);
    QPalette palette = system;
    const ControlSettings& settings = ControlSettings::Instance();

    QColor background = state.color.isValid() ? state.color : system.color(QPalette::Active, QPalette::Base);
    // The required colour overrides the control's own colour. In the next branch, disabled wins
    // over read-only.
    if (state.required)
        background = settings.RequiredFieldsColor();
    QColor text = system.color(QPalette::Active, QPalette::Text);
    if (state.disabled)
        text = system.color(QPalette::Disabled, QPalette::Text);
    else if (state.readOnly)
        text = settings.ReadOnlyTextColor();

    // Only the Active and Inactive groups get the new text colour; the Disabled group keeps the
    // system's grey text.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::WindowText, text);
    }
    // A required control that is really disabled (a lookup) still shows the colour.
    palette.setColor(QPalette::Disabled, QPalette::Base, background);
    // The palette is set only when it differs, so repeated calls with the same state change
    // nothing.
    if (target->palette() != palette)
        target->setPalette(palette);

    if (state.readOnly || state.disabled)
        target->setCursor(Qt::ArrowCursor);
    else if (TakesText(target))
        target->setCursor(Qt::IBeamCursor);
    else
        target->unsetCursor();
}

QString TruncatedTextHint(const QWidget* control, const QString& text)
{
    // A control with its own tool-tip never gets this hint, and neither does empty text.
    if (!control || !control->toolTip().isEmpty() || text.isEmpty())
        return QString();
    const int average = control->fontMetrics().averageCharWidth();
    // The 25 pixels are kept for buttons inside the control. For example, with an average width of
    // 7 and 20 characters, the text needs 140; a width of 150 leaves 125, so the hint is returned,
    // but a width of 200 leaves 175, so it is not.
    if (text.size() * average > control->width() - 25)
        return text;
    return QString();
}

bool ShowTruncatedTextHint(QWidget* control, QEvent* event, const QString& text)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    const QString hint = TruncatedTextHint(control, text);
    if (hint.isEmpty())
        return false;
    // Placed at the control rather than at the mouse, so it covers the cut-off text.
    QToolTip::showText(control->mapToGlobal(QPoint(0, control->height())), hint, control);
    return true;
}

} // namespace dotarix
