#pragma once

#include "content/Validators.h"

class QLineEdit;

namespace dotarix {

// The value an on-exit check sees: for a masked edit only the characters typed into input
// positions (no literals, no blanks), trimmed; otherwise the text as it stands.
QString ValueForCheck(const QLineEdit* edit);

// Shows the failure as a warning and puts the focus back into the edit, leaving its text as
// entered. Returns result.ok so handlers can chain on it.
bool ReportOnEdit(QLineEdit* edit, const ValidationResult& result);

} // namespace dotarix
