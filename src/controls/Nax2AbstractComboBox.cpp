/*
 * Assembles an edit, a drop-down arrow button and a pop-up frame into one control; a derived class
 * passes in its own edit and panel content through Initialise. DropDown calls BeforeDropDown,
 * places and shows the panel and moves focus into it. CloseUp hides it, calls AcceptDropDown only
 * when accepting, returns focus to the edit and emits ClosedUp. droppedDown_ is the shared open
 * flag, and the event filter clears it when the pop-up hides on its own.
 */
#include "controls/Nax2AbstractComboBox.h"

#include "controls/NaxMaskEdit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace dotarix {

TNax2AbstractComboBox::TNax2AbstractComboBox(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
}

// Must run once, from the derived constructor; it reparents the edit into this frame and hands
// keyboard focus to it through the focus proxy.
void TNax2AbstractComboBox::Initialise(TNaxMaskEdit* edit, QWidget* dropDownContent)
{
    edit_ = edit;
    edit_->setParent(this);
    edit_->setFrame(false);
    setFocusProxy(edit_);

    button_ = new QToolButton(this);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setAutoRaise(false);
    // A click while the panel is open cancels it; a click while it is closed opens it only when
    // Editable() is true.
    connect(button_, &QToolButton::clicked, this, [this] {
        if (droppedDown_)
            CloseUp(false);
        else if (Editable())
            DropDown();
    });

    popup_ = new QFrame(this, Qt::Popup);
    popup_->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The press that closes the panel over the button must not open it again.
    popup_->setAttribute(Qt::WA_NoMouseReplay);
    popup_->installEventFilter(this);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(1, 1, 1, 1);
    content_ = dropDownContent;
    layout->addWidget(content_);

    FitHeight();
    UpdateLook();
}

void TNax2AbstractComboBox::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    if (edit_)
        edit_->SetReadOnly(readOnly);
    UpdateLook();
}

void TNax2AbstractComboBox::SetEnabled(bool enabled)
{
    disabled_ = !enabled;
    if (edit_)
        edit_->SetEnabled(enabled);
    if (button_)
        button_->setEnabled(enabled);
    if (!enabled && droppedDown_)
        CloseUp(false);
    UpdateLook();
}

void TNax2AbstractComboBox::UpdateLook()
{
    ApplyNaxLook(this, LookState());
    if (edit_) {
        edit_->SetRequiredField(RequiredField());
        edit_->SetColor(Color());
    }
}

void TNax2AbstractComboBox::FitHeight()
{
    // The height follows the font whatever height the definition gives.
    const int height = fontMetrics().height() + 2 * frameWidth() + 4;
    // For example, a 16-pixel font with a 2-pixel frame gives 16 + 4 + 4 = 24 pixels.
    setFixedHeight(height);
}

void TNax2AbstractComboBox::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    if (!edit_)
        return;
    const QRect inner = contentsRect();
    const int buttonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    button_->setGeometry(inner.right() - buttonWidth + 1, inner.top(), buttonWidth, inner.height());
    edit_->setGeometry(inner.left(), inner.top(), inner.width() - buttonWidth, inner.height());
}

void TNax2AbstractComboBox::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange && edit_) {
        edit_->setFont(font());
        FitHeight();
    }
}

bool TNax2AbstractComboBox::event(QEvent* event)
{
    if (edit_ && ShowTruncatedTextHint(this, event, edit_->text()))
        return true;
    return QFrame::event(event);
}

// Puts the panel below the control, aligned by DropDownAlign, and flips it above when it would
// pass the screen's bottom: control at global y 700 and 24 high, panel 300 high, bottom edge 899,
// so 724 + 300 > 900 and the panel goes to y 400.
void TNax2AbstractComboBox::PlacePopup()
{
    popup_->adjustSize();
    const QSize size = popup_->sizeHint();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    int x = topLeft.x();
    if (dropDownAlign_ == tdaRight)
        x = topLeft.x() + width() - size.width();
    else if (dropDownAlign_ == tdaCenter)
        x = topLeft.x() + (width() - size.width()) / 2;
    int y = topLeft.y() + height();
    if (QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        if (y + size.height() > available.bottom() + 1)
            y = topLeft.y() - size.height();
        // The upper bound is kept at least at the left edge, so a panel wider than the screen
        // starts at its left edge instead of leaving clamp with an inverted range.
        x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - size.width()));
        y = std::max(y, available.top());
    }
    popup_->setGeometry(QRect(QPoint(x, y), size));
}

void TNax2AbstractComboBox::DropDown()
{
    // Calls while the panel is open, while the control is disabled, or before Initialise do
    // nothing.
    if (droppedDown_ || !popup_ || disabled_)
        return;
    BeforeDropDown();
    PlacePopup();
    droppedDown_ = true;
    popup_->show();
    content_->setFocus(Qt::PopupFocusReason);
}

void TNax2AbstractComboBox::CloseUp(bool accept)
{
    if (!droppedDown_)
        return;
    droppedDown_ = false;
    popup_->hide();
    if (accept)
        AcceptDropDown();
    if (edit_)
        edit_->setFocus(Qt::PopupFocusReason);
    emit ClosedUp();
}

// CloseUp on a panel closed this way then returns early, so AcceptDropDown is never called for it.
bool TNax2AbstractComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Closed from outside (a click elsewhere, the focus gone): nothing is accepted.
    if (watched == popup_ && event->type() == QEvent::Hide)
        droppedDown_ = false;
    return QFrame::eventFilter(watched, event);
}

} // namespace dotarix
