/*
 * Implements the detail dialogs for the application form's small lists. When a dialog is new, its
 * SaveData appends a row with the next key and then lets the base class save. Some dialogs then
 * fill display-only TEMP_ fields that the grids show. The action dialog edits its goals as child
 * rows of GOAL_RP, filtered by the action key, binds them to that key on save and undoes unsaved
 * changes on close. The activity-aim dialog narrows its lookup list's filter on show and puts back
 * the kept filter on close or destruction.
 */
#include "content/ListDialogs.h"

#include "content/AttachmentDialog.h"
#include "content/MainForm.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxEdit.h"
#include "controls/NaxMemo.h"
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

#include <QPushButton>

namespace dotarix {

namespace {

// An invalid QVariant and a null one both count as missing, so an unset field and an absent key
// are treated the same way.
bool IsNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Writes a numeric key with up to 15 significant digits in 'g' form for use in filter text, so a
// key of 1234 gives "1234" and not "1234.00".
QString KeyText(const QVariant& key)
{
    return QString::number(key.toDouble(), 'g', 15);
}

// The text zoom on a memo of a dialog; viewing only when the dialog views.
void ZoomMemo(TDotarixForm& form, QObject* sender, const QString& fallback)
{
    // The sender is used when it is a memo; otherwise the memo named by the fallback is looked up,
    // and that result goes to ShowMemoDetail as it is.
    auto* memo = qobject_cast<TNaxMemo*>(sender);
    if (!memo)
        memo = form.Component<TNaxMemo>(fallback);
    ShowMemoDetail(&form, form.FormMode() == OpenMode::View, memo);
}

// The copy of a memo that a grid shows; the copy holds at most its field's length.
void CopySourceForGrid(const QString& table)
{
    Field* copy = DocumentField(table + QStringLiteral(".TEMP_SOURCE"));
    const QString source = GetDocumentValue(table + QStringLiteral(".SOURCE")).toString();
    // When the copy field has a positive size, the source is cut to it; with size 0 or no such
    // field the whole text is kept. Example: Size 255 and a 300-character source keep the first
    // 255 characters.
    const int size = copy && copy->Size() > 0 ? copy->Size() : int(source.size());
    // An empty source sets the copy to null rather than to an empty string.
    SetDocumentValue(
        table + QStringLiteral(".TEMP_SOURCE"), source.isEmpty() ? QVariant() : QVariant(source.left(size)));
}

// Whether a row of the table has the text in the field, whatever its filter shows.
bool HasRowWithText(const QString& tableName, const QString& fieldName, const QString& text)
{
    Dataset& table = DocumentTable(tableName);
    // The field's position among the fields gives the column that RecordValue reads.
    const int column = int(table.Fields().indexOf(table.FieldByName(fieldName)));
    const bool filtered = table.Filtered();
    // The filter is switched off so that every row is searched, and its earlier state is put back
    // before returning, so other readers see the table as it was.
    table.SetFiltered(false);
    bool found = false;
    // The loop stops at the first match, and the match is exact string equality, so an empty text
    // also matches a row whose field reads empty.
    for (int row = 0; row < table.RecordCount() && !found; ++row)
        found = table.RecordValue(row, column).toString() == text;
    table.SetFiltered(filtered);
    return found;
}

} // namespace

// Each dialog class is registered under its own class name so that it can be created from that
// name.
void RegisterContentDialogs()
{
    RegisterFormClass<TAPPENDIX>(QStringLiteral("TAPPENDIX"));
    RegisterFormClass<TCOMPETITION>(QStringLiteral("TCOMPETITION"));
    RegisterFormClass<TACTIONDetail>(QStringLiteral("TACTIONDetail"));
    RegisterFormClass<TGOAL_RPDetail>(QStringLiteral("TGOAL_RPDetail"));
    RegisterFormClass<TZadostDetail>(QStringLiteral("TZadostDetail"));
    RegisterFormClass<TOTHER_PROJECTSDetail>(QStringLiteral("TOTHER_PROJECTSDetail"));
    RegisterFormClass<TLegPodkladDetail>(QStringLiteral("TLegPodkladDetail"));
    RegisterFormClass<TZapojeniDetail>(QStringLiteral("TZapojeniDetail"));
    RegisterFormClass<TActivityAimDetail>(QStringLiteral("TActivityAimDetail"));
}

// Competitions ---------------------------------------------------------------------------

bool TCOMPETITION::SaveData()
{
    // The new row is appended before the base save, which then works on the appended current row.
    if (FormMode() == OpenMode::New)
        AppendWithNextKey(QStringLiteral("COMPETITION"), QStringLiteral("ID_COMPETITION"), -1, 1000);
    return TDotarixDetail::SaveData();
}

void TCOMPETITION::tmCOMPETITION_NOTEDblClick(QObject* sender)
{
    ZoomMemo(*this, sender, QStringLiteral("tmCOMPETITION_NOTE"));
}

// Goals and actions ----------------------------------------------------------------------

bool TGOAL_RPDetail::SaveData()
{
    // A new goal gets a key of its own at once (the working programme refers to goals by
    // it); its action is settled by the action's save.
    if (FormMode() == OpenMode::New)
        AppendWithNextKey(QStringLiteral("GOAL_RP"), QStringLiteral("ID_GOAL_RP"), -1, 0);
    return TDotarixDetail::SaveData();
}

void TACTIONDetail::LoadData()
{
    // The base load runs first, then the action key is read; a null key maps to -1, which
    // FormClose treats like a new action.
    TDotarixDetail::LoadData();
    const QVariant key = GetDocumentValue(QStringLiteral("ACTION.ID_ACTION"));
    actionKey_ = IsNullValue(key) ? -1 : key.toDouble();
}

void TACTIONDetail::FormShow(QObject* sender)
{
    TDotarixDetail::FormShow(sender);
    // The goals are filtered after the base show, so the goal buttons match the rows the grid
    // shows.
    UpdateGoalList();
}

void TACTIONDetail::UpdateGoalList()
{
    Dataset& goals = DocumentTable(QStringLiteral("GOAL_RP"));
    // Only goals whose ID_ACTION equals actionKey_ stay visible; the last argument tells
    // FilterChildRecords whether the action is still new.
    FilterChildRecords(goals, QStringLiteral("ID_ACTION"), actionKey_, FormMode() == OpenMode::New);
    // The Edit, View and Delete buttons depend on whether any goal is visible; the mode is passed
    // along with that.
    UpdateListButtons(FormMode(), !goals.IsEmpty(), Component<QWidget>(QStringLiteral("bGOAL_RP_New")),
        Component<QWidget>(QStringLiteral("bGOAL_RP_Edit")),
        Component<QWidget>(QStringLiteral("bGOAL_RP_View")),
        Component<QWidget>(QStringLiteral("bGOAL_RP_Delete")));
}

void TACTIONDetail::RunGoalDialog(OpenMode mode)
{
    // The goal dialog works on the current GOAL_RP row; afterwards the list is refiltered to pick
    // up a goal added there, and only a run that is not View marks the action changed.
    RunDetailDialog<TGOAL_RPDetail>(this, -1, mode);
    UpdateGoalList();
    if (mode != OpenMode::View)
        DataChanged(this);
}

void TACTIONDetail::bGOAL_RP_NewClick(QObject*)
{
    RunGoalDialog(OpenMode::New);
}

void TACTIONDetail::bGOAL_RP_EditClick(QObject*)
{
    // Edit and View do nothing on an empty list, since there is then no current goal to open.
    if (!DocumentTable(QStringLiteral("GOAL_RP")).IsEmpty())
        RunGoalDialog(OpenMode::Edit);
}

void TACTIONDetail::bGOAL_RP_ViewClick(QObject*)
{
    if (!DocumentTable(QStringLiteral("GOAL_RP")).IsEmpty())
        RunGoalDialog(OpenMode::View);
}

void TACTIONDetail::bGOAL_RP_DeleteClick(QObject*)
{
    Dataset& goals = DocumentTable(QStringLiteral("GOAL_RP"));
    if (goals.IsEmpty())
        return;
    const QVariant key = goals.FieldByName(QStringLiteral("ID_GOAL_RP"))->Value();
    // A goal without a key skips the usage check and goes straight to the confirmation.
    if (!IsNullValue(key)) {
        // Asked without leaving the working programme filtered for its other readers.
        Dataset& program = DocumentTable(QStringLiteral("WORKING_PROGRAM"));
        const int column = int(program.Fields().indexOf(program.FieldByName(QStringLiteral("ID_GOAL_RP"))));
        const bool filtered = program.Filtered();
        program.SetFiltered(false);
        bool used = false;
        // Each WORKING_PROGRAM row is compared by number with the goal key, and a null value never
        // matches. The loop ends at the first use found.
        for (int row = 0; row < program.RecordCount() && !used; ++row) {
            const QVariant value = program.RecordValue(row, column);
            used = !IsNullValue(value) && value.toDouble() == key.toDouble();
        }
        program.SetFiltered(filtered);
        // A goal that any working programme uses is not deleted; the user gets a warning and
        // nothing changes.
        if (used) {
            Prompts::Current().Warning(QStringLiteral("Nelze smazat záznam"),
                QStringLiteral(
                    "Nelze smazat cíl, protože je již použit na pracovním programu některého partnera"));
            return;
        }
    }
    // Only a Yes answer deletes; any other answer leaves the goal as it is.
    if (Prompts::Current().MessageBox(QString(), QStringLiteral("Skutečně chcete smazat záznam?"),
            PromptIcon::Warning, PromptButton::Yes | PromptButton::No, PromptButton::Yes)
        != PromptButton::Yes)
        return;
    // The goal is only marked deleted under ID_ACTION, so FormClose can still bring it back if the
    // action is not saved.
    MarkChildDeleted(goals, QStringLiteral("ID_ACTION"));
    UpdateGoalList();
    DataChanged(this);
}

void TACTIONDetail::tmDESCRIPTIONDblClick(QObject* sender)
{
    ZoomMemo(*this, sender, QStringLiteral("tmDESCRIPTION"));
}

bool TACTIONDetail::SaveData()
{
    // A new action is appended and takes its new key; an existing one reads its key again.
    // Example: with key 1005, the goals made here get ID_ACTION 1005 when they are adopted.
    if (FormMode() == OpenMode::New)
        actionKey_ = AppendWithNextKey(QStringLiteral("ACTION"), QStringLiteral("ID_ACTION"), -1, 1000);
    else
        actionKey_ = GetDocumentValue(QStringLiteral("ACTION.ID_ACTION")).toDouble();
    // This runs after the key is known, so the goals are adopted under the final key and not under
    // -1.
    AdoptChildRecords(DocumentTable(QStringLiteral("GOAL_RP")), QStringLiteral("ID_ACTION"), actionKey_);
    return TDotarixDetail::SaveData();
}

void TACTIONDetail::FormClose(TCloseAction& action)
{
    // Whatever the dialog did not save is undone: a deleted goal of an existing action comes
    // back, goals made here go. After a save there is nothing left to settle.
    Dataset& goals = DocumentTable(QStringLiteral("GOAL_RP"));
    // With no action key, goals marked deleted are removed outright; otherwise they are restored
    // under the action's key.
    if (FormMode() == OpenMode::New || actionKey_ < 0)
        RemoveDeletedChildRecords(goals, QStringLiteral("ID_ACTION"));
    else
        RestoreDeletedChildRecords(goals, QStringLiteral("ID_ACTION"), actionKey_);
    // Goals that were never settled go, and the filter is lifted so that later readers of GOAL_RP
    // see every row.
    RemoveUnsavedChildRecords(goals, QStringLiteral("ID_ACTION"));
    goals.SetFiltered(false);
    TDotarixDetail::FormClose(action);
}

// Other applications and projects --------------------------------------------------------

bool TZadostDetail::SaveData()
{
    // CopySourceForGrid runs only after the base save succeeds, so a failed save leaves the grid
    // copy as it was.
    if (FormMode() == OpenMode::New)
        AppendWithNextKey(QStringLiteral("APPLICATION"), QStringLiteral("ID_APPLICATION"), -1, -1);
    if (!TDotarixDetail::SaveData())
        return false;
    CopySourceForGrid(QStringLiteral("APPLICATION"));
    return true;
}

void TZadostDetail::meZAD_SOURCEDblClick(QObject* sender)
{
    ZoomMemo(*this, sender, QStringLiteral("meZAD_SOURCE"));
}

// Same steps as the application dialog, but on the OTHER_PROJECT table.
bool TOTHER_PROJECTSDetail::SaveData()
{
    if (FormMode() == OpenMode::New)
        AppendWithNextKey(QStringLiteral("OTHER_PROJECT"), QStringLiteral("ID_OTHER_PROJECT"), -1, -1);
    if (!TDotarixDetail::SaveData())
        return false;
    CopySourceForGrid(QStringLiteral("OTHER_PROJECT"));
    return true;
}

void TOTHER_PROJECTSDetail::meOTH_PRJ_SOURCEDblClick(QObject* sender)
{
    ZoomMemo(*this, sender, QStringLiteral("meOTH_PRJ_SOURCE"));
}

// Legal documents ------------------------------------------------------------------------

bool TLegPodkladDetail::SaveData()
{
    // Editing and viewing go straight to the base save; the duplicate check applies only to a new
    // entry.
    if (FormMode() != OpenMode::New)
        return TDotarixDetail::SaveData();
    auto* lookup = Component<TNaxDBLookupComboBox>(QStringLiteral("tdblcLEG_PODKLAD"));
    // Without the lookup, an empty text is checked and stored.
    const QString text = lookup ? lookup->Text() : QString();
    // A duplicate is found by the display name in TEMP_NAZEV across all rows, whatever the filter
    // shows.
    if (HasRowWithText(QStringLiteral("PROJECT_LEG_PODKLADY"), QStringLiteral("TEMP_NAZEV"), text)) {
        // Already listed: nothing to add, and nothing to ask about on close.
        SetModified(false);
        return true;
    }
    AppendWithNextKey(QStringLiteral("PROJECT_LEG_PODKLADY"), QStringLiteral("ID_LEG_PODKLADU"), -1, 1000);
    // The shown name goes into TEMP_NAZEV, which is the field the next duplicate check compares.
    SetDocumentValue(QStringLiteral("PROJECT_LEG_PODKLADY.TEMP_NAZEV"), text);
    return TDotarixDetail::SaveData();
}

// Realisation team -----------------------------------------------------------------------

void TZapojeniDetail::FormShow(QObject* sender)
{
    auto* lookup = Component<TNaxDBLookupComboBox>(QStringLiteral("tldbcbREA_GRP_SUBJECT"));
    if (auto* supplier = Component<TNaxCheckBox>(QStringLiteral("REA_GRP_SUPPLIER"))) {
        const bool wasBlocked = supplier->blockSignals(true);
        // The box is checked when there is no lookup or it holds no subject key. Signals are
        // blocked so that setting the box does not run the change handler at this point.
        supplier->SetChecked(!lookup || IsNullValue(lookup->KeyValue()));
        supplier->blockSignals(wasBlocked);
    }
    // The handler is called by hand once, because the blocked signal did not run it, and before
    // the base show.
    REA_GRP_SUPPLIERCheckChange(this);
    TDotarixDetail::FormShow(sender);
}

void TZapojeniDetail::REA_GRP_SUPPLIERCheckChange(QObject*)
{
    auto* supplier = Component<TNaxCheckBox>(QStringLiteral("REA_GRP_SUPPLIER"));
    auto* lookup = Component<TNaxDBLookupComboBox>(QStringLiteral("tldbcbREA_GRP_SUBJECT"));
    if (!supplier || !lookup)
        return;
    const bool isSupplier = supplier->Checked();
    // A supplier needs no subject, so the lookup is required only when the box is unchecked;
    // checking the box also clears the chosen subject.
    lookup->SetRequiredField(!isSupplier);
    if (isSupplier)
        lookup->SetKeyValue(QVariant());
    // In View mode the enabled state is left as the base form set it.
    if (FormMode() != OpenMode::View)
        lookup->SetEnabled(!isSupplier);
}

void TZapojeniDetail::meREA_GRP_PARTICIPATIONDblClick(QObject* sender)
{
    ZoomMemo(*this, sender, QStringLiteral("meREA_GRP_PARTICIPATION"));
}

bool TZapojeniDetail::SaveData()
{
    if (FormMode() == OpenMode::New)
        AppendWithNextKey(
            QStringLiteral("REALIZATION_GROUP"), QStringLiteral("ID_REALIZATION_GROUP"), -1, -1);
    if (!TDotarixDetail::SaveData())
        return false;
    auto* supplier = Component<TNaxCheckBox>(QStringLiteral("REA_GRP_SUPPLIER"));
    auto* lookup = Component<TNaxDBLookupComboBox>(QStringLiteral("tldbcbREA_GRP_SUBJECT"));
    const bool isSupplier = supplier && supplier->Checked();
    // TEMP_NAZEV_SUBJEKTU gets the fixed supplier label or the lookup's shown text.
    // TEMP_PARTICIPATION copies PARTICIPATION. Both are written only after the base save has
    // succeeded.
    SetDocumentValue(QStringLiteral("REALIZATION_GROUP.TEMP_NAZEV_SUBJEKTU"),
        isSupplier ? QStringLiteral("Dodavatel") : (lookup ? lookup->Text() : QString()));
    SetDocumentValue(QStringLiteral("REALIZATION_GROUP.TEMP_PARTICIPATION"),
        GetDocumentValue(QStringLiteral("REALIZATION_GROUP.PARTICIPATION")));
    return true;
}

// Activity aims --------------------------------------------------------------------------

TActivityAimDetail::~TActivityAimDetail()
{
    // The list's filter is put back here as well, in case FormClose never ran; after a FormClose
    // this call does nothing.
    RestoreAimList();
}

QString TActivityAimDetail::AimFilter(const QVariant& measure, const QVariant& subMeasure)
{
    // A null measure becomes 0. Example: measure 12 with no sub-measure gives "(ID_OPATRENI =
    // 12)"; no measure with sub-measure 7 gives "(ID_OPATRENI = 0) OR (ID_PODOPATRENI = 7)".
    QString filter = QStringLiteral("(ID_OPATRENI = ")
        + (IsNullValue(measure) ? QStringLiteral("0") : KeyText(measure)) + QStringLiteral(")");
    if (!IsNullValue(subMeasure))
        filter += QStringLiteral(" OR (ID_PODOPATRENI = ") + KeyText(subMeasure) + QStringLiteral(")");
    return filter;
}

Dataset* TActivityAimDetail::AimList() const
{
    auto* lookup = Component<TNaxDBLookupComboBox>(QStringLiteral("tdblcActivityAim"));
    // The result is null when the lookup is missing or has no list source.
    return lookup && lookup->ListSource() ? lookup->ListSource()->DataSet() : nullptr;
}

void TActivityAimDetail::RestoreAimList()
{
    // Only a filter set by this dialog is undone. The flag is cleared first, so a second call does
    // nothing.
    if (!listFiltered_)
        return;
    listFiltered_ = false;
    if (Dataset* list = AimList()) {
        // Filtering is switched off while the kept filter text goes back, and then the kept on/off
        // state is restored.
        list->SetFiltered(false);
        list->SetFilter(keptFilter_);
        list->SetFiltered(keptFiltered_);
    }
}

void TActivityAimDetail::FormShow(QObject* sender)
{
    // Only the first show narrows the list. A later show leaves the kept filter alone instead of
    // overwriting it with the narrowed one.
    if (Dataset* list = AimList(); list && !listFiltered_) {
        auto* main = qobject_cast<TMainForm*>(Owner());
        // When the owner is not the main form, both keys are null and the filter becomes
        // "(ID_OPATRENI = 0)".
        const QVariant measure = main ? main->ChosenMeasureKey(false) : QVariant();
        const QVariant subMeasure = main ? main->ChosenMeasureKey(true) : QVariant();
        keptFilter_ = list->Filter();
        keptFiltered_ = list->Filtered();
        listFiltered_ = true;
        list->SetFiltered(false);
        list->SetFilter(AimFilter(measure, subMeasure));
        list->SetFiltered(true);
    }
    TDotarixDetail::FormShow(sender);
}

void TActivityAimDetail::tdblcActivityAimClick(QObject*)
{
    Dataset* list = AimList();
    auto* lookup = Component<TNaxDBLookupComboBox>(QStringLiteral("tdblcActivityAim"));
    if (!list || list->IsEmpty() || !lookup)
        return;
    // The number is the CISLO of the list row whose NAZEV_C equals the shown text; a name that is
    // not found gives null, which clears the edit.
    const QVariant number = list->Lookup(QStringLiteral("NAZEV_C"), lookup->Text(), QStringLiteral("CISLO"));
    if (auto* edit = Component<TNaxEdit>(QStringLiteral("tneNUMBER")))
        edit->setText(IsNullValue(number) ? QString() : number.toString());
    // Choosing an aim enables OK, except when the dialog only views.
    if (bOK && FormMode() != OpenMode::View)
        bOK->setEnabled(true);
}

bool TActivityAimDetail::SaveData()
{
    if (FormMode() != OpenMode::New)
        return TDotarixDetail::SaveData();
    auto* lookup = Component<TNaxDBLookupComboBox>(QStringLiteral("tdblcActivityAim"));
    const QString text = lookup ? lookup->Text() : QString();
    // A new aim whose name is already in ACTIVITY_AIM adds nothing and clears the modified flag.
    if (HasRowWithText(QStringLiteral("ACTIVITY_AIM"), QStringLiteral("TEMP_NAZEV_C"), text)) {
        SetModified(false);
        return true;
    }
    QVariant number, measure, subMeasure;
    // Number and keys are looked up by the shown name; without a list all three stay null.
    if (Dataset* list = AimList()) {
        number = list->Lookup(QStringLiteral("NAZEV_C"), text, QStringLiteral("CISLO"));
        measure = list->Lookup(QStringLiteral("NAZEV_C"), text, QStringLiteral("ID_OPATRENI"));
        subMeasure = list->Lookup(QStringLiteral("NAZEV_C"), text, QStringLiteral("ID_PODOPATRENI"));
    }
    // The row is appended, then edited and posted with the looked-up values before the base save
    // runs.
    AppendWithNextKey(QStringLiteral("ACTIVITY_AIM"), QStringLiteral("ID_ACTIVITY_AIM"), -1, 1000);
    Dataset& aims = DocumentTable(QStringLiteral("ACTIVITY_AIM"));
    aims.Edit();
    aims.FieldByName(QStringLiteral("TEMP_NAZEV_C"))->SetValue(text);
    aims.FieldByName(QStringLiteral("TEMP_NUMBER"))
        ->SetValue(IsNullValue(number) ? QVariant() : QVariant(number.toString()));
    aims.FieldByName(QStringLiteral("ID_OPATRENI"))->SetValue(measure);
    aims.FieldByName(QStringLiteral("ID_PODOPATRENI"))->SetValue(subMeasure);
    // ID_PROJECT comes from the current PROJECT row.
    aims.FieldByName(QStringLiteral("ID_PROJECT"))
        ->SetValue(GetDocumentValue(QStringLiteral("PROJECT.ID_PROJECT")));
    aims.FieldByName(QStringLiteral("TEMP_VALIDITY"))->SetValue(true);
    aims.Post();
    return TDotarixDetail::SaveData();
}

void TActivityAimDetail::FormClose(TCloseAction& action)
{
    // The list filter is put back before the base close runs.
    RestoreAimList();
    TDotarixDetail::FormClose(action);
}

} // namespace dotarix
