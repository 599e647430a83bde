#pragma once

#include "forms/DotarixForm.h"

#include <optional>

class QImage;
class QLabel;
class QTabWidget;

namespace dotarix {

class ApplicationChecks;
enum class CheckMode;
struct CheckProblem;
class CostTree;
class Dataset;
struct ProgrammeConfiguration;

// The application form docked in the main window, built from the window definition
// "MainForm" of the running programme. Which pages and controls exist is the definition's
// business; every rule here first asks whether the control it needs is there.
class TMainForm : public TDotarixForm {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* owner = nullptr);

    QTabWidget* PageControl() const;
    // The programme's title picture, stretched behind the controls of the page PROGRAM_.
    void SetTitlePicture(const QImage& picture);

    // Name-addressed access for the computing rules: the number an edit shows (0 when the
    // control is missing or empty), setting it (nothing when missing; the edit's change
    // runs only when the shown value changes), and whether the control is shown at all.
    double EditValue(const QString& name) const;
    void SetEditValue(const QString& name, double value);
    bool ControlShown(const QString& name) const;

    // False from the moment a document starts loading into the form until the main window
    // has finished it; handlers that would rewrite loaded values hold back meanwhile.
    static bool LoadingFinished();
    static void SetLoadingFinished(bool finished);

    // The required-reason table of the option groups: each row is one group of handlers, the
    // programmes for which their memo is set, and the memo.
    struct ReasonRule {
        QStringList boxes;
        bool (*applies)(const ProgrammeConfiguration&);
        QString memo;
        QStringList requiring; // ticked, any of these makes the memo required
    };
    static const QList<ReasonRule>& ReasonRules();

public slots:
    // Recomputes what the active page shows after its tables were changed elsewhere (a
    // detail dialog, a deletion, a save). Nothing runs while a refresh is under way.
    virtual void RefreshActivePage();
    void pcGroupsChange(QObject* sender);
    void pcGroupsChanging(QObject* sender);
    bool DotarixFormCloseQuery(QObject* sender);
    // The address choice behind the seat's address edit.
    void bAddress_APLClick(QObject* sender);
    // The address choices of the project place, the office and the delivery address.
    void bAdresaClick(QObject* sender);
    void bAddress_APL_OFFICEClick(QObject* sender);
    void bADDRESS_APL_DELIVClick(QObject* sender);
    // Territory: places of realisation, the micro-region's municipalities, and the goal
    // groups and activities of the measure.
    void bMistRealSelectClick(QObject* sender);
    void Button1Click(QObject* sender);
    void bDSC_GOAL_GROUPSClick(QObject* sender);
    void bDSC_ACTIVITIESClick(QObject* sender);
    // The project's list of micro-regions.
    void bMICROREGION33_NEWClick(QObject* sender);
    void bMICROREGION33_EDITClick(QObject* sender);
    void bMICROREGION33_DELETEClick(QObject* sender);
    void bMICROREGION33_VIEWClick(QObject* sender);

    // Option groups: mutually exclusive boxes and the reasons memo they require.
    void OptionCheckChange(QObject* sender);
    void NaxMemo2Change(QObject* sender);
    // A box that opens a description, and typing into that description.
    void DescriptionCheckChange(QObject* sender);
    void DescriptionMemoChange(QObject* sender);
    // Per-programme switches of single boxes and lookups.
    void STA_RECIPIENT_LAST_3_YEARSCheckChange(QObject* sender);
    void DSC_HAS_MEASURESCheckChange(QObject* sender);
    void MUL_HAS_EFFECTSCheckChange(QObject* sender);
    void PRJ_GROUP_PROJECTCheckChange(QObject* sender);
    void techkPRJ_DIFF_PRJCheckChange(QObject* sender);
    void tchbPRJ_DSC_USE_JOINTCheckChange(QObject* sender);
    void tdblcOTHER_COUNTRY_RELATIONChange(QObject* sender);
    void tmePRJ_DSC_EXCL_INTEGRATIONChange(QObject* sender);

    // Computed fields; what they compute belongs to the budget and financing pages.
    void FIF_COFINANCIAL_COSTSChange(QObject* sender);
    void tnePROJECT_GUESS_REVENUEChange(QObject* sender);
    void tchbPROJECT_COSTS_VATCheckChange(QObject* sender);
    void tneVYD_DISCLAIMED_COSTSChange(QObject* sender);
    void tnePROJECT_TOTAL_COSTS_WITHChange(QObject* sender);
    void tnePROJECT_TOTAL_COSTS_WITHOUTChange(QObject* sender);
    void tnesEkonomDataTownChange(QObject* sender);
    void APL_LEGALClick(QObject* sender);

    // Financing sources: the first page's sums and shares, the second page's split of the
    // public co-financing by the measure's ratio.
    void ZdrojeFinChanged(QObject* sender);
    void FIF2_REGIONAL_PUBLICChange(QObject* sender);
    void FIF2_PRIVATEChange(QObject* sender);
    void FIF2_SB_PUBLICChange(QObject* sender);
    void FIF2_EU_CONTRIBUTIONChange(QObject* sender);
    // Debt ratio of the applicant.
    void tneFOREIGN_FUNDChange(QObject* sender);
    void tneOWN_FORTUNEChange(QObject* sender);

    // Programme structure: priority, measure and sub-measure, each a pair of number and name
    // lookups, and the sector with its sub-sector.
    void PRG_PRIORITY_NUMBERClick(QObject* sender);
    void PRG_PRIORITY_NAMEClick(QObject* sender);
    void PRG_MEASURE_NUMBERClick(QObject* sender);
    void PRG_MEASURE_NAMEClick(QObject* sender);
    void PRG_SUB_MEASURE_NUMBERClick(QObject* sender);
    void PRG_SUB_MEASURE_NAMEClick(QObject* sender);
    void PRJ_SEGMENTClick(QObject* sender);
    void PRJ_SUBSEGMENTClick(QObject* sender);

    // Identifiers checked when the user leaves their edit.
    void CheckOrientNo(QObject* sender);
    void CheckPIN(QObject* sender);
    void CheckBIN(QObject* sender);
    void CheckTIN(QObject* sender);
    void CheckPhone(QObject* sender);
    void CheckCurrency(QObject* sender);
    void eIBANExit(QObject* sender);
    void eABOExit(QObject* sender);
    void eCURRENCYExit(QObject* sender);
    void eCURRENCYChange(QObject* sender);
    // Short names filled from the full ones.
    void APL_SUBJECT_NAMEExit(QObject* sender);
    void PRJ_PROJECT_NAMEExit(QObject* sender);

    // Budget page: the group radio, a click on an item row, the item commands, a change of
    // an amount in a row, and the flat cost grid.
    void rbPCActionSelClick(QObject* sender);
    void PROJECT_COSTS_PanelClick(QObject* sender);
    void bPCaddRecordClick(QObject* sender);
    void bPCEditRecordClick(QObject* sender);
    void bPCdeleteRecordClick(QObject* sender);
    void ePC_EDITChange(QObject* sender);
    void UnitsChanged(QObject* sender);
    void YearsChanged(QObject* sender);

    // The applicant's people, tax administrator and further addresses, the managers and the
    // partners: lists with their detail dialogs.
    void APL_STATUTORY_NEWClick(QObject* sender);
    void APL_STATUTORY_EDITClick(QObject* sender);
    void APL_STATUTORY_VIEWClick(QObject* sender);
    void APL_STATUTORY_DELETEClick(QObject* sender);
    void bContactPersonNewClick(QObject* sender);
    void bContactPersonEditClick(QObject* sender);
    void bContactPersonViewClick(QObject* sender);
    void bContactPersonDeleteClick(QObject* sender);
    void tdblMainContactPersonCloseUp(QObject* sender);
    void tdblMainContactPersonExit(QObject* sender);
    void bAdministratorClick(QObject* sender);
    void bMAN_AREA_NEWClick(QObject* sender);
    void bMAN_AREA_EDITClick(QObject* sender);
    void bMAN_AREA_VIEWClick(QObject* sender);
    void bMAN_AREA_DELETEClick(QObject* sender);
    void bMAN_SPEC_NEWClick(QObject* sender);
    void bMAN_SPEC_EDITClick(QObject* sender);
    void bMAN_SPEC_VIEWClick(QObject* sender);
    void bMAN_SPEC_DELETEClick(QObject* sender);
    void bCopyAddressOFFICEClick(QObject* sender);
    void bCopyAddressDELIVClick(QObject* sender);
    void PARTNER_NEWClick(QObject* sender);
    void PARTNER_EDITClick(QObject* sender);
    void PARTNER_VIEWClick(QObject* sender);
    void PARTNER_DELETEClick(QObject* sender);

    // Schedule: the project's duration from its dates, periods, permits, key activities and
    // their timetable.
    void PRJ_PROJECT_STARTChange(QObject* sender);
    void HAR_PERIOD_NEWClick(QObject* sender);
    void HAR_PERIOD_EDITClick(QObject* sender);
    void HAR_PERIOD_VIEWClick(QObject* sender);
    void HAR_PERIOD_DELETEClick(QObject* sender);
    void NUTNA_POVOLENI_NEWClick(QObject* sender);
    void NUTNA_POVOLENI_EDITClick(QObject* sender);
    void NUTNA_POVOLENI_VIEWClick(QObject* sender);
    void NUTNA_POVOLENI_DELETEClick(QObject* sender);
    void bKEY_ACTIVITY_NewClick(QObject* sender);
    void bKEY_ACTIVITY_EditClick(QObject* sender);
    void bKEY_ACTIVITY_ViewClick(QObject* sender);
    void bKEY_ACTIVITY_DeleteClick(QObject* sender);
    void tcbgKEY_ACTIVITY_TIMETABLE_YEARXChangeCell(QObject* sender);

    // Indicators: one group per kind, all alike.
    void OUT_INDICATOR_NEWClick(QObject* sender);
    void OUT_INDICATOR_EDITClick(QObject* sender);
    void OUT_INDICATOR_VIEWClick(QObject* sender);
    void OUT_INDICATOR_DELETEClick(QObject* sender);
    void RES_INDICATOR_NEWClick(QObject* sender);
    void RES_INDICATOR_EDITClick(QObject* sender);
    void RES_INDICATOR_VIEWClick(QObject* sender);
    void RES_INDICATOR_DELETEClick(QObject* sender);
    void IMP_INDICATOR_NEWClick(QObject* sender);
    void IMP_INDICATOR_EDITClick(QObject* sender);
    void IMP_INDICATOR_VIEWClick(QObject* sender);
    void IMP_INDICATOR_DELETEClick(QObject* sender);

    // Attachments of the project application.
    void APPENDIXESShow(QObject* sender);
    void dsoAPPENDIXDataChange(QObject* sender);
    void APPENDIX_NEWClick(QObject* sender);
    void APPENDIX_EDITClick(QObject* sender);
    void APPENDIX_VIEWClick(QObject* sender);
    void APPENDIX_DELETEClick(QObject* sender);

    // The lists of the project: New, Edit, View and Delete beside each grid.
    void bCOMPETITION_NEWClick(QObject* sender);
    void bCOMPETITION_EDITClick(QObject* sender);
    void bCOMPETITION_VIEWClick(QObject* sender);
    void bCOMPETITION_DELETEClick(QObject* sender);
    void bACTION_NewClick(QObject* sender);
    void bACTION_EditClick(QObject* sender);
    void bACTION_ViewClick(QObject* sender);
    void bACTION_DeleteClick(QObject* sender);
    void bZadostiNewClick(QObject* sender);
    void bZadostiEditClick(QObject* sender);
    void bZadostiViewClick(QObject* sender);
    void bZadostiDeleteClick(QObject* sender);
    void bDALSI_PROJEKTY_NEWClick(QObject* sender);
    void bDALSI_PROJEKTY_EDITClick(QObject* sender);
    void bDALSI_PROJEKTY_VIEWClick(QObject* sender);
    void bDALSI_PROJEKTY_DELETEClick(QObject* sender);
    void bLEG_PODKLADYNewClick(QObject* sender);
    void bLEG_PODKLADYDeleteClick(QObject* sender);
    void bZAPOJENI_NEWClick(QObject* sender);
    void bZAPOJENI_EDITClick(QObject* sender);
    void bZAPOJENI_VIEWClick(QObject* sender);
    void bZAPOJENI_DELETEClick(QObject* sender);
    void bACTIVITY_AIM_ADDClick(QObject* sender);
    void bACTIVITY_AIM_DELETEClick(QObject* sender);
    // The text zoom of the memo that sends it.
    void ShowMemoDetail(QObject* sender);

    // Values derived from others on the description pages.
    void tneSTA_INTERVENTION_Change(QObject* sender);
    void OTA_OTHER_PROJECTSChange(QObject* sender);
    void OTA_OTHER_PROJECTS_OLDChange(QObject* sender);
    void OTA_APPL_DESCChange(QObject* sender);
    void DSC_MEASURESClick(QObject* sender);
    void meDSC_MEASURESChange(QObject* sender);
    void IND_SUPPORTED_MANChange(QObject* sender);
    void IND_SUPPORTED_MAN_CLIENTS_FChange(QObject* sender);
    void teNAME_RP_CZExit(QObject* sender);
    void teNAME_RP_LATExit(QObject* sender);
    void tchbTARGET_GROUP_JPD2CheckChange(QObject* sender);
    void DSC_JPD2CheckChange(QObject* sender);
    void tmePRJ_DESC_SELF_ADVANCEMENT_DESCChange(QObject* sender);

public:
    // The budget as the other pages and the checks read it. Sums are of TOTAL_COSTS with null
    // as 0: of the top-level rows of the current group (GroupTotal; the OPRLZ/JPD3 family
    // leaves out its UZNAT_NAKL subtotal row), of a group by TYPE, of the descendants of a row.
    long double GroupTotal() const;
    long double GroupTotalByType(const QString& groupType) const;
    long double SubtreeTotal(qint64 key) const;
    // A field of the row of the group (by TYPE) with the SOURCE_TYPE; 0 when missing or null.
    double CostRowValue(const QString& groupType, const QString& sourceType, const QString& field) const;
    // Writes the value into the row edit editPrefix + key of that row, which stores it.
    void SetCostRowEdit(
        const QString& groupType, const QString& sourceType, double value, const QString& editPrefix);
    // The name of that row's price edit on the budget page; empty when the row is missing.
    QString CostRowPriceEditName(const QString& groupType, const QString& sourceType) const;
    // The row at the selected item's outline position in another group; -1 when there is none.
    qint64 MapCostItemToGroup(qint64 groupKey) const;
    qint64 CurrentCostGroup() const { return costGroup_; }
    qint64 SelectedCostItem() const { return selectedCost_; }

    // The required attachments of the chosen measure and sub-measure: rows created once per
    // definition, then only marked valid or not. Part of the measure's dependents.
    void RefreshRequiredAttachments();
    // The key of the measure (or sub-measure) chosen on the programme page; null when none.
    QVariant ChosenMeasureKey(bool subMeasure) const;

    void LoadData() override;
    // The bound controls, then what the form settles in the document on every save.
    bool SaveData() override;

    // Transnational preferences: the 28 country boxes against the bits of ECDB.TRANS_PREF.
    static const QStringList& TransPrefCodes();
    void LoadTransPref();
    void SaveTransPref();

    // The financing page's sums, totals and shares; the definition decides which edits exist.
    void RecalculateFinancing();
    // Second financing page: the co-financing split by the ratio of the chosen measure, and
    // the private sum with the shares. Both hold back until loading has finished.
    void ApplyFundingRatios();
    void SumPrivateFunds2();
    // What depends on the chosen measure and sub-measure.
    void FilterAidAreas();
    void FilterSupportSubjects();
    void RefreshActivityValidity();
    void RefreshActivityAimValidity();
    // The key of a programme-structure lookup; null when nothing is chosen.
    QVariant LookupKey(const QString& name) const;

    // Acceptable costs of the periods valid for the chosen measure; with updatePeriods each
    // period with valid costs gets their sum as its eligible costs.
    void RefreshPeriodCosts(bool updatePeriods);
    // INDICATOR_VALUE rows valid for the chosen priority, measure and sub-measure, the
    // table left filtered to them.
    void RefreshIndicatorValidity();
    // MONITORING: one row for every indicator assigned to the programme choice.
    void GenerateMonitoringIndicators();
    // What a save of the form settles for the schedule and the indicators.
    void SaveScheduleAndIndicators();

    // The data check: the required fields, the checks every programme runs and the
    // programme's own. The first problem is shown and focused; a finally saved document
    // passes unchecked.
    bool Validate() override;
    // The same checks, listing every problem instead of stopping at the first.
    QList<CheckProblem> CheckAllProblems();
    // Brings a listed problem's control into view and focuses it.
    void ShowProblem(const CheckProblem& problem);

protected:
    void AfterDefinition() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The docked form closes only when the main window closes it.
    bool CloseQuery() override;

    // Steps of the page refresh that other parts of the application fill in.
    virtual void RefreshMeasureDependents();
    virtual void RefreshIndicators();
    virtual void RefreshApplicant();
    virtual void RefreshEconomicData();
    virtual void RefreshKeyActivities();
    virtual void RefreshBudget();
    virtual void TakeFinancing2Bases();
    virtual void RefreshManagers();
    virtual void RefreshAppendixes();
    virtual void RefreshMicroregions();
    virtual void RefreshPublicProcurement() { }

private:
    friend class ApplicationChecks;
    bool RunChecks(CheckMode mode, QList<CheckProblem>* problems);
    void RefreshPage(const QString& page);
    // The generic step of a page with a list: keep the current row across the refilter and
    // let the page's buttons follow whether there is one and whether the form only views.
    void RefreshGridPage(
        const QString& table, const QString& keyField, const QString& filter, const QString& buttonPrefix);
    // The key of the row of the group (by TYPE) with the SOURCE_TYPE; -1 when missing.
    qint64 CostRowKey(const QString& groupType, const QString& sourceType) const;
    void RefreshTimetableHeaders();
    void RefreshSchedule();
    void RefreshPartners();
    void RefreshFinancialFunds();
    void RefreshOtherApplications();
    void CommitToDocument();
    // The applicant's people and its main contact, filled from the document.
    void RefreshApplicantPeople();
    void LoadSubjects();
    // The account number, the applicant's settling and the partners' texts on every save.
    void SaveSubjects();
    void OpenStatutory(OpenMode mode);
    void OpenContactPerson(OpenMode mode);
    void OpenManager(const QString& kind, OpenMode mode);
    void DeleteManager(const QString& kind);
    void OpenPartner(OpenMode mode);
    void CopySeatAddress(const QString& prefix, const QString& addressEdit);
    void StoreMainContact();
    void ShowPartnerList();
    void OpenMeasureItems(bool goalGroups);
    void OpenMicroregion(OpenMode mode);

    // Budget page steps.
    void RefreshCostGroups();
    void RefreshCostHeaders();
    void BuildCostRows(const CostTree& tree, std::optional<qint64> parent, int depth, const QString& prefix);
    void ApplyCostSummaryRules();
    void RefreshCostPercentages();
    void UpdateCostButtons();
    void AfterCostDialog(qint64 focusKey);
    bool CostYearsShown() const;
    int CostGroupIndex() const;

    // Attachments and the project's lists.
    void RunAppendixDialog(OpenMode mode);
    // The dialog of the list shown by the grid; nothing when the definition has no such grid.
    template <typename Detail> void RunListDialog(const QString& grid, OpenMode mode);
    // Asks and deletes the current row of the grid's table; false when nothing was deleted.
    bool DeleteListRow(const QString& grid, const QString& table);
    // Lists a programme does not have are hidden once the form is built.
    void ApplyListVisibility();

    // Schedule and indicators.
    void OpenPeriodDialog(OpenMode mode);
    void OpenPermitDialog(OpenMode mode);
    void OpenKeyActivityDialog(OpenMode mode);
    void RebuildTimetableGrids();
    void IndicatorCommand(const QString& group, OpenMode mode);
    void DeleteIndicator(const QString& group);
    bool timetableRebuilding_ = false;
    Dataset* stagedIndicators_ = nullptr; // cdsTempIndicator

    // One row of the reason table for the group the box belongs to.
    void ApplyReasonRules(const QString& box);
    void UntickOthers(const QString& box);
    // The required, enabled and read-only states that follow from the values shown, set
    // without changing a value.
    void ApplyDerivedStates();
    // Which account edits the currency leaves editable: the domestic parts for CZK, the
    // IBAN for anything else.
    void ApplyCurrencyState();

    bool IsChecked(const QString& name) const;
    void SetChecked(const QString& name, bool checked);
    void SetRequired(const QString& name, bool required);
    void SetReadOnlyControl(const QString& name, bool readOnly);
    void SetEnabledControl(const QString& name, bool enabled);
    QString ControlText(const QString& name) const;
    void SetControlText(const QString& name, const QString& text);

    QLabel* titlePicture_ = nullptr;
    bool refreshing_ = false;
    // Set while LoadData fills the controls: typing rules stay quiet then.
    bool loading_ = false;
    QString currency_; // the currency as last applied
    QString settledCurrency_; // as loaded or last left, to notice a change of kind on leaving
    // Set while an option handler changes other boxes, whose handlers then stay quiet.
    bool optionsUpdating_ = false;
    // Set while RecalculateFinancing writes its results: the writes raise the edits' change
    // handlers, and the one computation already covers them.
    bool recalculatingFinancing_ = false;
    // After a document was loaded: the measure's dependants and the sector of the sub-sector.
    void AfterLoadProgrammeStructure();
    // The save's refill of the second financing page when its tab is shown.
    void RefillFinancing2();
    void SetLookupKey(const QString& name, const QVariant& key);

    // Budget page state, kept as long as the form (not stored in the document).
    qint64 costGroup_ = -1; // -1: none chosen yet
    qint64 selectedCost_ = -1;
    QList<int> selectedCostPath_;
    QList<qint64> costRowKeys_; // rows on the page, in page order
    bool costsBuilding_ = false; // rows are being made: their edits are filled, not typed
    bool costSummaryRunning_ = false;
    int costColumns_ = 0;
    int costRowsBottom_ = 0;
    bool appendixSourceConnected_ = false;
};

} // namespace dotarix
