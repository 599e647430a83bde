#pragma once

class QWidget;

namespace dotarix {

class TDotarixForm;

// Attaches its list to a lookup combo box (STATICDATA, STATICCOLUMN, STATICID,
// STATICDATAFROMDOTARIXDATA, STATICDATACOPY, STATICDATAFILTER, SELECT_FIRST_VALUE) or its
// document table to a grid (DATASET). The data sources and copies belong to the form.
void AttachLookup(TDotarixForm& form, QWidget* control);

} // namespace dotarix
