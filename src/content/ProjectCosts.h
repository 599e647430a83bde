#pragma once

#include "forms/DotarixDetail.h"

namespace dotarix {

// The cost item dialog of the budget page (definition "ProjectCosts"): the name and unit of
// one item. Mode new adds a child under the item of the key, mode edit changes the item of
// the key. For I3A-Sasko an item added under a row of "I3A_SAS Vydaje" gets its twin at the
// same outline position in "I3A_SAS ZpuVydaje".
class TProjectCosts : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TProjectCosts(QWidget* owner = nullptr);

    void LoadData() override;
    bool SaveData() override;
    // Key of the row written by the last save; -1 before.
    qint64 SavedKey() const { return savedKey_; }

protected:
    void AfterDefinition() override;

private:
    qint64 savedKey_ = -1;
};

} // namespace dotarix
