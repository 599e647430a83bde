#pragma once

#include <QColor>
#include <QString>

class QEvent;
class QWidget;

namespace dotarix {

// Paints the common look of the edit-like controls: the required background, the
// read-only text colour and the grey text of a control disabled by its own flag.
struct NaxLookState {
    bool required = false;
    bool readOnly = false;
    bool disabled = false;
    QColor color; // the control's own background; invalid means the system's
};

void ApplyNaxLook(QWidget* target, const NaxLookState& state);

// The control's own text when it does not fit (average character width times length
// against the width less the button area) and the control has no hint of its own.
QString TruncatedTextHint(const QWidget* control, const QString& text);

// Handles a tool-tip event with the truncated-text hint; true when it was shown.
bool ShowTruncatedTextHint(QWidget* control, QEvent* event, const QString& text);

} // namespace dotarix
