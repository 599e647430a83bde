#pragma once

#include "controls/Nax2ComboBox.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxCheckBoxGrid.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"

// The choice, lookup and grid controls as the form engine drives them.
namespace dotarix {

inline bool IsLookupComboBox(const QObject* control)
{
    return qobject_cast<const TNaxDBLookupComboBox*>(control) != nullptr;
}

inline bool IsDBGrid(const QObject* control)
{
    return qobject_cast<const TNaxCustomDBGrid*>(control) != nullptr;
}

} // namespace dotarix
