#pragma once

#include <QMetaMethod>
#include <QString>

class QObject;

namespace dotarix {

class TDotarixForm;

// Set on a form while its definition is being read.
inline constexpr const char* kReadingDefinition = "_dotarix_reading_definition";

// Connects the notify event `event` (a definition's property name such as "OnExit") of a
// component so that raising it runs the handler in the form's event table. False when the
// component has no such event; the reader then fails as for any unknown property.
// Events that hand more than the sender over (the form's OnDataChanged and OnCloseChildForm)
// are connected straight to `handler`.
bool WireNotifyEvent(
    TDotarixForm& form, QObject* component, const QString& event, const QMetaMethod& handler);

} // namespace dotarix
