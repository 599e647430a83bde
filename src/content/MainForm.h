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
    // The row at the selected item's outline position in another group; -1 when there is none.
    qint64 MapCostItemToGroup(qint64 groupKey) const;
    qint64 CurrentCostGroup() const { return costGroup_; }
    qint64 SelectedCostItem() const { return selectedCost_; }

    void LoadData() override;
    // The bound controls, then what the form settles in the document on every save.
    bool SaveData() override;

    // Transnational preferences: the 28 country boxes against the bits of ECDB.TRANS_PREF.
    static const QStringList& TransPrefCodes();
    void LoadTransPref();
    void SaveTransPref();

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
    virtual void RefreshMeasureDependents() { }
    virtual void RefreshIndicators() { }
    virtual void RefreshApplicant() { }
    virtual void RefreshEconomicData() { }
    virtual void RefreshKeyActivities() { }
    virtual void RefreshBudget();
    virtual void TakeFinancing2Bases() { }
    virtual void RefreshManagers() { }
    virtual void RefreshAppendixes() { }
    virtual void RefreshMicroregions() { }
    virtual void RefreshPublicProcurement() { }

private:
    friend class ApplicationChecks;
    bool RunChecks(CheckMode mode, QList<CheckProblem>* problems);
    void RefreshPage(const QString& page);
    // The generic step of a page with a list: keep the current row across the refilter and
    // let the page's buttons follow whether there is one and whether the form only views.
    void RefreshGridPage(
        const QString& table, const QString& keyField, const QString& filter, const QString& buttonPrefix);
    void RefreshTimetableHeaders();
    void RefreshSchedule();
    void RefreshPartners();
    void RefreshFinancialFunds();
    void RefreshOtherApplications();
    void CommitToDocument();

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
    QString currency_; // the currency as last applied, to notice a change of kind
    // Set while an option handler changes other boxes, whose handlers then stay quiet.
    bool optionsUpdating_ = false;

    // Budget page state, kept as long as the form (not stored in the document).
    qint64 costGroup_ = -1; // -1: none chosen yet
    qint64 selectedCost_ = -1;
    QList<int> selectedCostPath_;
    QList<qint64> costRowKeys_; // rows on the page, in page order
    bool costsBuilding_ = false; // rows are being made: their edits are filled, not typed
    bool costSummaryRunning_ = false;
    int costColumns_ = 0;
    int costRowsBottom_ = 0;
};

} // namespace dotarix
