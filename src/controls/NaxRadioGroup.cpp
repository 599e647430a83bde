/*
 * Links the radio group's selection to a database value. A change calls OnClick, then the change
 * notification, then the base handler, and last emits DBValueChanged. No selection maps to null
 * and back.
 */
#include "controls/NaxRadioGroup.h"

#include "controls/ChangeNotification.h"

namespace dotarix {

TNaxRadioGroup::TNaxRadioGroup(QWidget* parent)
    : TRadioGroup(parent)
{
}

void TNaxRadioGroup::Changed()
{
    if (OnClick)
        OnClick(this);
    ChangeNotification(this);
    TRadioGroup::Changed();
    emit DBValueChanged();
}

QVariant TNaxRadioGroup::GetDBValue() const
{
    return ItemIndex() < 0 ? QVariant() : QVariant(ItemIndex());
}

void TNaxRadioGroup::SetDBValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        SetItemIndex(-1);
        return;
    }
    bool ok = false;
    const int index = value.toInt(&ok);
    // A non-null value that does not convert to an int selects item 0.
    SetItemIndex(ok ? index : 0);
}

} // namespace dotarix
