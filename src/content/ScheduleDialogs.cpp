/*
 * Detail dialogs of the schedule: a period with its eligible costs and milestones, the
 * eligible-cost row, the milestone, the permit and the key activity, plus their registration by
 * class name. Each dialog's LoadData puts its document table on the edited row (LocateRecord
 * throws if the row is gone) before the base class fills the bound controls. Its SaveData either
 * appends a row with the next key or locates the existing row before the base class writes the
 * controls back. The period dialog filters its child tables to its own rows plus rows not yet
 * attached (null ID_PERIOD) and adopts those rows on save. On close it removes or restores
 * uncommitted child changes and then widens the filters again.
 */
#include "content/ScheduleDialogs.h"

#include "content/IndicatorDialog.h"
#include "content/MainForm.h"
#include "content/ScheduleRules.h"
#include "controls/NaxContracts.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxMemo.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ChildRecords.h"
#include "forms/FormClasses.h"
#include "forms/ListCommands.h"
#include "forms/MemoDetailForm.h"
#include "platform/Prompts.h"
#include "programme/ProgrammeFamilies.h"

#include <QPushButton>

namespace dotarix {

namespace {

// Field that links cost and milestone rows to their period.
const QString kPeriodKey = QStringLiteral("ID_PERIOD");

// Key of the measure chosen on the owning main form; an invalid QVariant when no main form is
// above the dialog.
QVariant ChosenMeasure(const QWidget* dialog)
{
    const TMainForm* form = OwningApplicationForm(dialog);
    return form ? ChosenKey(*form, QStringLiteral("PRG_MEASURE_NUMBER")) : QVariant();
}

// Puts the table on the row the dialog edits; a row deleted meanwhile is reported instead
// of editing whichever row happens to be current.
void LocateRecord(const QString& tableName, const QString& keyField, double key)
{
    Dataset& table = DocumentTable(tableName);
    // Fast path: the row is visible under the current filter.
    if (table.Locate(keyField, key))
        return;
    // Filter and state are saved so that a failed search leaves the table as it was before the
    // throw; a successful unfiltered find leaves the table unfiltered.
    const QString filter = table.Filter();
    const bool filtered = table.Filtered();
    table.SetFiltered(false);
    if (table.Locate(keyField, key))
        return;
    table.SetFilter(filter);
    table.SetFiltered(filtered);
    throw Error(QStringLiteral("Upravovaný záznam (%1 = %2) už v tabulce %3 neexistuje.")
                    .arg(keyField, FloatText(key), tableName));
}

// A missing edit, or one whose Value throws Error, reads as 0.
double NumberOf(const TDotarixForm& form, const QString& name)
{
    if (auto* edit = form.Component<TNaxNumEdit>(name)) {
        try {
            return edit->Value();
        } catch (const Error&) {
            return 0;
        }
    }
    return 0;
}

void SetNumber(const TDotarixForm& form, const QString& name, double value)
{
    auto* edit = form.Component<TNaxNumEdit>(name);
    // The comparison uses NumberOf, so an unreadable edit (read as 0) is overwritten by any
    // non-zero value.
    if (edit && NumberOf(form, name) != value)
        edit->SetValue(value);
}

// Sums the field over the rows the filter lets through, null counting as 0, and leaves the table
// on its first row; values 100, null and 250 give 350.
double SumOfVisible(Dataset& table, const QString& fieldName)
{
    double sum = 0;
    Field* field = table.FieldByName(fieldName);
    for (table.First(); !table.Eof(); table.Next())
        sum += field->IsNull() ? 0 : field->AsFloat();
    table.First();
    return sum;
}

QWidget* Widget(const TDotarixForm& form, const QString& name)
{
    return qobject_cast<QWidget*>(form.FindComponent(name));
}

// Children of a period are the rows not yet attached to any period plus, for a saved period, its
// own rows; a new period has no key yet, so only the unattached rows show.
QString ChildFilter(double parentKey, bool parentIsNew)
{
    const QString nullKey = kPeriodKey + QLatin1String(" IS NULL");
    return parentIsNew ? nullKey
                       : QStringLiteral("(%1) OR (%2)").arg(nullKey, KeyFilter(kPeriodKey, parentKey));
}

} // namespace

// Walks up the parent chain and returns the first TMainForm, or null; the const_cast only removes
// the const used for the walk.
TMainForm* OwningApplicationForm(const QWidget* dialog)
{
    for (const QWidget* w = dialog; w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<const TMainForm*>(w))
            return const_cast<TMainForm*>(form);
    }
    return nullptr;
}

// --- period ----------------------------------------------------------------------------------

THAR_PERIOD::THAR_PERIOD(QWidget* owner)
    : TDotarixDetail(owner)
{
}

// Only I3A-Rakousko and I3A-Slovensko (or their shortened variants) have milestones; every
// milestone step below checks this.
bool THAR_PERIOD::HasMilestones()
{
    return IsProgrammeOrShortened(
        Config(), { QStringLiteral("I3A-Rakousko"), QStringLiteral("I3A-Slovensko") });
}

void THAR_PERIOD::AfterDefinition()
{
    if (Config().IsOPName({ QStringLiteral("JPD2"), QStringLiteral("JPD2-AKCE") }))
        setWindowTitle(QStringLiteral("Harmonogram"));
    // Only the first two column titles are replaced; the loop stops at whichever list is shorter.
    if (IsJpd2Family(Config())) {
        if (auto* grid = Component<TNaxCustomDBGrid>(QStringLiteral("HAR_PERIOD_ACCEPTABLE_COSTS_GRID"))) {
            QList<TNaxColumn> columns = grid->Columns();
            const QStringList titles
                = { QStringLiteral("Typ způsobilého výdaje"), QStringLiteral("Hodnota způsobilého výdaje") };
            for (int i = 0; i < columns.size() && i < titles.size(); ++i)
                columns[i].Title = titles.at(i);
            grid->SetColumns(columns);
        }
    }
    if (!HasMilestones()) {
        // The isHidden test keeps the buttons from being moved a second time for a group that is
        // already hidden.
        if (QWidget* group = Widget(*this, QStringLiteral("gbMILESTONE")); group && !group->isHidden()) {
            group->hide();
            // The buttons below the list move up into its place.
            for (QWidget* button : { static_cast<QWidget*>(bOK), static_cast<QWidget*>(bCancel) }) {
                // Only buttons lying below the group move, by its height plus an 8-pixel gap.
                if (button->y() > group->y())
                    button->move(button->x(), button->y() - group->height() - 8);
            }
        }
    }
    TDotarixDetail::AfterDefinition();
}

void THAR_PERIOD::LoadData()
{
    // -1 is the key of a new row; only an existing period is located.
    if (RecordKey() != -1)
        LocateRecord(QStringLiteral("PERIOD"), kPeriodKey, RecordKey());
    TDotarixDetail::LoadData();
}

bool THAR_PERIOD::SaveData()
{
    if (FormMode() == OpenMode::New) {
        Dataset& periods = DocumentTable(QStringLiteral("PERIOD"));
        // I3A-Polsko numbers its periods from 0, the others from 1; NextPeriodNumber gets the new
        // number from the existing periods and that start.
        const int firstNumber = IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Polsko")) ? 0 : 1;
        const int number = NextPeriodNumber(periods, firstNumber);
        // The new row becomes current, so the number and then the bound edits land in it.
        SetRecordKey(AppendWithNextKey(QStringLiteral("PERIOD"), kPeriodKey, -1, 1000));
        SetDocumentValue(QStringLiteral("PERIOD.PERIOD_NUMBER"), number);
    } else {
        LocateRecord(QStringLiteral("PERIOD"), kPeriodKey, RecordKey());
    }
    // Rows added while the dialog was open still have a null ID_PERIOD and are attached here; for
    // a new period its key exists only after the append above.
    AdoptChildRecords(DocumentTable(QStringLiteral("PERIOD_ACCEPTABLE_COSTS")), kPeriodKey, RecordKey());
    if (HasMilestones())
        AdoptChildRecords(DocumentTable(QStringLiteral("MILESTONE")), kPeriodKey, RecordKey());
    return TDotarixDetail::SaveData();
}

void THAR_PERIOD::FormShow(QObject* sender)
{
    TDotarixDetail::FormShow(sender);
    RefreshAcceptableCosts();
    RefreshMilestones();
    // Cleared after the refresh, so the values it writes into the edits do not count as a user
    // change.
    SetModified(false);
}

bool THAR_PERIOD::Validate()
{
    auto* start = dynamic_cast<INaxDBValue*>(FindComponent(QStringLiteral("HAR_PERIOD_START")));
    auto* end = dynamic_cast<INaxDBValue*>(FindComponent(QStringLiteral("HAR_PERIOD_END")));
    const QDate from = start ? DateOfValue(start->GetDBValue()) : QDate();
    const QDate to = end ? DateOfValue(end->GetDBValue()) : QDate();
    // Only two valid dates are compared; equal dates pass, and an empty date is left to the base
    // validation.
    if (from.isValid() && to.isValid() && to < from) {
        Prompts::Current().Warning(QStringLiteral("Nesprávně vyplněné pole"),
            QStringLiteral("Datum zahájení etapy musí být starší než datum ukončení etapy!"));
        if (QWidget* focus = Widget(*this, QStringLiteral("HAR_PERIOD_START")))
            focus->setFocus();
        return false;
    }
    return TDotarixDetail::Validate();
}

void THAR_PERIOD::HAR_PERIOD_COSTChange(QObject*)
{
    // Loading the stored values is no change of the costs.
    if (!Shown() || Config().IsOPName({ QStringLiteral("I3A-Sasko") }))
        return;
    // HAR_PERIOD_BUDGET is kept as cost plus HAR_PERIOD_DISLAIMED, so 800 and 200 give 1000; for
    // I3A-Sasko it is not derived.
    SetNumber(*this, QStringLiteral("HAR_PERIOD_BUDGET"),
        NumberOf(*this, QStringLiteral("HAR_PERIOD_COST"))
            + NumberOf(*this, QStringLiteral("HAR_PERIOD_DISLAIMED")));
}

void THAR_PERIOD::RefreshAcceptableCosts()
{
    // For OPI the eligible-cost list is left as it is.
    if (Config().IsOPName({ QStringLiteral("OPI") }))
        return;
    Dataset& costs = DocumentTable(QStringLiteral("PERIOD_ACCEPTABLE_COSTS"));
    ApplyFilter(costs,
        QStringLiteral("(TEMP_VALIDITY = TRUE) AND (%1)")
            .arg(ChildFilter(RecordKey(), FormMode() == OpenMode::New)));
    // With no rows the stored HAR_PERIOD_COST is kept and not set to 0; hasRows also decides the
    // list buttons.
    const bool hasRows = !costs.IsEmpty();
    if (hasRows)
        SetNumber(*this, QStringLiteral("HAR_PERIOD_COST"),
            SumOfVisible(costs, QStringLiteral("ACCEPTABLE_COSTS_VALUE")));

    if (auto* grid = Component<TNaxCustomDBGrid>(QStringLiteral("HAR_PERIOD_ACCEPTABLE_COSTS_GRID"))) {
        // The grid shows a local copy carrying the looked-up type name instead of the document
        // table; the copy and its data source are made once and owned by the dialog.
        if (!stagedCosts_) {
            stagedCosts_ = new Dataset(this);
            stagedCosts_->FieldDefs().Add(QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"), FieldType::Integer);
            stagedCosts_->FieldDefs().Add(QStringLiteral("TYP_VYDAJE"), FieldType::String, 100);
            stagedCosts_->FieldDefs().Add(QStringLiteral("ACCEPTABLE_COSTS_VALUE"), FieldType::Float);
            auto* source = new DataSource(this);
            source->SetDataSet(stagedCosts_);
            grid->SetDataSource(source);
        }
        // The selected key is taken before the copy is rebuilt, so the selection can be restored
        // afterwards.
        const std::optional<double> current = CurrentAcceptableCost();
        stagedCosts_->Close();
        stagedCosts_->CreateDataSet();
        Dataset* types = AppState::Instance().StaticDataList().Find(QStringLiteral("UZN_VYDAJE"));
        Field* key = costs.FieldByName(QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"));
        Field* type = costs.FieldByName(QStringLiteral("ID_ACCEPTABLE_COSTS"));
        Field* value = costs.FieldByName(QStringLiteral("ACCEPTABLE_COSTS_VALUE"));
        for (costs.First(); !costs.Eof(); costs.Next()) {
            QVariant name;
            if (types && !type->IsNull()) {
                // The static type table may be filtered elsewhere, for example by PrepareLookups
                // for the measure; its filter is lifted for the lookup and then put back.
                const QString filter = types->Filter();
                const bool filtered = types->Filtered();
                types->SetFiltered(false);
                name = types->Lookup(
                    QStringLiteral("ID_UZN_VYDAJE"), type->Value(), QStringLiteral("NAZEV_C"));
                types->SetFilter(filter);
                types->SetFiltered(filtered);
            }
            stagedCosts_->AppendRecord({ key->Value(), name, value->Value() });
        }
        stagedCosts_->First();
        // The copy is left on its first row unless the remembered key is found again.
        if (current)
            stagedCosts_->Locate(QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"), *current);
    }

    const QString prefix = QStringLiteral("HAR_PERIOD_ACCEPTABLE_COSTS_");
    QWidget* newButton = Widget(*this, prefix + QStringLiteral("NEW"));
    UpdateListButtons(FormMode(), hasRows, newButton, Widget(*this, prefix + QStringLiteral("EDIT")),
        Widget(*this, prefix + QStringLiteral("VIEW")), Widget(*this, prefix + QStringLiteral("DELETE")));
    // A cost's type list is filtered by the chosen measure, so without a measure the New button is
    // disabled, whatever UpdateListButtons set.
    if (newButton && !ChosenMeasure(this).isValid())
        newButton->setEnabled(false);
}

// Once the grid's copy exists, the key comes from its current row, otherwise from the document
// table; the result is nullopt when the list is closed or empty.
std::optional<double> THAR_PERIOD::CurrentAcceptableCost() const
{
    if (stagedCosts_) {
        if (!stagedCosts_->Active() || stagedCosts_->IsEmpty())
            return std::nullopt;
        return stagedCosts_->FieldByName(QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"))->AsFloat();
    }
    Dataset& costs = DocumentTable(QStringLiteral("PERIOD_ACCEPTABLE_COSTS"));
    if (costs.IsEmpty())
        return std::nullopt;
    return costs.FieldByName(QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"))->AsFloat();
}

void THAR_PERIOD::RefreshMilestones()
{
    if (!HasMilestones())
        return;
    Dataset& milestones = DocumentTable(QStringLiteral("MILESTONE"));
    // Milestones use the same child filter without the validity test; I3A-Slovensko orders them by
    // date.
    FilterChildRecords(milestones, kPeriodKey, RecordKey(), FormMode() == OpenMode::New);
    if (IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Slovensko")))
        milestones.SetIndexFieldNames(QStringLiteral("DATE"));
    UpdateListButtons(FormMode(), !milestones.IsEmpty(), Widget(*this, QStringLiteral("bMILESTONE_NEW")),
        Widget(*this, QStringLiteral("bMILESTONE_EDIT")), Widget(*this, QStringLiteral("bMILESTONE_VIEW")),
        Widget(*this, QStringLiteral("bMILESTONE_DELETE")));
}

void THAR_PERIOD::OpenAcceptableCost(OpenMode mode)
{
    double key = -1;
    if (mode != OpenMode::New) {
        const std::optional<double> current = CurrentAcceptableCost();
        if (!current)
            return;
        key = *current;
    }
    // Also after Storno: answering "Ano" to saving on the way out saves the row.
    if (RunDetailDialogWatched<THAR_PERIOD_ACCEPTABLE_COSTS>(this, key, mode))
        DataChanged(this);
    // The list and its selection are rebuilt whatever the dialog returned.
    RefreshAcceptableCosts();
}

void THAR_PERIOD::HAR_PERIOD_ACCEPTABLE_COSTS_NEWClick(QObject*)
{
    OpenAcceptableCost(OpenMode::New);
}

void THAR_PERIOD::HAR_PERIOD_ACCEPTABLE_COSTS_EDITClick(QObject*)
{
    OpenAcceptableCost(OpenMode::Edit);
}

void THAR_PERIOD::HAR_PERIOD_ACCEPTABLE_COSTS_VIEWClick(QObject*)
{
    OpenAcceptableCost(OpenMode::View);
}

void THAR_PERIOD::HAR_PERIOD_ACCEPTABLE_COSTS_DELETEClick(QObject*)
{
    Dataset& costs = DocumentTable(QStringLiteral("PERIOD_ACCEPTABLE_COSTS"));
    const std::optional<double> current = CurrentAcceptableCost();
    if (!current || !ConfirmDeleteRecord())
        return;
    // The key comes from the staged copy, so the document table has to be moved onto it; a key
    // that is no longer found ends the delete.
    if (!costs.Locate(QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"), *current))
        return;
    // The row is only marked deleted, so closing without saving can give it back.
    MarkChildDeleted(costs, kPeriodKey);
    RefreshAcceptableCosts();
    DataChanged(this);
}

void THAR_PERIOD::OpenMilestone(OpenMode mode)
{
    Dataset& milestones = DocumentTable(QStringLiteral("MILESTONE"));
    double key = -1;
    if (mode != OpenMode::New) {
        if (milestones.IsEmpty())
            return;
        // The document table's current row is the milestone that is opened.
        key = milestones.FieldByName(QStringLiteral("ID_MILESTONE"))->AsFloat();
    }
    // Also after Storno: answering "Ano" to saving on the way out saves the row.
    if (RunDetailDialogWatched<TMILESTONEDetail>(this, key, mode))
        DataChanged(this);
    RefreshMilestones();
}

void THAR_PERIOD::bMILESTONE_NEWClick(QObject*)
{
    OpenMilestone(OpenMode::New);
}

void THAR_PERIOD::bMILESTONE_EDITClick(QObject*)
{
    OpenMilestone(OpenMode::Edit);
}

void THAR_PERIOD::bMILESTONE_VIEWClick(QObject*)
{
    OpenMilestone(OpenMode::View);
}

void THAR_PERIOD::bMILESTONE_DELETEClick(QObject*)
{
    Dataset& milestones = DocumentTable(QStringLiteral("MILESTONE"));
    if (milestones.IsEmpty() || !ConfirmDeleteRecord())
        return;
    MarkChildDeleted(milestones, kPeriodKey);
    RefreshMilestones();
    DataChanged(this);
}

void THAR_PERIOD::DiscardChildChanges(Dataset& children)
{
    // New children were never saved; deletions are undone for a period that exists, and
    // made final for one that was never saved (their rows had no period yet).
    RemoveUnsavedChildRecords(children, kPeriodKey);
    if (FormMode() == OpenMode::Edit)
        RestoreDeletedChildRecords(children, kPeriodKey, RecordKey());
    else
        RemoveDeletedChildRecords(children, kPeriodKey);
}

void THAR_PERIOD::FormClose(TCloseAction& action)
{
    Dataset& costs = DocumentTable(QStringLiteral("PERIOD_ACCEPTABLE_COSTS"));
    Dataset& milestones = DocumentTable(QStringLiteral("MILESTONE"));
    // View mode could not change the children, so nothing is discarded.
    if (FormMode() != OpenMode::View) {
        DiscardChildChanges(costs);
        if (HasMilestones())
            DiscardChildChanges(milestones);
    }
    // The lists leave this period's rows: the form shows every valid cost and milestone.
    if (costs.FindField(QStringLiteral("TEMP_VALIDITY")))
        ApplyFilter(costs, QStringLiteral("TEMP_VALIDITY = TRUE"));
    milestones.SetFiltered(false);
    TDotarixDetail::FormClose(action);
}

// --- acceptable cost -------------------------------------------------------------------------

THAR_PERIOD_ACCEPTABLE_COSTS::THAR_PERIOD_ACCEPTABLE_COSTS(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void THAR_PERIOD_ACCEPTABLE_COSTS::AfterDefinition()
{
    if (Config().IsOPName({ QStringLiteral("JPD2"), QStringLiteral("JPD2-TA") }))
        setWindowTitle(QStringLiteral("Způsobilé výdaje"));
    TDotarixDetail::AfterDefinition();
}

void THAR_PERIOD_ACCEPTABLE_COSTS::PrepareLookups()
{
    TDotarixDetail::PrepareLookups();
    auto* types = Component<TNaxDBLookupComboBox>(QStringLiteral("tdblcACCEPTABLE_COSTS"));
    // Nothing is filtered when the combo or its list source is missing.
    Dataset* list = types && types->ListSource() ? types->ListSource()->DataSet() : nullptr;
    if (!list)
        return;
    // The cost types of the chosen measure only; without a measure none.
    const QVariant measure = ChosenMeasure(this);
    // With no chosen measure the filter is ID_OPATRENI = -1, which leaves the list empty.
    list->SetFilter(
        QStringLiteral("ID_OPATRENI = ") + (measure.isValid() ? FloatText(measure) : QStringLiteral("-1")));
    list->SetFiltered(true);
}

void THAR_PERIOD_ACCEPTABLE_COSTS::LoadData()
{
    if (RecordKey() != -1)
        LocateRecord(QStringLiteral("PERIOD_ACCEPTABLE_COSTS"), QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"),
            RecordKey());
    TDotarixDetail::LoadData();
}

bool THAR_PERIOD_ACCEPTABLE_COSTS::SaveData()
{
    if (FormMode() == OpenMode::New) {
        SetRecordKey(AppendWithNextKey(QStringLiteral("PERIOD_ACCEPTABLE_COSTS"),
            QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"), -1, 1000));
        // Its cost type is one of the chosen measure's, so the row is valid until the
        // measure changes; the period's list shows only valid rows.
        SetDocumentValue(QStringLiteral("PERIOD_ACCEPTABLE_COSTS.TEMP_VALIDITY"), true);
    } else {
        LocateRecord(QStringLiteral("PERIOD_ACCEPTABLE_COSTS"), QStringLiteral("ID_PERIOD_ACCEPTABLE_COSTS"),
            RecordKey());
    }
    return TDotarixDetail::SaveData();
}

// --- milestone -------------------------------------------------------------------------------

TMILESTONEDetail::TMILESTONEDetail(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void TMILESTONEDetail::LoadData()
{
    if (RecordKey() != -1)
        LocateRecord(QStringLiteral("MILESTONE"), QStringLiteral("ID_MILESTONE"), RecordKey());
    TDotarixDetail::LoadData();
}

bool TMILESTONEDetail::SaveData()
{
    if (FormMode() == OpenMode::New)
        SetRecordKey(AppendWithNextKey(QStringLiteral("MILESTONE"), QStringLiteral("ID_MILESTONE"), -1, -1));
    else
        LocateRecord(QStringLiteral("MILESTONE"), QStringLiteral("ID_MILESTONE"), RecordKey());
    return TDotarixDetail::SaveData();
}

// --- permit ----------------------------------------------------------------------------------

TNUTNE_POVOLENI::TNUTNE_POVOLENI(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void TNUTNE_POVOLENI::LoadData()
{
    if (RecordKey() != -1)
        LocateRecord(QStringLiteral("POVOLENI"), QStringLiteral("ID_POVOLENI"), RecordKey());
    TDotarixDetail::LoadData();
}

bool TNUTNE_POVOLENI::SaveData()
{
    if (FormMode() == OpenMode::New) {
        // A new permit starts with an empty name, both flags set to "N" and TEMP_NEW_RECORD true,
        // before the bound controls write their values.
        SetRecordKey(AppendWithNextKey(QStringLiteral("POVOLENI"), QStringLiteral("ID_POVOLENI"), -1, 0));
        SetDocumentValue(QStringLiteral("POVOLENI.NAZEV"), QString());
        SetDocumentValue(QStringLiteral("POVOLENI.ZAZADANI"), QStringLiteral("N"));
        SetDocumentValue(QStringLiteral("POVOLENI.POVOLENI"), QStringLiteral("N"));
        SetDocumentValue(QStringLiteral("POVOLENI.TEMP_NEW_RECORD"), true);
    } else {
        LocateRecord(QStringLiteral("POVOLENI"), QStringLiteral("ID_POVOLENI"), RecordKey());
    }
    return TDotarixDetail::SaveData();
}

// --- key activity ----------------------------------------------------------------------------

TKEY_ACTIVITY::TKEY_ACTIVITY(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void TKEY_ACTIVITY::LoadData()
{
    if (RecordKey() != -1)
        LocateRecord(QStringLiteral("KEY_ACTIVITY"), QStringLiteral("ID_KEY_ACTIVITY"), RecordKey());
    TDotarixDetail::LoadData();
}

bool TKEY_ACTIVITY::SaveData()
{
    if (FormMode() == OpenMode::New)
        SetRecordKey(
            AppendWithNextKey(QStringLiteral("KEY_ACTIVITY"), QStringLiteral("ID_KEY_ACTIVITY"), -1, 1000));
    else
        LocateRecord(QStringLiteral("KEY_ACTIVITY"), QStringLiteral("ID_KEY_ACTIVITY"), RecordKey());
    // The memo's plain text is stored in TEMP_DESCRIPTION through TextToValue before the base
    // save; without the memo the field is left unchanged.
    if (auto* description = Component<TNaxMemo>(QStringLiteral("tmeKEY_ACT_DESCRIPTION")))
        SetDocumentValue(
            QStringLiteral("KEY_ACTIVITY.TEMP_DESCRIPTION"), TextToValue(description->toPlainText()));
    return TDotarixDetail::SaveData();
}

void TKEY_ACTIVITY::tmIMPLEMENTATION_METHODSDblClick(QObject* sender)
{
    // Falls back to looking the memo up by name when the sender is not a memo; in view mode the
    // detail opens read-only.
    auto* memo = qobject_cast<TNaxMemo*>(sender);
    if (!memo)
        memo = Component<TNaxMemo>(QStringLiteral("tmIMPLEMENTATION_METHODS"));
    if (memo)
        ShowMemoDetail(this, FormMode() == OpenMode::View, memo);
}

// Each dialog, TINDICATOR included, is registered under its own class name so that form
// definitions can create it by name.
void RegisterScheduleForms()
{
    RegisterFormClass<THAR_PERIOD>(QStringLiteral("THAR_PERIOD"));
    RegisterFormClass<THAR_PERIOD_ACCEPTABLE_COSTS>(QStringLiteral("THAR_PERIOD_ACCEPTABLE_COSTS"));
    RegisterFormClass<TMILESTONEDetail>(QStringLiteral("TMILESTONEDetail"));
    RegisterFormClass<TNUTNE_POVOLENI>(QStringLiteral("TNUTNE_POVOLENI"));
    RegisterFormClass<TKEY_ACTIVITY>(QStringLiteral("TKEY_ACTIVITY"));
    RegisterFormClass<TINDICATOR>(QStringLiteral("TINDICATOR"));
}

} // namespace dotarix
