#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace dotarix {

// The small contracts through which the form engine treats all controls alike. The
// engine asks a widget for one with dynamic_cast and skips what a control lacks.

class INaxExtendedProperties {
public:
    virtual ~INaxExtendedProperties() = default;
    virtual QString GetDescription() const = 0;
    virtual QStringList GetExtendedProperties() const = 0;
};

class INaxReadOnly {
public:
    virtual ~INaxReadOnly() = default;
    virtual bool GetReadOnly() const = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
};

// Null (an invalid QVariant) is the empty value.
class INaxDBValue {
public:
    virtual ~INaxDBValue() = default;
    virtual QVariant GetDBValue() const = 0;
    virtual void SetDBValue(const QVariant& value) = 0;
};

class INaxRequiredField {
public:
    virtual ~INaxRequiredField() = default;
    virtual bool GetRequiredField() const = 0;
    virtual QString GetTextIfEmpty() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual QWidget* GetFieldLabel() const = 0;
};

// Controls that keep their own disabled flag instead of disabling their window, so
// their text stays readable. SetControlEnabled() dispatches to it.
class INaxEnabled {
public:
    virtual ~INaxEnabled() = default;
    virtual bool GetEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};

// Controls that paint the required and read-only look; told when the process-wide
// colours change.
class INaxLookAware {
public:
    virtual ~INaxLookAware() = default;
    virtual void UpdateLook() = 0;
};

// Value of a "NAME=value" line, the name compared without regard to case; a missing
// line reads as the empty string.
QString ExtendedProperty(const QStringList& lines, const QString& name);
void SetExtendedProperty(QStringList& lines, const QString& name, const QString& value);

// Enables or disables a control the way the library does it: controls with their own
// disabled flag keep their window enabled.
void SetControlEnabled(QWidget* control, bool enabled);
bool IsControlEnabled(const QWidget* control);

} // namespace dotarix
