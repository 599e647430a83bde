#include "controls/NaxRadioGroup.h"

#include "controls/ChangeNotification.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace dotarix {

TNaxRadioGroup::TNaxRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , buttons_(new QButtonGroup(this))
    , layout_(new QGridLayout(this))
{
    layout_->setContentsMargins(8, 4, 8, 4);
    layout_->setVerticalSpacing(2);
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == itemIndex_)
            return;
        itemIndex_ = id;
        Changed();
    });
}

void TNaxRadioGroup::SetItems(const QStringList& items)
{
    items_ = items;
    Rebuild();
}

void TNaxRadioGroup::SetColumns(int columns)
{
    columns_ = std::max(columns, 1);
    Rebuild();
}

QRadioButton* TNaxRadioGroup::Button(int index) const
{
    return index >= 0 && index < radios_.size() ? radios_.at(index) : nullptr;
}

void TNaxRadioGroup::Rebuild()
{
    for (QRadioButton* radio : radios_) {
        buttons_->removeButton(radio);
        delete radio;
    }
    radios_.clear();
    const int count = static_cast<int>(items_.size());
    const int rows = (count + columns_ - 1) / columns_;
    for (int i = 0; i < count; ++i) {
        auto* radio = new QRadioButton(items_.at(i), this);
        buttons_->addButton(radio, i);
        layout_->addWidget(radio, rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
        radios_.append(radio);
    }
    if (itemIndex_ >= count)
        itemIndex_ = -1;
    if (QRadioButton* radio = Button(itemIndex_))
        radio->setChecked(true);
}

void TNaxRadioGroup::SetItemIndex(int index)
{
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
        buttons_->setExclusive(true);
    }
    Changed();
}

void TNaxRadioGroup::Changed()
{
    if (OnClick)
        OnClick(this);
    ChangeNotification(this);
    emit ItemIndexChanged(itemIndex_);
    emit DBValueChanged();
}

QVariant TNaxRadioGroup::GetDBValue() const
{
    return itemIndex_ < 0 ? QVariant() : QVariant(itemIndex_);
}

void TNaxRadioGroup::SetDBValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        SetItemIndex(-1);
        return;
    }
    bool ok = false;
    const int index = value.toInt(&ok);
    SetItemIndex(ok ? index : 0);
}

} // namespace dotarix
