/*
 * Builds one radio button per item text, lays them out column by column in a grid, and tracks the
 * selected index. SetItems and SetColumns both rebuild every button. A user click reaches the
 * idClicked handler, and SetItemIndex changes the selection from code. Both store the index and
 * call the virtual Changed, which emits ItemIndexChanged. Button ids in the QButtonGroup equal
 * item indexes, so an id and the selected index mean the same row.
 */
#include "controls/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace dotarix {

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , buttons_(new QButtonGroup(this))
    , layout_(new QGridLayout(this))
{
    layout_->setContentsMargins(8, 4, 8, 4);
    layout_->setVerticalSpacing(2);
    // The id is the item index given to addButton in Rebuild. Clicking the button that is already
    // selected emits nothing.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == itemIndex_)
            return;
        itemIndex_ = id;
        Changed();
    });
}

void TRadioGroup::SetItems(const QStringList& items)
{
    items_ = items;
    Rebuild();
}

void TRadioGroup::SetColumns(int columns)
{
    // Zero or a negative count becomes one column, so the row count in Rebuild never divides by
    // zero.
    columns_ = std::max(columns, 1);
    Rebuild();
}

QRadioButton* TRadioGroup::Button(int index) const
{
    // Any index out of range, including -1 for no selection, gives nullptr, which callers use to
    // skip checking a button.
    return index >= 0 && index < radios_.size() ? radios_.at(index) : nullptr;
}

void TRadioGroup::Rebuild()
{
    // Every button is taken out of the group before it is deleted, so the group never holds a
    // dangling pointer and ids can be reused from 0.
    for (QRadioButton* radio : radios_) {
        buttons_->removeButton(radio);
        delete radio;
    }
    radios_.clear();
    const int count = static_cast<int>(items_.size());
    // This is the ceiling of count / columns. For example, 5 items in 2 columns give (5 + 1) / 2 =
    // 3 rows.
    const int rows = (count + columns_ - 1) / columns_;
    for (int i = 0; i < count; ++i) {
        auto* radio = new QRadioButton(items_.at(i), this);
        buttons_->addButton(radio, i);
        // Items fill each column downwards before the next column starts. With 3 rows, item 4 goes
        // to row 4 % 3 = 1, column 4 / 3 = 1.
        layout_->addWidget(radio, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
        radios_.append(radio);
    }
    // A selection past the new list's end is dropped without calling Changed. An index that still
    // fits is checked again on its new button.
    if (itemIndex_ >= count)
        itemIndex_ = -1;
    if (QRadioButton* radio = Button(itemIndex_))
        radio->setChecked(true);
}

void TRadioGroup::SetItemIndex(int index)
{
    // Indexes below -1 become -1 and indexes past the end become the last item. With no items, the
    // range is -1..-1.
    index = std::clamp(index, -1, static_cast<int>(items_.size()) - 1);
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    if (QRadioButton* radio = Button(index)) {
        radio->setChecked(true);
    } else {
        // An exclusive group cannot uncheck its last button.
        buttons_->setExclusive(false);
        for (QRadioButton* each : radios_)
            each->setChecked(false);
        // Exclusivity comes back on so that later clicks still keep exactly one button checked.
        buttons_->setExclusive(true);
    }
    // Programmatic changes notify too. Rebuild dropping the selection is the one change that does
    // not.
    Changed();
}

void TRadioGroup::Changed()
{
    emit ItemIndexChanged(itemIndex_);
}

} // namespace dotarix
