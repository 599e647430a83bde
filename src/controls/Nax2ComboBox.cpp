/*
 * Wraps QComboBox as a data field: each change of the chosen item, and each typed text that
 * differs from it, runs the change notification and emits DBValueChanged. GetDBValue, SetDBValue
 * and IsEmpty work on the chosen item's text unless the On handlers replace them. When Editable()
 * is false, mouse, key and wheel input is swallowed on the box and on its line edit, no list pops
 * up, and paintEvent draws the face itself so the chosen colours stay visible.
 */
#include "controls/Nax2ComboBox.h"

#include "controls/ChangeNotification.h"
#include "controls/ControlSettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace dotarix {

TNax2ComboBox::TNax2ComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    // Typed text that still equals the chosen item's text is not reported, since the index change
    // that set it was already reported.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (isEditable() && currentText() != itemText(currentIndex()))
            Changed();
    });
    UpdateLook();
}

void TNax2ComboBox::Changed()
{
    ChangeNotification(this);
    emit DBValueChanged();
}

QStringList TNax2ComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

// Replacing the list leaves nothing chosen; an editable box keeps the text that was typed before.
void TNax2ComboBox::SetItems(const QStringList& items)
{
    const QString current = currentText();
    clear();
    addItems(items);
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(current);
}

void TNax2ComboBox::SetText(const QString& text)
{
    // Without an exact match, a list-style box is cleared to index -1, while an editable one shows
    // the text as typed.
    const int index = findText(text, Qt::MatchExactly);
    if (index >= 0 || !isEditable())
        setCurrentIndex(index);
    else
        setEditText(text);
}

void TNax2ComboBox::SetStyle(TComboStyle style)
{
    setEditable(style == csDropDown);
    if (QLineEdit* edit = lineEdit())
        edit->installEventFilter(this);
    ApplyEditState();
    UpdateLook();
}

void TNax2ComboBox::ApplyEditState()
{
    if (QLineEdit* edit = lineEdit())
        edit->setReadOnly(!Editable());
}

void TNax2ComboBox::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    ApplyEditState();
    UpdateLook();
}

void TNax2ComboBox::SetEnabled(bool enabled)
{
    disabled_ = !enabled;
    ApplyEditState();
    UpdateLook();
}

void TNax2ComboBox::UpdateLook()
{
    ApplyNaxLook(this, LookState());
    if (QLineEdit* edit = lineEdit())
        ApplyNaxLook(edit, LookState());
    update();
}

// Null when nothing is chosen or the empty value is chosen; with EmptyValue "(none)", choosing
// that item reads as null.
QVariant TNax2ComboBox::GetDBValue() const
{
    if (OnGetDBValue)
        return OnGetDBValue(const_cast<TNax2ComboBox*>(this), Items(), currentIndex());
    if (IsEmpty())
        return QVariant();
    return itemText(currentIndex());
}

void TNax2ComboBox::SetDBValue(const QVariant& value)
{
    if (OnSetDBValue) {
        // The handler may move the index it gets by reference; an index outside the list ends as
        // -1.
        int index = currentIndex();
        OnSetDBValue(this, Items(), index, value);
        setCurrentIndex(index >= 0 && index < count() ? index : -1);
        return;
    }
    // Without a handler, a null value or a text that matches no item exactly leaves nothing
    // chosen, since findText gives -1.
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    setCurrentIndex(value.isValid() && !value.isNull() ? findText(text, Qt::MatchExactly) : -1);
}

bool TNax2ComboBox::IsEmpty() const
{
    if (OnCheckIsEmpty)
        return OnCheckIsEmpty(const_cast<TNax2ComboBox*>(this), Items(), currentIndex());
    return currentIndex() < 0 || itemText(currentIndex()) == emptyValue_;
}

// No list opens unless Editable() is true; a positive WidthDrop then sets the width of the pop-up
// window and keeps Qt's height.
void TNax2ComboBox::showPopup()
{
    if (!Editable())
        return;
    QComboBox::showPopup();
    if (widthDrop_ > 0) {
        QWidget* popup = view()->window();
        popup->resize(widthDrop_, popup->height());
    }
}

bool TNax2ComboBox::event(QEvent* event)
{
    if (ShowTruncatedTextHint(this, event, currentText()))
        return true;
    return QComboBox::event(event);
}

bool TNax2ComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Tab and Backtab still pass so focus can leave the box; other keys, clicks and wheel turns on
    // the line edit are dropped.
    if (watched == lineEdit() && !Editable()) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                break;
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            return true;
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void TNax2ComboBox::mousePressEvent(QMouseEvent* event)
{
    if (!Editable()) {
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void TNax2ComboBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (!Editable()) {
        event->accept();
        return;
    }
    QComboBox::mouseReleaseEvent(event);
}

void TNax2ComboBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!Editable()) {
        event->accept();
        return;
    }
    QComboBox::mouseDoubleClickEvent(event);
}

void TNax2ComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!Editable()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TNax2ComboBox::wheelEvent(QWheelEvent* event)
{
    // Without the focus the wheel scrolls the page instead of changing the choice.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    if (!Editable()) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TNax2ComboBox::paintEvent(QPaintEvent* event)
{
    // Only an editable box that may be edited uses Qt's own painting.
    if (isEditable() && Editable()) {
        QComboBox::paintEvent(event);
        return;
    }
    // Drawn here so the required colour and the read-only text reach the button-like
    // face; read-only or disabled, the frame and the button are drawn disabled.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const ControlSettings& settings = ControlSettings::Instance();
    const QPalette system = QApplication::palette(this);
    // The required-field colour wins over Color, which wins over the system button colour; the
    // text turns grey when disabled and takes the read-only colour when read-only.
    QColor face = Color().isValid() ? Color() : system.color(QPalette::Active, QPalette::Button);
    if (RequiredField())
        face = settings.RequiredFieldsColor();
    QColor text = system.color(QPalette::Active, QPalette::ButtonText);
    if (disabled_)
        text = system.color(QPalette::Disabled, QPalette::ButtonText);
    else if (readOnly_)
        text = settings.ReadOnlyTextColor();
    // With the enabled state cleared, the style draws the frame and arrow as disabled, so the
    // colours are written into all three groups to take effect anyway.
    if (!Editable())
        option.state &= ~QStyle::State_Enabled;
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        option.palette.setColor(group, QPalette::Button, face);
        option.palette.setColor(group, QPalette::Base, face);
        option.palette.setColor(group, QPalette::ButtonText, text);
        option.palette.setColor(group, QPalette::Text, text);
    }
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (RequiredField() || Color().isValid()) {
        // Styles draw the face of a list combo box as a button; the colour goes on its text area.
        const QRect field
            = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // Widened by a pixel on each side; the label is then drawn over it.
        painter.fillRect(field.adjusted(-1, 0, 1, 0), face);
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace dotarix
