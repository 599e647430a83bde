#pragma once

class QWidget;

namespace dotarix {

class TDotarixForm;

// The binding of one control to a document field, declared by its extended properties
// (DATASET, FIELD, TEXTFIELD, STATIC_ID_FIELD/STATIC_ID_VALUE, FIELD_TYPE, ONLY_LOAD,
// ONLY_SAVE). Controls without the extended-properties or value contract are skipped.

// Field -> control. Never throws: a failure is appended to the form's load error log.
void LoadControl(TDotarixForm& form, QWidget* control);
// Control -> field. A failure cancels the unposted row and reaches the caller.
void SaveControl(QWidget* control);
// The parts an address chooser wrote into an address control (FIELD_TYPE=ADDRESS) are
// shown at once by the form's other controls of the same row (region, district, post
// code); the row itself is written by the next SaveData, as for every control.
void ShowAddressParts(TDotarixForm& form, QWidget* addressControl);

} // namespace dotarix
