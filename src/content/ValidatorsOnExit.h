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

// Leaving one part of a domestic account number (prefix or number): only its digits stay,
// zero-padded to the part's width (6 or 10); once both parts are filled the account is
// checked. False when it was reported invalid.
bool LeaveAccountPart(QLineEdit* part, QLineEdit* prefix, QLineEdit* number);
// Leaving an IBAN edit: a filled-in IBAN is checked, blanks inside it ignored.
bool LeaveIban(QLineEdit* edit);

} // namespace dotarix
