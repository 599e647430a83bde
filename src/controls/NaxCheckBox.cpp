/*
 * Implements a tri-state check box that paints itself instead of using a native style. Every state
 * change goes through SetState, which acts only when the state differs: it repaints, calls
 * OnCheckChange, sends the change notification, then emits StateChanged and DBValueChanged. A left
 * click, Space/Return/Enter and the caption's mnemonic shortcut all call Toggle, which takes the
 * next state from NaxCheck::NextState; read-only or disabled blocks all three. The DB value maps
 * each state to a string from ControlSettings, unless OnGetDBValue or OnSetDBValue replaces that
 * mapping. Hover tracking in enterEvent and leaveEvent switches the caption to the hot-track font
 * and color.
 */
#include "controls/NaxCheckBox.h"

#include "controls/ChangeNotification.h"
#include "controls/ControlSettings.h"

#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace dotarix {

namespace {
// Side of the drawn box in pixels. BoxRect centres a square of this size vertically, and sizeHint
// keeps the height at least this plus 4.
constexpr int BoxSize = 16;
}

TNaxCheckBox::TNaxCheckBox(QWidget* parent)
    : QWidget(parent)
{
    // StrongFocus lets both Tab and a click focus the widget, so keyPressEvent receives Space and
    // Return.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true);
    // showHandCursor_ starts true, so the hand cursor is applied at construction rather than
    // waiting for a setter.
    UpdateCursor();
}

TNaxCheckBox::TNaxCheckBox(const QString& caption, QWidget* parent)
    : TNaxCheckBox(parent)
{
    // Goes through SetCaption rather than assigning caption_, so the mnemonic shortcut is built
    // and the size hint refreshed.
    SetCaption(caption);
}

void TNaxCheckBox::SetState(TNaxCheckState state)
{
    // Setting the current state again does nothing: no repaint, no callback, no notification and
    // no signal. For example, SetChecked(false) on an unchecked box is silent.
    if (state == state_)
        return;
    state_ = state;
    update();
    // The order is fixed: the OnCheckChange hook, then ChangeNotification, then StateChanged, then
    // DBValueChanged. Each fires for states set by code as well as by the user.
    if (OnCheckChange)
        OnCheckChange(this);
    ChangeNotification(this);
    emit StateChanged(state_);
    emit DBValueChanged();
}

void TNaxCheckBox::SetReadOnly(bool readOnly)
{
    // Read-only only matters to the input handlers and the shortcut lambda, which test readOnly_
    // when they run. The repaint just refreshes the display.
    readOnly_ = readOnly;
    update();
}

void TNaxCheckBox::SetCaption(const QString& caption)
{
    caption_ = caption;
    // The '&' marker in the caption defines the accelerator, so the shortcut is rebuilt on every
    // caption change. updateGeometry is called because sizeHint measures the caption.
    UpdateShortcut();
    updateGeometry();
    update();
}

void TNaxCheckBox::SetTextAdjust(TNaxAdjust adjust)
{
    textAdjust_ = adjust;
    update();
}

void TNaxCheckBox::SetAlignment(TNaxCheckBoxAlignment alignment)
{
    alignment_ = alignment;
    update();
}

void TNaxCheckBox::SetStateChecked(TImageType image)
{
    imageChecked_ = image;
    update();
}

void TNaxCheckBox::SetStateUnChecked(TImageType image)
{
    imageUnchecked_ = image;
    update();
}

void TNaxCheckBox::SetStateGrayed(TImageType image)
{
    imageGrayed_ = image;
    update();
}

void TNaxCheckBox::SetStyle(TMargine style)
{
    style_ = style;
    update();
}

void TNaxCheckBox::SetColorSipleMargine(const QColor& color)
{
    colorSimpleMargin_ = color;
    update();
}

void TNaxCheckBox::SetColor(const QColor& color)
{
    color_ = color;
    update();
}

void TNaxCheckBox::SetFlat(bool flat)
{
    flat_ = flat;
    update();
}

void TNaxCheckBox::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

void TNaxCheckBox::SetShowFocused(bool value)
{
    showFocused_ = value;
    update();
}

void TNaxCheckBox::SetShowHandCursor(bool value)
{
    showHandCursor_ = value;
    UpdateCursor();
}

void TNaxCheckBox::UpdateCursor()
{
    // The hand cursor is shown only while enabled. changeEvent calls this again on EnabledChange,
    // so enabling or disabling the widget updates it.
    if (showHandCursor_ && isEnabled())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TNaxCheckBox::UpdateShortcut()
{
    // The previous shortcut is deleted first so a caption change never leaves two accelerators
    // active. Deleting a null pointer does nothing on the first call.
    delete shortcut_;
    shortcut_ = nullptr;
    // QKeySequence::mnemonic returns Alt plus the letter after '&', so "&Save" gives Alt+S. A
    // caption without a marker gives an empty sequence, and no shortcut is created.
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption_);
    if (mnemonic.isEmpty())
        return;
    shortcut_ = new QShortcut(mnemonic, this);
    connect(shortcut_, &QShortcut::activated, this, [this] {
        // Read-only and enabled are tested when the shortcut fires, not when it is created, so
        // later changes take effect without rebuilding it.
        if (readOnly_ || !isEnabled())
            return;
        setFocus(Qt::ShortcutFocusReason);
        Toggle();
    });
}

QVariant TNaxCheckBox::GetDBValue() const
{
    // A set hook replaces the settings mapping entirely. The const_cast is needed because the hook
    // takes a non-const pointer.
    if (OnGetDBValue)
        return OnGetDBValue(const_cast<TNaxCheckBox*>(this), state_);
    const CheckBoxValues& values = ControlSettings::Instance().CheckBoxes();
    switch (state_) {
    case NaxCheck::cbChecked:
        return values.checked;
    case NaxCheck::cbGrayed:
        return values.grayed;
    case NaxCheck::cbUnchecked:
        break;
    }
    // The unchecked case breaks out of the switch and shares this return with any value the switch
    // does not list.
    return values.unchecked;
}

void TNaxCheckBox::SetDBValue(const QVariant& value)
{
    if (OnSetDBValue) {
        SetState(OnSetDBValue(this, value));
        return;
    }
    const CheckBoxValues& values = ControlSettings::Instance().CheckBoxes();
    // A null or invalid variant becomes an empty string and, with the checks below, always ends
    // unchecked. Grayed is compared before checked, so if both settings hold the same text, grayed
    // wins.
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    if (!value.isNull() && value.isValid() && text == values.grayed)
        SetState(NaxCheck::cbGrayed);
    else if (!value.isNull() && value.isValid() && text == values.checked)
        SetState(NaxCheck::cbChecked);
    else
        SetState(NaxCheck::cbUnchecked);
}

void TNaxCheckBox::Toggle()
{
    // allowGrayed_ tells NextState whether grayed is part of the cycle.
    SetState(NaxCheck::NextState(state_, allowGrayed_));
}

QRect TNaxCheckBox::BoxRect() const
{
    // The box is centred vertically; for example, a height of 24 gives top = (24 - 16) / 2 = 4.
    const int top = (height() - BoxSize) / 2;
    // tcbaRightJustify puts the box 2 px from the left edge, with the text to its right. Otherwise
    // the box sits 2 px from the right edge; for example, a width of 100 gives left = 82.
    const int left = alignment_ == tcbaRightJustify ? 2 : width() - 18;
    return QRect(left, top, BoxSize, BoxSize);
}

QRect TNaxCheckBox::TextRect() const
{
    QRect area = rect();
    // 22 px are reserved on the box side: a 2 px margin, the 16 px box and a 4 px gap. The text
    // takes the rest of the widget.
    if (alignment_ == tcbaRightJustify)
        area.setLeft(area.left() + 22);
    else
        area.setRight(area.right() - 22);
    return area;
}

QSize TNaxCheckBox::sizeHint() const
{
    const QFontMetrics metrics(font());
    // '&' is removed before measuring because it is drawn as an underline, not as a character. A
    // 50 px caption gives a width of 50 + 22 + 6 = 78.
    const int textWidth = metrics.horizontalAdvance(QString(caption_).remove(QLatin1Char('&')));
    return QSize(textWidth + 22 + 6, std::max(metrics.height() + 4, BoxSize + 4));
}

void TNaxCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    // An opaque box fills with color_, or the palette's Window color when color_ is invalid. A
    // transparent box fills only when color_ is valid; otherwise the parent shows through.
    if (!transparent_)
        painter.fillRect(rect(), color_.isValid() ? color_ : pal.color(QPalette::Window));
    else if (color_.isValid())
        painter.fillRect(rect(), color_);

    switch (style_) {
    case bmNone:
        break;
    case bmLowered:
        qDrawShadePanel(&painter, rect(), pal, true, 1);
        break;
    case bmRaised:
        qDrawShadePanel(&painter, rect(), pal, false, 1);
        break;
    case bmSimple:
        painter.setPen(colorSimpleMargin_);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        break;
    }

    // Each state has its own image property; unchecked is the starting default.
    TImageType image = imageUnchecked_;
    if (state_ == NaxCheck::cbChecked)
        image = imageChecked_;
    else if (state_ == NaxCheck::cbGrayed)
        image = imageGrayed_;
    // The enabled flag lets PaintBox draw the disabled look.
    NaxCheck::PaintBox(painter, BoxRect(), image, flat_, isEnabled());

    // Hot-track styling applies only while hovering over an enabled widget with HotTrack on.
    const bool hot = hotTrack_ && hovered_ && isEnabled();
    painter.setFont(hot ? hotTrackFont_ : font());
    QColor textColor
        = isEnabled() ? pal.color(QPalette::WindowText) : pal.color(QPalette::Disabled, QPalette::WindowText);
    if (hot)
        textColor = hotTrackColor_;
    painter.setPen(textColor);

    // TextShowMnemonic underlines the letter after '&' instead of printing the '&'.
    int flags = Qt::TextShowMnemonic;
    switch (textAdjust_) {
    case taWordBreakLeft:
        flags |= Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter;
        break;
    case taWordBreakRight:
        flags |= Qt::TextWordWrap | Qt::AlignRight | Qt::AlignVCenter;
        break;
    case taWordBreakCenter:
        flags |= Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter;
        break;
    case taTopLeft:
        flags |= Qt::AlignTop | Qt::AlignLeft;
        break;
    case taTopCenter:
        flags |= Qt::AlignTop | Qt::AlignHCenter;
        break;
    case taTopRight:
        flags |= Qt::AlignTop | Qt::AlignRight;
        break;
    case taCenterLeft:
        flags |= Qt::AlignVCenter | Qt::AlignLeft;
        break;
    case taCenter:
        flags |= Qt::AlignCenter;
        break;
    case taCenterRight:
        flags |= Qt::AlignVCenter | Qt::AlignRight;
        break;
    case taBottomLeft:
        flags |= Qt::AlignBottom | Qt::AlignLeft;
        break;
    case taBottomCenter:
        flags |= Qt::AlignBottom | Qt::AlignHCenter;
        break;
    case taBottomRight:
        flags |= Qt::AlignBottom | Qt::AlignRight;
        break;
    }
    const QRect textArea = TextRect();
    painter.drawText(textArea, flags, caption_);

    // The focus frame is drawn only around a non-empty caption. Its rectangle is the text's bounds
    // widened by 2 px on each side, then clipped to the text area inset by 1 px.
    if (showFocused_ && hasFocus() && !caption_.isEmpty()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        const QRect bounds = painter.boundingRect(textArea, flags, caption_);
        option.rect = bounds.adjusted(-2, 0, 2, 0).intersected(textArea.adjusted(1, 1, -1, -1));
        option.backgroundColor = pal.color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TNaxCheckBox::mousePressEvent(QMouseEvent* event)
{
    // The event is accepted even when nothing toggles, so clicks on a read-only or disabled box
    // are not passed to the parent.
    if (event->button() == Qt::LeftButton && !readOnly_ && isEnabled()) {
        setFocus(Qt::MouseFocusReason);
        Toggle();
    }
    event->accept();
}

void TNaxCheckBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // These keys are accepted even when read-only, so they are not passed on to the parent widget.
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!readOnly_ && isEnabled())
            Toggle();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TNaxCheckBox::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // Entering while disabled does not set hovered_, so the matching leaveEvent then does nothing.
    if (!isEnabled())
        return;
    hovered_ = true;
    if (OnMouseEnter)
        OnMouseEnter(this);
    if (hotTrack_)
        update();
}

void TNaxCheckBox::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Only an enter that was recorded produces the exit callback and the repaint.
    if (!hovered_)
        return;
    hovered_ = false;
    if (OnMouseExit)
        OnMouseExit(this);
    if (hotTrack_)
        update();
}

void TNaxCheckBox::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both the cursor and the disabled text and box colors depend on the enabled state.
    if (event->type() == QEvent::EnabledChange) {
        UpdateCursor();
        update();
    }
}

} // namespace dotarix
