#pragma once

#include <QString>

class QWidget;

namespace dotarix {

class TNaxForm;

// The first visible required control that is empty, in visual order (pages of a page
// control in page order, other children by top then left), or none.
QWidget* FindMissingRequiredControl(TNaxForm& form);

// Reports the first missing required control with a warning, brings it into view and
// focuses it; true when there is none.
bool CheckRequiredFields(TNaxForm& form);

// The message for a missing required control.
QString MissingRequiredMessage(QWidget* control);

} // namespace dotarix
