/*
 * Handles the main form's editable lists and the fields derived from the description pages. The
 * New, Edit and View buttons of each list go through RunListDialog, which checks that the named
 * grid exists and, outside New mode, that it has a row, then runs the detail dialog and refreshes.
 * Delete buttons go through DeleteListRow, except for actions, whose own routine first clears and
 * removes dependent goal rows. Change and exit handlers recompute sums, tick boxes from text and
 * fill the Latin name, most of them doing nothing while loading_ is set so that a document being
 * read in is not rewritten.
 */
#include "content/MainForm.h"

#include "content/AttachmentDialog.h"
#include "content/ListDialogs.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxMemo.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentNaming.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ListCommands.h"
#include "forms/MemoDetailForm.h"
#include "programme/ProgrammeFamilies.h"

#include <QLineEdit>

namespace dotarix {

namespace {

// Returns the named document table only when it exists and is active, so callers treat an inactive
// table exactly like a missing one and get nullptr.
Dataset* ListTable(const QString& name)
{
    Dataset* table = AppState::Instance().DocumentDataList().Find(name);
    return table && table->Active() ? table : nullptr;
}

// The file-name rule applied letter by letter: the same characters kept and folded, but
// never cut to the length of a file name.
QString LatinName(const QString& text)
{
    // Each character is passed through the rule on its own, so the length limit of
    // FileNameFromRequestName can never shorten the joined result.
    QString result;
    for (const QChar c : text)
        result += FileNameFromRequestName(QString(c));
    // Underscores in the joined result become spaces, whether the rule produced them or the user
    // typed them.
    return result.replace(u'_', u' ');
}

} // namespace

// Detail selects the dialog class to run; grid is used only to check that the list exists and,
// outside New mode, that its data set has a row.
template <typename Detail> void TMainForm::RunListDialog(const QString& grid, OpenMode mode)
{
    // A programme whose definition has no such list has no dialog for it either.
    auto* list = Component<TNaxCustomDBGrid>(grid);
    if (!list)
        return;
    // Editing and viewing need a row to work on.
    if (mode != OpenMode::New
        && (!list->Source() || !list->Source()->DataSet() || list->Source()->DataSet()->IsEmpty()))
        return;
    // The document is marked changed only when the dialog reports true.
    if (RunDetailDialogWatched<Detail>(this, -1, mode))
        DataChanged(this);
    // New and Edit refresh the page even when the dialog returned false; View never refreshes.
    if (mode != OpenMode::View)
        RefreshActivePage();
}

// Explicitly instantiated for TAPPENDIX, which no handler here uses, so the template body is
// emitted for callers that use that type.
template void TMainForm::RunListDialog<TAPPENDIX>(const QString& grid, OpenMode mode);

// Deletes the current row of the table behind a grid after the user confirms. The grid must exist,
// the table must be active and non-empty, and the form must not be in View mode; otherwise, or if
// the user declines, nothing changes and false is returned. Callers use a true result to decide
// whether to refresh.
bool TMainForm::DeleteListRow(const QString& grid, const QString& tableName)
{
    Dataset* table = FindComponent(grid) ? ListTable(tableName) : nullptr;
    if (!table || table->IsEmpty() || FormMode() == OpenMode::View)
        return false;
    if (!ConfirmDeleteRecord())
        return false;
    DeleteCurrentRecord(*table);
    DataChanged(this);
    return true;
}

// Public procurement ---------------------------------------------------------------------

void TMainForm::bCOMPETITION_NEWClick(QObject*)
{
    RunListDialog<TCOMPETITION>(QStringLiteral("tdbgCOMPETITION"), OpenMode::New);
}
void TMainForm::bCOMPETITION_EDITClick(QObject*)
{
    RunListDialog<TCOMPETITION>(QStringLiteral("tdbgCOMPETITION"), OpenMode::Edit);
}
void TMainForm::bCOMPETITION_VIEWClick(QObject*)
{
    RunListDialog<TCOMPETITION>(QStringLiteral("tdbgCOMPETITION"), OpenMode::View);
}
void TMainForm::bCOMPETITION_DELETEClick(QObject*)
{
    DeleteListRow(QStringLiteral("tdbgCOMPETITION"), QStringLiteral("COMPETITION"));
    RefreshActivePage();
}

// Actions --------------------------------------------------------------------------------

void TMainForm::bACTION_NewClick(QObject*)
{
    RunListDialog<TACTIONDetail>(QStringLiteral("tdbgACTION"), OpenMode::New);
}
void TMainForm::bACTION_EditClick(QObject*)
{
    RunListDialog<TACTIONDetail>(QStringLiteral("tdbgACTION"), OpenMode::Edit);
}
void TMainForm::bACTION_ViewClick(QObject*)
{
    RunListDialog<TACTIONDetail>(QStringLiteral("tdbgACTION"), OpenMode::View);
}
void TMainForm::bACTION_DeleteClick(QObject*)
{
    // Uses the same guards as DeleteListRow, but the action's goals must go with it, so the
    // deletion is written out here.
    Dataset* actions
        = FindComponent(QStringLiteral("tdbgACTION")) ? ListTable(QStringLiteral("ACTION")) : nullptr;
    if (!actions || actions->IsEmpty() || FormMode() == OpenMode::View || !ConfirmDeleteRecord())
        return;
    // Goals are touched only when the action key holds a value; a row with a null ID_ACTION is
    // deleted on its own.
    const QVariant key = actions->FieldByName(QStringLiteral("ID_ACTION"))->Value();
    if (key.isValid() && !key.isNull()) {
        // Seventeen significant digits make a double key round-trip exactly into the filter text,
        // e.g. 42 gives "ID_ACTION=42".
        const QString goalFilter = QStringLiteral("ID_ACTION=") + QString::number(key.toDouble(), 'g', 17);
        // The partners' working programmes must not keep keys of goals that no longer exist.
        Dataset* goals = ListTable(QStringLiteral("GOAL_RP"));
        Dataset* program = ListTable(QStringLiteral("WORKING_PROGRAM"));
        if (goals && program) {
            QList<QVariant> goalKeys;
            // Goal keys are gathered into a list first, because the goal rows are removed by
            // DeleteRows afterwards.
            ApplyFilter(*goals, goalFilter);
            for (goals->First(); !goals->Eof(); goals->Next())
                goalKeys << goals->FieldByName(QStringLiteral("ID_GOAL_RP"))->Value();
            goals->SetFiltered(false);
            // The programme table's filter text and filtered flag are saved here. They are
            // restored after the loop: filtering is turned off, the saved text is set, and then
            // the saved flag is set again.
            const bool programFiltered = program->Filtered();
            const QString programFilter = program->Filter();
            for (const QVariant& goal : std::as_const(goalKeys)) {
                // In every programme row that refers to a goal, that goal's key is replaced by a
                // null QVariant; null goal keys are skipped.
                if (goal.isValid() && !goal.isNull())
                    SetFieldInAllRows(*program,
                        QStringLiteral("ID_GOAL_RP=") + QString::number(goal.toDouble(), 'g', 17),
                        QStringLiteral("ID_GOAL_RP"), QVariant());
            }
            program->SetFiltered(false);
            program->SetFilter(programFilter);
            program->SetFiltered(programFiltered);
        }
        // Goal rows are deleted even when either table is missing; in that case only the programme
        // clean-up is skipped.
        DeleteRows(QStringLiteral("GOAL_RP"), goalFilter);
    }
    // The action row itself goes last, after its dependents.
    DeleteCurrentRecord(*actions);
    DataChanged(this);
    RefreshActivePage();
}

// Other applications and projects --------------------------------------------------------

void TMainForm::bZadostiNewClick(QObject*)
{
    RunListDialog<TZadostDetail>(QStringLiteral("bgZadosti"), OpenMode::New);
}
void TMainForm::bZadostiEditClick(QObject*)
{
    RunListDialog<TZadostDetail>(QStringLiteral("bgZadosti"), OpenMode::Edit);
}
void TMainForm::bZadostiViewClick(QObject*)
{
    RunListDialog<TZadostDetail>(QStringLiteral("bgZadosti"), OpenMode::View);
}
void TMainForm::bZadostiDeleteClick(QObject*)
{
    if (DeleteListRow(QStringLiteral("bgZadosti"), QStringLiteral("APPLICATION")))
        RefreshActivePage();
}

void TMainForm::bDALSI_PROJEKTY_NEWClick(QObject*)
{
    RunListDialog<TOTHER_PROJECTSDetail>(QStringLiteral("tdbgDALSI_PROJEKTY"), OpenMode::New);
}
void TMainForm::bDALSI_PROJEKTY_EDITClick(QObject*)
{
    RunListDialog<TOTHER_PROJECTSDetail>(QStringLiteral("tdbgDALSI_PROJEKTY"), OpenMode::Edit);
}
void TMainForm::bDALSI_PROJEKTY_VIEWClick(QObject*)
{
    RunListDialog<TOTHER_PROJECTSDetail>(QStringLiteral("tdbgDALSI_PROJEKTY"), OpenMode::View);
}
void TMainForm::bDALSI_PROJEKTY_DELETEClick(QObject*)
{
    if (DeleteListRow(QStringLiteral("tdbgDALSI_PROJEKTY"), QStringLiteral("OTHER_PROJECT")))
        RefreshActivePage();
}

// Legal documents, team, activity aims ---------------------------------------------------

void TMainForm::bLEG_PODKLADYNewClick(QObject*)
{
    RunListDialog<TLegPodkladDetail>(QStringLiteral("tdbgLEG_PODKLADY"), OpenMode::New);
}
void TMainForm::bLEG_PODKLADYDeleteClick(QObject*)
{
    if (DeleteListRow(QStringLiteral("tdbgLEG_PODKLADY"), QStringLiteral("PROJECT_LEG_PODKLADY")))
        RefreshActivePage();
}

void TMainForm::bZAPOJENI_NEWClick(QObject*)
{
    RunListDialog<TZapojeniDetail>(QStringLiteral("tdbgZAPOJENI"), OpenMode::New);
}
void TMainForm::bZAPOJENI_EDITClick(QObject*)
{
    RunListDialog<TZapojeniDetail>(QStringLiteral("tdbgZAPOJENI"), OpenMode::Edit);
}
void TMainForm::bZAPOJENI_VIEWClick(QObject*)
{
    RunListDialog<TZapojeniDetail>(QStringLiteral("tdbgZAPOJENI"), OpenMode::View);
}
void TMainForm::bZAPOJENI_DELETEClick(QObject*)
{
    if (DeleteListRow(QStringLiteral("tdbgZAPOJENI"), QStringLiteral("REALIZATION_GROUP")))
        RefreshActivePage();
}

void TMainForm::bACTIVITY_AIM_ADDClick(QObject*)
{
    RunListDialog<TActivityAimDetail>(QStringLiteral("tdbgACTIVITY_AIM"), OpenMode::New);
}
void TMainForm::bACTIVITY_AIM_DELETEClick(QObject*)
{
    if (DeleteListRow(QStringLiteral("tdbgACTIVITY_AIM"), QStringLiteral("ACTIVITY_AIM")))
        RefreshActivePage();
}

// Only the legal-documents group is switched here; a form without that group is left alone.
void TMainForm::ApplyListVisibility()
{
    // Legal documents are a list of the Saxon programme only.
    if (auto* legal = qobject_cast<QWidget*>(FindComponent(QStringLiteral("gbLEG_PODKLADY"))))
        legal->setVisible(IsProgrammeOrShortened(Config(), QStringLiteral("I3A-Sasko")));
}

// Text zoom ------------------------------------------------------------------------------

void TMainForm::ShowMemoDetail(QObject* sender)
{
    // The zoom opens read-only in View mode; a sender that is not a TNaxMemo reaches the helper as
    // nullptr.
    dotarix::ShowMemoDetail(this, FormMode() == OpenMode::View, qobject_cast<TNaxMemo*>(sender));
}

// Derived fields of the description pages ------------------------------------------------

void TMainForm::tneSTA_INTERVENTION_Change(QObject*)
{
    // While loading, the stored sum and tick are kept as they were read, not recomputed.
    if (loading_)
        return;
    double sum = 0;
    bool any = false;
    // Adds the four intervention edits and ticks the recipient box when any of them is non-zero,
    // e.g. 100, 0, 50, 0 gives 150 and a tick; all zeros give 0 and untick it.
    for (int i = 1; i <= 4; ++i) {
        const double value = EditValue(QStringLiteral("tneSTA_INTERVENTION_%1").arg(i));
        sum += value;
        any = any || value != 0;
    }
    SetEditValue(QStringLiteral("tneSTA_INTERVENTION_SUM"), sum);
    SetChecked(QStringLiteral("STA_RECIPIENT_LAST_3_YEARS"), any);
}

void TMainForm::OTA_OTHER_PROJECTSChange(QObject*)
{
    // Any non-blank text ticks the box and clearing the text unticks it; whitespace alone counts
    // as empty.
    if (!loading_)
        SetChecked(QStringLiteral("OTA_OTHER_EXISTS"),
            !ControlText(QStringLiteral("OTA_OTHER_PROJECTS")).trimmed().isEmpty());
}

void TMainForm::OTA_OTHER_PROJECTS_OLDChange(QObject* sender)
{
    // The older control gets the same rule, and it reads OTA_OTHER_PROJECTS, not its own sender.
    OTA_OTHER_PROJECTSChange(sender);
}

void TMainForm::OTA_APPL_DESCChange(QObject*)
{
    if (!loading_)
        SetChecked(QStringLiteral("OTA_APPLICATIONS"),
            !ControlText(QStringLiteral("OTA_APPL_DESC")).trimmed().isEmpty());
}

void TMainForm::DSC_MEASURESClick(QObject*)
{
    auto* lookup = Component<TNaxDBLookupComboBox>(QStringLiteral("DSC_MEASURES"));
    // The box is ticked when the lookup holds a key and unticked when its key is invalid or null;
    // meDSC_MEASURESChange applies the same rule to typed text.
    if (!loading_ && lookup)
        SetChecked(
            QStringLiteral("DSC_HAS_MEASURES"), lookup->KeyValue().isValid() && !lookup->KeyValue().isNull());
}

void TMainForm::meDSC_MEASURESChange(QObject*)
{
    if (!loading_)
        SetChecked(QStringLiteral("DSC_HAS_MEASURES"),
            !ControlText(QStringLiteral("meDSC_MEASURES")).trimmed().isEmpty());
}

void TMainForm::IND_SUPPORTED_MANChange(QObject*)
{
    // The total is recomputed from both parts whichever edit changed, e.g. 12 clients plus 3
    // providers gives 15.
    if (!loading_)
        SetEditValue(QStringLiteral("IND_SUPPORTED_MAN_TOTAL"),
            EditValue(QStringLiteral("IND_SUPPORTED_MAN_CLIENTS"))
                + EditValue(QStringLiteral("IND_SUPPORTED_MAN_PROVIDER")));
}

void TMainForm::IND_SUPPORTED_MAN_CLIENTS_FChange(QObject*)
{
    // The same sum for the _F edits, written to their own total.
    if (!loading_)
        SetEditValue(QStringLiteral("IND_SUPPORTED_MAN_TOTAL_F"),
            EditValue(QStringLiteral("IND_SUPPORTED_MAN_CLIENTS_F"))
                + EditValue(QStringLiteral("IND_SUPPORTED_MAN_PROVIDER_F")));
}

void TMainForm::teNAME_RP_LATExit(QObject*)
{
    // When the user leaves the Latin name, it is folded through LatinName, and the text is written
    // back only when the folded result differs.
    if (FormMode() == OpenMode::View)
        return;
    const QString own = ControlText(QStringLiteral("teNAME_RP_LAT"));
    const QString latin = LatinName(own);
    if (latin != own)
        SetControlText(QStringLiteral("teNAME_RP_LAT"), latin);
}

void TMainForm::teNAME_RP_CZExit(QObject*)
{
    // The Czech name fills the Latin name only while the Latin name is blank, so a typed Latin
    // name is never overwritten; an empty result is not written.
    if (FormMode() == OpenMode::View || !ControlText(QStringLiteral("teNAME_RP_LAT")).trimmed().isEmpty())
        return;
    const QString latin = LatinName(ControlText(QStringLiteral("teNAME_RP_CZ")));
    if (!latin.isEmpty())
        SetControlText(QStringLiteral("teNAME_RP_LAT"), latin);
}

void TMainForm::tchbTARGET_GROUP_JPD2CheckChange(QObject*)
{
    const QString memoName = QStringLiteral("mePRJ_DESC_TARGET_GROUP");
    // Nothing happens while the memo is hidden or absent.
    if (!ControlShown(memoName))
        return;
    auto* memo = qobject_cast<QWidget*>(FindComponent(memoName));
    if (!memo)
        return;
    const bool ticked = IsChecked(QStringLiteral("tchbTARGET_GROUP_JPD2"));
    // The meaning of "31" is the programme's; it is stored as the text.
    if (ticked && !loading_)
        SetControlText(memoName, QStringLiteral("31"));
    // In View mode the read-only state is left as it is; focus and the required flag follow the
    // box in every mode.
    if (FormMode() != OpenMode::View)
        SetReadOnlyControl(memoName, ticked);
    memo->setFocusPolicy(ticked ? Qt::NoFocus : Qt::StrongFocus);
    // A ticked box fills the memo itself, so the memo stops being required.
    SetRequired(memoName, !ticked);
}

void TMainForm::DSC_JPD2CheckChange(QObject*) { }

void TMainForm::tmePRJ_DESC_SELF_ADVANCEMENT_DESCChange(QObject*) { }

} // namespace dotarix
