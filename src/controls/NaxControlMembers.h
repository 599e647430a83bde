#pragma once

#include "controls/NaxContracts.h"
#include "controls/NaxLook.h"

#include <QPointer>
#include <QWidget>

namespace dotarix {

// Description and extended properties, shared by every control of the library.
class NaxCommonMembers : public INaxExtendedProperties {
public:
    QString Description() const { return description_; }
    void SetDescription(const QString& value) { description_ = value; }
    QStringList ExtendedProperties() const { return extendedProperties_; }
    void SetExtendedProperties(const QStringList& lines) { extendedProperties_ = lines; }

    QString GetDescription() const override { return description_; }
    QStringList GetExtendedProperties() const override { return extendedProperties_; }

private:
    QString description_;
    QStringList extendedProperties_;
};

// The members of a control the form engine reads, writes and checks: required state,
// read-only state, its own disabled flag and the look that follows from them.
class NaxFieldMembers : public NaxCommonMembers,
                        public INaxReadOnly,
                        public INaxDBValue,
                        public INaxRequiredField,
                        public INaxEnabled,
                        public INaxLookAware {
public:
    bool RequiredField() const { return required_; }
    void SetRequiredField(bool required)
    {
        required_ = required;
        UpdateLook();
    }
    QString TextIfEmpty() const { return textIfEmpty_; }
    void SetTextIfEmpty(const QString& text) { textIfEmpty_ = text; }
    QWidget* FieldLabel() const { return fieldLabel_; }
    void SetFieldLabel(QWidget* label) { fieldLabel_ = label; }
    bool ReadOnly() const { return readOnly_; }
    // The control's own background; invalid means the system's.
    QColor Color() const { return color_; }
    void SetColor(const QColor& color)
    {
        color_ = color;
        UpdateLook();
    }

    bool GetRequiredField() const override { return required_; }
    QString GetTextIfEmpty() const override { return textIfEmpty_; }
    QWidget* GetFieldLabel() const override { return fieldLabel_; }
    bool GetReadOnly() const override { return readOnly_; }
    bool GetEnabled() const override { return !disabled_; }

protected:
    NaxLookState LookState() const { return { required_, readOnly_, disabled_, color_ }; }
    // Whether the user may change the value now.
    bool Editable() const { return !readOnly_ && !disabled_; }

    bool readOnly_ = false;
    bool disabled_ = false;

private:
    bool required_ = false;
    QString textIfEmpty_;
    QPointer<QWidget> fieldLabel_;
    QColor color_;
};

} // namespace dotarix
