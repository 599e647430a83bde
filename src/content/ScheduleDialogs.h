#pragma once

#include "forms/DotarixDetail.h"

#include <optional>

namespace dotarix {

class Dataset;
class TMainForm;

// The application form a dialog was opened from, through its owners; null when none.
TMainForm* OwningApplicationForm(const QWidget* dialog);

// A dialog of one period ("etapa") with its acceptable costs and, for the cross-border
// programmes that have them, its milestones. Children made or deleted inside the dialog
// stay provisional (parent key null, resp. -1) until the period is saved.
class THAR_PERIOD : public TDotarixDetail {
    Q_OBJECT
public:
    explicit THAR_PERIOD(QWidget* owner = nullptr);

    void LoadData() override;
    // The period may not end before it starts, whether it is confirmed by OK or saved on the
    // way out; then the required fields.
    bool Validate() override;
    bool SaveData() override;
    // The programmes whose periods have milestones.
    static bool HasMilestones();

public slots:
    void FormShow(QObject* sender) override;
    void HAR_PERIOD_COSTChange(QObject* sender);
    void HAR_PERIOD_ACCEPTABLE_COSTS_NEWClick(QObject* sender);
    void HAR_PERIOD_ACCEPTABLE_COSTS_EDITClick(QObject* sender);
    void HAR_PERIOD_ACCEPTABLE_COSTS_VIEWClick(QObject* sender);
    void HAR_PERIOD_ACCEPTABLE_COSTS_DELETEClick(QObject* sender);
    void bMILESTONE_NEWClick(QObject* sender);
    void bMILESTONE_EDITClick(QObject* sender);
    void bMILESTONE_VIEWClick(QObject* sender);
    void bMILESTONE_DELETEClick(QObject* sender);

protected:
    void AfterDefinition() override;
    void FormClose(TCloseAction& action) override;

private:
    void RefreshAcceptableCosts();
    void RefreshMilestones();
    // The key of the acceptable cost the list shows as current; nothing on an empty list.
    std::optional<double> CurrentAcceptableCost() const;
    void OpenAcceptableCost(OpenMode mode);
    void OpenMilestone(OpenMode mode);
    // Puts back the children a cancelled dialog leaves behind.
    void DiscardChildChanges(Dataset& children);

    // The acceptable costs of the list with the names of their cost types.
    Dataset* stagedCosts_ = nullptr;
};

// One acceptable cost of a period: a cost type of the chosen measure and its value.
class THAR_PERIOD_ACCEPTABLE_COSTS : public TDotarixDetail {
    Q_OBJECT
public:
    explicit THAR_PERIOD_ACCEPTABLE_COSTS(QWidget* owner = nullptr);
    void PrepareLookups() override;
    void LoadData() override;
    bool SaveData() override;

protected:
    void AfterDefinition() override;
};

// One milestone of a period: its name and date.
class TMILESTONEDetail : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TMILESTONEDetail(QWidget* owner = nullptr);
    void LoadData() override;
    bool SaveData() override;
};

// One permit the project needs, whether it was applied for and whether it was granted.
class TNUTNE_POVOLENI : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TNUTNE_POVOLENI(QWidget* owner = nullptr);
    void LoadData() override;
    bool SaveData() override;
};

// One key activity; its timetable rows are made by the page refresh.
class TKEY_ACTIVITY : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TKEY_ACTIVITY(QWidget* owner = nullptr);
    void LoadData() override;
    bool SaveData() override;

public slots:
    // The methods of implementation in the text zoom window.
    void tmIMPLEMENTATION_METHODSDblClick(QObject* sender);
};

// The dialogs above and the indicator dialog, by class name.
void RegisterScheduleForms();

} // namespace dotarix
