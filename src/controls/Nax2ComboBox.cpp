#include "controls/Nax2ComboBox.h"

#include "controls/ChangeNotification.h"
#include "controls/ControlSettings.h"

#include <QAbstractItemView>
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
        int index = currentIndex();
        OnSetDBValue(this, Items(), index, value);
        setCurrentIndex(index >= 0 && index < count() ? index : -1);
        return;
    }
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    setCurrentIndex(value.isValid() && !value.isNull() ? findText(text, Qt::MatchExactly) : -1);
}

bool TNax2ComboBox::IsEmpty() const
{
    if (OnCheckIsEmpty)
        return OnCheckIsEmpty(const_cast<TNax2ComboBox*>(this), Items(), currentIndex());
    return currentIndex() < 0 || itemText(currentIndex()) == emptyValue_;
}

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
    if (!Editable()) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TNax2ComboBox::paintEvent(QPaintEvent* event)
{
    if (Editable() || isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    // Read-only: the frame and the button drawn disabled, the text in the read-only colour.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_Enabled;
    const QColor background = RequiredField() ? ControlSettings::Instance().RequiredFieldsColor()
                                              : palette().color(QPalette::Active, QPalette::Base);
    option.palette.setColor(QPalette::Disabled, QPalette::Base, background);
    option.palette.setColor(QPalette::Disabled, QPalette::Button, palette().color(QPalette::Active, QPalette::Button));
    const QColor text = palette().color(QPalette::Active, QPalette::Text);
    option.palette.setColor(QPalette::Disabled, QPalette::ButtonText, text);
    option.palette.setColor(QPalette::Disabled, QPalette::Text, text);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace dotarix
