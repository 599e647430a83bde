/*
 * Shows one column of a dataset as a pick list and keeps a separate key value that chooses the
 * row. The list source feeds a DatasetTableModel that shows only the list field, as column 0.
 * ShowKey finds the row whose key field matches keyValue_ and makes it current; it runs again
 * after every model reset and every change of key field, list field or source. A row the user
 * picks reaches SetKeyValue through its key-field value, and only a key that really differs sends
 * notifications. Read-only and disabled both disable the widget, so paintEvent sets the colours
 * itself.
 */
#include "controls/NaxDBLookupComboBox.h"

#include "controls/ChangeNotification.h"
#include "controls/ControlSettings.h"
#include "engines/dataset/Dataset.h"

#include <QApplication>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

namespace dotarix {

TNaxDBLookupComboBox::TNaxDBLookupComboBox(QWidget* parent)
    : QComboBox(parent)
    , model_(new DatasetTableModel(this))
{
    setModel(model_);
    setEditable(false);
    setMaxVisibleItems(12);
    // A reloaded or re-sorted list may put the key on another row, or drop it, so the row is
    // looked up again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { ShowKey(); });
    // The model row doubles as the dataset record row. With no active dataset or no key field the
    // pick is ignored and the key stays as it was.
    connect(this, &QComboBox::activated, this, [this](int row) {
        Dataset* dataset = model_->DataSet();
        Field* key = dataset && dataset->Active() ? dataset->FindField(keyField_) : nullptr;
        if (!key || row < 0)
            return;
        SetKeyValue(dataset->RecordValue(row, key->Index()));
    });
    UpdateLook();
}

void TNaxDBLookupComboBox::SetListSource(DataSource* source)
{
    model_->SetSource(source);
    ListChanged();
}

void TNaxDBLookupComboBox::SetKeyField(const QString& field)
{
    keyField_ = field;
    ShowKey();
}

void TNaxDBLookupComboBox::SetListField(const QString& field)
{
    listField_ = field;
    ListChanged();
}

void TNaxDBLookupComboBox::ListChanged()
{
    // With no list field the column list is empty.
    model_->SetColumns(
        listField_.isEmpty() ? QList<TNaxColumn>() : QList<TNaxColumn> { { listField_, {}, -1, {} } });
    setModelColumn(0);
    ShowKey();
}

bool TNaxDBLookupComboBox::SameKey(const QVariant& a, const QVariant& b)
{
    // Invalid and null count the same, so QVariant() and a null field value are one key. A null
    // key matches only another null.
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    bool aNumber = false;
    bool bNumber = false;
    // Numeric comparison first, so 5 and "5.0" both become 5.0 and match. If either side fails to
    // convert, "abc" and "abc" are compared as text instead.
    const double x = a.toDouble(&aNumber);
    const double y = b.toDouble(&bNumber);
    if (aNumber && bNumber)
        return x == y;
    return a.toString() == b.toString();
}

int TNaxDBLookupComboBox::RowOfKey(const QVariant& key) const
{
    Dataset* dataset = model_->DataSet();
    Field* field = dataset && dataset->Active() ? dataset->FindField(keyField_) : nullptr;
    // A null key, an inactive dataset or a missing key field gives -1, which clears the shown
    // text.
    if (!field || !key.isValid() || key.isNull())
        return -1;
    const int rows = model_->rowCount();
    // A linear scan where the first matching row wins when keys repeat.
    for (int row = 0; row < rows; ++row) {
        if (SameKey(dataset->RecordValue(row, field->Index()), key))
            return row;
    }
    return -1;
}

void TNaxDBLookupComboBox::ShowKey()
{
    showing_ = true;
    setCurrentIndex(RowOfKey(keyValue_));
    showing_ = false;
    update();
}

void TNaxDBLookupComboBox::SetKeyValue(const QVariant& key)
{
    const QVariant normal = key.isValid() && !key.isNull() ? key : QVariant();
    // Both the value and the type must match to count as unchanged. An int 5 against a double 5.0
    // passes SameKey but differs in type, so it is stored and notified. An unchanged key still
    // re-shows its row.
    if (SameKey(normal, keyValue_) && normal.typeId() == keyValue_.typeId()) {
        ShowKey();
        return;
    }
    keyValue_ = normal;
    ShowKey();
    ChangeNotification(this);
    emit KeyValueChanged();
    emit DBValueChanged();
}

QString TNaxDBLookupComboBox::Text() const
{
    // currentText alone could still hold text when no row is current.
    return currentIndex() >= 0 ? currentText() : QString();
}

bool TNaxDBLookupComboBox::IsEmpty() const
{
    if (!keyValue_.isValid() || keyValue_.isNull())
        return true;
    // Only null or an empty string counts as empty; a numeric 0 is a value.
    return keyValue_.typeId() == QMetaType::QString && keyValue_.toString().isEmpty();
}

void TNaxDBLookupComboBox::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // The widget is enabled only when it is neither read-only nor disabled; the two flags are kept
    // apart so clearing one does not undo the other.
    setEnabled(!readOnly_ && !disabled_);
    UpdateLook();
}

void TNaxDBLookupComboBox::SetEnabled(bool enabled)
{
    disabled_ = !enabled;
    setEnabled(!readOnly_ && !disabled_);
    UpdateLook();
}

void TNaxDBLookupComboBox::UpdateLook()
{
    ApplyNaxLook(this, LookState());
    update();
}

void TNaxDBLookupComboBox::showPopup()
{
    droppedDown_ = true;
    QComboBox::showPopup();
}

void TNaxDBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // ClosedUp fires only when showPopup opened the list first, and only once for repeated hides.
    const bool wasDown = droppedDown_;
    droppedDown_ = false;
    if (wasDown)
        emit ClosedUp();
}

bool TNaxDBLookupComboBox::event(QEvent* event)
{
    if (ShowTruncatedTextHint(this, event, Text()))
        return true;
    return QComboBox::event(event);
}

void TNaxDBLookupComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const ControlSettings& settings = ControlSettings::Instance();
    const QPalette system = QApplication::palette(this);
    // Background precedence: the required-field colour, then the control's own Color if valid,
    // then the system base colour.
    const QColor background = RequiredField()
        ? settings.RequiredFieldsColor()
        : (Color().isValid() ? Color() : system.color(QPalette::Active, QPalette::Base));
    QColor text = system.color(QPalette::Active, QPalette::Text);
    if (disabled_)
        text = system.color(QPalette::Disabled, QPalette::Text);
    else if (readOnly_)
        text = settings.ReadOnlyTextColor();
    // The same colours go into all three groups, so a read-only box, which is disabled, does not
    // fall back to the greyed disabled palette.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        option.palette.setColor(group, QPalette::Base, background);
        option.palette.setColor(group, QPalette::Button, background);
        option.palette.setColor(group, QPalette::Window, background);
        option.palette.setColor(group, QPalette::ButtonText, text);
        option.palette.setColor(group, QPalette::Text, text);
    }
    // The focused, closed box shows its text as selected.
    if (hasFocus() && !droppedDown_) {
        option.palette.setColor(QPalette::ButtonText, system.color(QPalette::HighlightedText));
        option.state |= QStyle::State_Selected;
    }
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (hasFocus() && !droppedDown_) {
        const QRect field
            = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // Filled after the frame and before the label, inset by one pixel, so the highlight sits
        // inside the frame and the text is drawn over it.
        painter.fillRect(field.adjusted(1, 1, -1, -1), system.color(QPalette::Highlight));
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void TNaxDBLookupComboBox::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        // Ignoring passes the event to the parent, which scrolls.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace dotarix
