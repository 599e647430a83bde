#pragma once

#include "controls/NaxControlMembers.h"

#include <QFrame>

class QToolButton;

namespace dotarix {

class TNaxMaskEdit;

// An edit with a drop-down button and a drop-down panel, drawn as one control. The
// panel is a pop-up: a click elsewhere closes it without accepting.
class TNax2AbstractComboBox : public QFrame, public NaxFieldMembers {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(bool RequiredField READ RequiredField WRITE SetRequiredField)
    Q_PROPERTY(QString TextIfEmpty READ TextIfEmpty WRITE SetTextIfEmpty)
    Q_PROPERTY(QWidget* FieldLabel READ FieldLabel WRITE SetFieldLabel)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Enabled READ GetEnabled WRITE SetEnabled)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TNax2DropDownAlign DropDownAlign READ DropDownAlign WRITE SetDropDownAlign)

public:
    enum TNax2DropDownAlign { tdaLeft, tdaRight, tdaCenter };
    Q_ENUM(TNax2DropDownAlign)

    explicit TNax2AbstractComboBox(QWidget* parent = nullptr);

    TNax2DropDownAlign DropDownAlign() const { return dropDownAlign_; }
    void SetDropDownAlign(TNax2DropDownAlign align) { dropDownAlign_ = align; }

    void SetReadOnly(bool readOnly) override;
    void SetEnabled(bool enabled) override;
    void UpdateLook() override;

    bool DroppedDown() const { return droppedDown_; }
    void DropDown();
    void CloseUp(bool accept);

    TNaxMaskEdit* Edit() const { return edit_; }
    QToolButton* Button() const { return button_; }
    QWidget* Popup() const { return popup_; }

signals:
    // The panel closed, accepted or not.
    void ClosedUp();

protected:
    // Builds the inner edit and the panel content; called by the derived constructor.
    void Initialise(TNaxMaskEdit* edit, QWidget* dropDownContent);
    // The panel is about to open / closes accepting its value.
    virtual void BeforeDropDown() { }
    virtual void AcceptDropDown() { }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FitHeight();
    void PlacePopup();

    TNaxMaskEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    QFrame* popup_ = nullptr;
    QWidget* content_ = nullptr;
    TNax2DropDownAlign dropDownAlign_ = tdaLeft;
    bool droppedDown_ = false;
};

} // namespace dotarix
