#pragma once

#include "forms/DotarixDetail.h"

#include <QVariant>

namespace dotarix {

class Dataset;

// The detail dialogs of the application form's small lists. Each writes its row on save;
// the layouts and bindings come from the window definitions.

// Registers every dialog of the application form's lists and attachments by class name.
void RegisterContentDialogs();

// A public procurement.
class TCOMPETITION : public TDotarixDetail {
    Q_OBJECT
public:
    using TDotarixDetail::TDotarixDetail;
    bool SaveData() override;
public slots:
    void tmCOMPETITION_NOTEDblClick(QObject* sender);
};

// A goal of an action; its action key is settled by the action's dialog.
class TGOAL_RPDetail : public TDotarixDetail {
    Q_OBJECT
public:
    using TDotarixDetail::TDotarixDetail;
    bool SaveData() override;
};

// An action with its goals, which are edited as child rows until the action is saved.
class TACTIONDetail : public TDotarixDetail {
    Q_OBJECT
public:
    using TDotarixDetail::TDotarixDetail;
    void LoadData() override;
    bool SaveData() override;
    // The goals of this action, and the goal buttons that follow from them.
    void UpdateGoalList();
    double ActionKey() const { return actionKey_; }

public slots:
    void FormShow(QObject* sender) override;
    void bGOAL_RP_NewClick(QObject* sender);
    void bGOAL_RP_EditClick(QObject* sender);
    void bGOAL_RP_ViewClick(QObject* sender);
    void bGOAL_RP_DeleteClick(QObject* sender);
    void tmDESCRIPTIONDblClick(QObject* sender);

protected:
    void FormClose(TCloseAction& action) override;

private:
    void RunGoalDialog(OpenMode mode);
    double actionKey_ = -1;
};

// Another application of the applicant.
class TZadostDetail : public TDotarixDetail {
    Q_OBJECT
public:
    using TDotarixDetail::TDotarixDetail;
    bool SaveData() override;
public slots:
    void meZAD_SOURCEDblClick(QObject* sender);
};

// Another project of the applicant.
class TOTHER_PROJECTSDetail : public TDotarixDetail {
    Q_OBJECT
public:
    using TDotarixDetail::TDotarixDetail;
    bool SaveData() override;
public slots:
    void meOTH_PRJ_SOURCEDblClick(QObject* sender);
};

// A legal document of the project (new only); one already listed is not added twice.
class TLegPodkladDetail : public TDotarixDetail {
    Q_OBJECT
public:
    using TDotarixDetail::TDotarixDetail;
    bool SaveData() override;
};

// A member of the realisation team: a subject of the application, or a supplier.
class TZapojeniDetail : public TDotarixDetail {
    Q_OBJECT
public:
    using TDotarixDetail::TDotarixDetail;
    bool SaveData() override;
public slots:
    void FormShow(QObject* sender) override;
    void REA_GRP_SUPPLIERCheckChange(QObject* sender);
    void meREA_GRP_PARTICIPATIONDblClick(QObject* sender);
};

// An activity aim chosen from the aims of the project's measure (new only).
class TActivityAimDetail : public TDotarixDetail {
    Q_OBJECT
public:
    using TDotarixDetail::TDotarixDetail;
    ~TActivityAimDetail() override;
    bool SaveData() override;
    // "(ID_OPATRENI = m)", with " OR (ID_PODOPATRENI = s)" when a sub-measure is chosen.
    static QString AimFilter(const QVariant& measure, const QVariant& subMeasure);

public slots:
    void FormShow(QObject* sender) override;
    void tdblcActivityAimClick(QObject* sender);

protected:
    void FormClose(TCloseAction& action) override;

private:
    Dataset* AimList() const;
    void RestoreAimList();
    bool listFiltered_ = false;
    QString keptFilter_;
    bool keptFiltered_ = false;
};

} // namespace dotarix
