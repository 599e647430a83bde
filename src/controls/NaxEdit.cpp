/*
 * Binds a line edit to a database value, with empty text standing for null. Every text change,
 * whether typed or set through SetDBValue, goes through TextChanged, which notifies and emits
 * DBValueChanged. Read-only and disabled both make the QLineEdit read-only. Disabled also drops
 * click focus and swallows every mouse event.
 */
#include "controls/NaxEdit.h"

#include "controls/ChangeNotification.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>

namespace dotarix {

TNaxCustomEdit::TNaxCustomEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    UpdateLook();
}

void TNaxCustomEdit::TextChanged()
{
    ChangeNotification(this);
    // Fires for programmatic changes too, since textChanged does.
    emit DBValueChanged();
}

void TNaxCustomEdit::ApplyReadOnly()
{
    setReadOnly(readOnly_ || disabled_);
    // Clicks must not even focus a disabled edit; the keyboard still reaches it.
    setFocusPolicy(disabled_ ? Qt::TabFocus : Qt::StrongFocus);
    UpdateLook();
}

void TNaxCustomEdit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    ApplyReadOnly();
}

void TNaxCustomEdit::SetEnabled(bool enabled)
{
    disabled_ = !enabled;
    ApplyReadOnly();
}

void TNaxCustomEdit::UpdateLook()
{
    ApplyNaxLook(this, LookState());
}

QVariant TNaxCustomEdit::GetDBValue() const
{
    // Empty text is saved as null, never as an empty string.
    return text().isEmpty() ? QVariant() : QVariant(text());
}

void TNaxCustomEdit::SetDBValue(const QVariant& value)
{
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    // The maximum length limits typing: a longer stored text is shown, and saved back, whole.
    if (!typingLimit_)
        typingLimit_ = maxLength();
    // Widened before setText, because QLineEdit cuts text longer than its maximum length.
    setMaxLength(std::max(*typingLimit_, int(text.size())));
    setText(text);
}

bool TNaxCustomEdit::IsEmpty() const
{
    return text().isEmpty();
}

bool TNaxCustomEdit::event(QEvent* event)
{
    if (ShowTruncatedTextHint(this, event, text()))
        return true;
    return QLineEdit::event(event);
}

void TNaxCustomEdit::mousePressEvent(QMouseEvent* event)
{
    if (disabled_) {
        // Accepted so the click does not reach the parent either.
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TNaxCustomEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (disabled_) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TNaxCustomEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (disabled_) {
        event->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void TNaxCustomEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (disabled_) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TNaxCustomEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // A style change can override the colours, so the look is applied again.
    if (event->type() == QEvent::StyleChange)
        UpdateLook();
}

} // namespace dotarix
