/*
 * Declares the data-aware radio group, whose user property DBValue is the selected index and
 * signals through DBValueChanged. The group also carries Description and ExtendedProperties
 * properties.
 */
#pragma once

#include "controls/NaxControlMembers.h"
#include "controls/RadioGroup.h"

namespace dotarix {

// The data-aware radio group: exchanges the selected index as its database value.
class TNaxRadioGroup : public TRadioGroup, public NaxCommonMembers, public INaxDBValue {
    Q_OBJECT
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QStringList ExtendedProperties READ ExtendedProperties WRITE SetExtendedProperties)
    Q_PROPERTY(QVariant DBValue READ GetDBValue WRITE SetDBValue NOTIFY DBValueChanged USER true)

public:
    explicit TNaxRadioGroup(QWidget* parent = nullptr);

    QVariant GetDBValue() const override;
    void SetDBValue(const QVariant& value) override;

    // May stay empty; Changed tests it before calling.
    std::function<void(TNaxRadioGroup*)> OnClick;

signals:
    void DBValueChanged();

protected:
    void Changed() override;
};

} // namespace dotarix
