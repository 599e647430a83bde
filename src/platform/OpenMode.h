#pragma once

#include <QtGlobal>

namespace dotarix {

// The mode a form or dialog is opened in (TNaxForm::FormMode): a new record, an existing
// record to edit, or one only to look at. None until the form is given a key.
enum class OpenMode : quint8 {
    None = 0,
    New = 1,
    Edit = 2,
    View = 3,
};

} // namespace dotarix
