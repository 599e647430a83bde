#pragma once

#include "content/SubjectRows.h"
#include "forms/DotarixDetail.h"

namespace dotarix {

// A project partner (key = its ID_SUBJECT): the subject, its seat with the contact person,
// the statutory and second address blocks where the programme has them, its working
// programme and, for the grant schemes, its share of the costs.
//
// Rows made or marked deleted while the dialog is open (working programme, temporary cost
// shares) belong to the dialog until it is saved: a dialog closed without saving removes
// the rows it made and gives the partner back the rows it had marked deleted, so nothing of
// a discarded edit reaches the next partner.
class TPARTNER : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TPARTNER(QWidget* owner = nullptr);

    void LoadData() override;
    bool SaveData() override;
    void DataChanged(QObject* sender) override;
    void done(int result) override;

    // The cost-share rows shown, by PARTNER_COSTS key in the order of ID_PROJECT_COST.
    QList<double> CostShareKeys() const { return costKeys_; }

public slots:
    void FormShow(QObject* sender) override;
    // Neighbour partner of the cross-border programmes.
    void PAR_BAVARIANClick(QObject* sender);
    void tbdlcSTATEClick(QObject* sender);
    void PAR_LEGALClick(QObject* sender);
    void tnePAR_OWN_COSTChange(QObject* sender);
    void bAddressClick(QObject* sender);
    void bAddress2Click(QObject* sender);
    void bPAR_STA_ADDRESSClick(QObject* sender);
    void bAddress3Click(QObject* sender);
    void CheckOrientNo(QObject* sender);
    void CheckBIN(QObject* sender);
    void CheckTIN(QObject* sender);
    void CheckPhone(QObject* sender);
    void WORKING_PROGRAM_NEWClick(QObject* sender);
    void WORKING_PROGRAM_EDITClick(QObject* sender);
    void WORKING_PROGRAM_VIEWClick(QObject* sender);
    void WORKING_PROGRAM_DELETEClick(QObject* sender);

private:
    void BindRows(const PartnerRows& rows);
    void ApplyNeighbour(bool setValues);
    void ApplyState(bool reportForeign);
    void BuildCostShares();
    void RecomputeCostShares();
    void RefreshWorkingProgram();
    void OpenWorkingProgram(OpenMode mode);
    void ChooseStateFor(const QString& addressEdit, bool onlyWhenNoState);
    void CleanUpUnsaved();

    QList<double> costKeys_;
    bool applying_ = false;
    bool cleanedUp_ = false;
};

// A row of a partner's working programme (key = ID_WORKING_PROGRAM): the key activity, the
// goal and the description. A new row has no partner until the partner is saved.
class TWORKING_PROGRAMDetail : public TDotarixDetail {
    Q_OBJECT
public:
    explicit TWORKING_PROGRAMDetail(QWidget* owner = nullptr);
    void LoadData() override;
    bool SaveData() override;
};

} // namespace dotarix
