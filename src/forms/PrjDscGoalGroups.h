#pragma once

#include "forms/TwoListWindow.h"

namespace dotarix {

// The goal groups (PRJ_DSC_GOAL_GROUPS) of the measure chosen on the application form, from
// CILOVE_SKUPINY; `viewOnly` when the document is finally saved. A null measure offers the
// items of no measure (ID_OPATRENI = -1).
class TPrjDscGoalGroups : public TwoListWindow {
    Q_OBJECT
public:
    TPrjDscGoalGroups(QWidget* owner, bool viewOnly, const QVariant& measure);
};

// The activities (PRJ_DSC_ACTIVITIES) of the measure, from CINNOSTI.
class TPrjDscActivities : public TwoListWindow {
    Q_OBJECT
public:
    TPrjDscActivities(QWidget* owner, bool viewOnly, const QVariant& measure);
};

// Fills the working copy with key, NAZEV_C and ID_OPATRENI of a measure's items.
void FillMeasureItems(
    Dataset& all, const QString& listName, const QString& keyField, const QVariant& measure);

} // namespace dotarix
