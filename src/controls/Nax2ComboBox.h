/*
 * Declares a combo box field whose Style switches between typed text and a fixed list, whose value
 * can be read, written and tested through replaceable handlers, and whose DBValue is the user
 * property that widget mappers bind to.
 */
#pragma once

#include "controls/NaxControlMembers.h"
#include "controls/NaxNumEdit.h"

#include <QComboBox>

namespace dotarix {

// List combo box with value events. Read-only or disabled, it ignores the mouse and the
// keyboard and keeps its text readable.
class TNax2ComboBox : public QComboBox, public NaxFieldMembers {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(bool RequiredField READ RequiredField WRITE SetRequiredField)
    Q_PROPERTY(QString TextIfEmpty READ TextIfEmpty WRITE SetTextIfEmpty)
    Q_PROPERTY(QWidget* FieldLabel READ FieldLabel WRITE SetFieldLabel)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE setCurrentIndex)
    Q_PROPERTY(QString Text READ currentText WRITE SetText)
    Q_PROPERTY(TComboStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(QString EmptyValue READ EmptyValue WRITE SetEmptyValue)
    Q_PROPERTY(int WidthDrop READ WidthDrop WRITE SetWidthDrop)
    Q_PROPERTY(
        dotarix::TNaxNumEdit::TNaxErrorMessages ErrorMessages READ ErrorMessages WRITE SetErrorMessages)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)

public:
    // csDropDown is an editable box with a line edit; csDropDownList only picks from the list.
    // Style reads this back from isEditable and keeps no state of its own.
    enum TComboStyle { csDropDown, csDropDownList };
    Q_ENUM(TComboStyle)

    explicit TNax2ComboBox(QWidget* parent = nullptr);

    QStringList Items() const;
    void SetItems(const QStringList& items);
    void SetText(const QString& text);
    TComboStyle Style() const { return isEditable() ? csDropDown : csDropDownList; }
    void SetStyle(TComboStyle style);
    // Item text that counts as no value: choosing it makes IsEmpty true and GetDBValue null.
    QString EmptyValue() const { return emptyValue_; }
    void SetEmptyValue(const QString& value) { emptyValue_ = value; }
    int WidthDrop() const { return widthDrop_; }
    // Pop-up width in pixels; zero or less, as with the default -1, leaves the width to Qt.
    void SetWidthDrop(int width) { widthDrop_ = width; }
    TNaxNumEdit::TNaxErrorMessages ErrorMessages() const { return errorMessages_; }
    void SetErrorMessages(TNaxNumEdit::TNaxErrorMessages mode) { errorMessages_ = mode; }

    void SetReadOnly(bool readOnly) override;
    void SetEnabled(bool enabled) override;
    void UpdateLook() override;

    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;
    bool IsEmpty() const override;

    void showPopup() override;

    // When set, replaces the IsEmpty test; it gets the item texts and the current index, which is
    // -1 for none.
    std::function<bool(TNax2ComboBox* sender, const QStringList& items, int itemIndex)> OnCheckIsEmpty;
    // When set, gives GetDBValue's result outright, even when the choice is empty.
    std::function<QVariant(TNax2ComboBox* sender, const QStringList& items, int itemIndex)> OnGetDBValue;
    // When set, SetDBValue passes it the current index by reference to change; an index left
    // outside the list becomes -1.
    std::function<void(
        TNax2ComboBox* sender, const QStringList& items, int& itemIndex, const QVariant& value)>
        OnSetDBValue;

signals:
    // Emitted after the change notification, on each new chosen index and on typed text that
    // differs from the chosen item.
    void DBValueChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Changed();
    void ApplyEditState();

    QString emptyValue_;
    int widthDrop_ = -1;
    TNaxNumEdit::TNaxErrorMessages errorMessages_ = TNaxNumEdit::emExceptions;
};

} // namespace dotarix
