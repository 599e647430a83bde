/*
 * Keeps the project application's attachment list in step with the programme choice and handles
 * its commands. RefreshRequiredAttachments reads the DEF_PRILOHY definitions for the chosen
 * measure and sub-measure and makes sure each has one required APPENDIX row, marking only those
 * rows valid. RefreshAppendixes runs that step, then restores the user's view and current row and
 * refreshes the grid page. Rows tied to a definition (ID_DEF_APPENDIX set) cannot be deleted: both
 * the delete button's state and the delete command check for this.
 */
#include "content/MainForm.h"

#include "content/AttachmentDialog.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ListCommands.h"
#include "store/TableAccess.h"

#include <QAbstractButton>
#include <QLabel>

namespace dotarix {

namespace {

// The project application's required attachments; payment applications have their own.
const QString kProjectRequiredRows
    = QStringLiteral("(ID_PAYMENT_APPLICATION IS NULL) and (ID_DEF_APPENDIX IS NOT NULL)");

// A table that is missing and one that is not active both come back as null, so callers handle the
// two cases the same way.
Dataset* FindTable(TNaxClientDatasetList& list, const QString& name)
{
    Dataset* table = list.Find(name);
    return table && table->Active() ? table : nullptr;
}

bool IsNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Keys are written into filters as floating numbers in the default rendering.
QString KeyText(const QVariant& key)
{
    // Fifteen significant digits keep whole keys exact without an exponent, e.g. key 1234 renders
    // as "1234".
    return QString::number(key.toDouble(), 'g', 15);
}

} // namespace

// The lookup on the programme page wins when it exists; otherwise the document's table is read,
// and null comes back when that table is absent too.
QVariant TMainForm::ChosenMeasureKey(bool subMeasure) const
{
    const QString control
        = subMeasure ? QStringLiteral("PRG_SUB_MEASURE_NUMBER") : QStringLiteral("PRG_MEASURE_NUMBER");
    if (FindComponent(control))
        return LookupKey(control);
    // Without the programme page's lookups the document says what was chosen.
    const QString path = subMeasure ? QStringLiteral("PROJECT_SUBMEASURE.ID_SUBMEASURE")
                                    : QStringLiteral("PROJECT_MEASURE.ID_MEASURE");
    // The part before the dot is the table name, e.g. "PROJECT_MEASURE".
    if (!AppState::Instance().DocumentDataList().Find(path.section(u'.', 0, 0)))
        return QVariant();
    return GetDocumentValue(path);
}

void TMainForm::RefreshRequiredAttachments()
{
    auto& state = AppState::Instance();
    Dataset* appendices = FindTable(state.DocumentDataList(), QStringLiteral("APPENDIX"));
    if (!appendices)
        return;
    // The marking below writes into the document, so the modified flag is restored on both exits;
    // a refresh then does not make the document look unsaved.
    const bool modified = Modified();
    // Every required project row starts out invalid. Those still matched by a definition are
    // marked valid again in the loop, so rows from an earlier measure stay but count as invalid.
    SetFieldInAllRows(*appendices, kProjectRequiredRows, QStringLiteral("TEMP_VALIDITY"), false);
    const QVariant measure = ChosenMeasureKey(false);
    Dataset* definitions = FindTable(state.StaticDataList(), QStringLiteral("DEF_PRILOHY"));
    // Without a measure no definition applies; a filter with an empty key would not parse.
    if (IsNullValue(measure) || !definitions) {
        SetModified(modified);
        return;
    }
    const QVariant subMeasure = ChosenMeasureKey(true);
    ScopedFilterRestore restore(*definitions);
    definitions->SetFiltered(false);
    // With measure 7 and no sub-measure this gives "(ID_OPATRENI = 7) AND (PRO_ZAD_PRJ = 'A') AND
    // (ID_PODOPATRENI IS NULL )"; with sub-measure 12 the last part is "(ID_PODOPATRENI = 12)".
    definitions->SetFilter(QStringLiteral("(ID_OPATRENI = ") + KeyText(measure) + QStringLiteral(") AND ")
        + QStringLiteral("(PRO_ZAD_PRJ = 'A') AND ")
        + (IsNullValue(subMeasure)
                ? QStringLiteral("(ID_PODOPATRENI IS NULL )")
                : QStringLiteral("(ID_PODOPATRENI = ") + KeyText(subMeasure) + QStringLiteral(")")));
    definitions->SetFiltered(true);
    // The matching definitions are copied out first. Each row holds key, number, name, data and
    // path, which the loop below reads as indices 0 to 4.
    QList<QVariantList> rows;
    for (definitions->First(); !definitions->Eof(); definitions->Next()) {
        QVariantList row;
        for (const char* name : { "ID_DEF_PRILOHY", "CISLO", "NAZEV_C", "PRILOHA", "FYZICKE_JMENO" })
            row << definitions->FieldByName(QLatin1String(name))->Value();
        rows << row;
    }
    for (const QVariantList& row : std::as_const(rows)) {
        // Among the project's own required rows: a payment's row of the same definition is
        // never taken for the project's.
        ApplyFilter(*appendices, kProjectRequiredRows);
        const bool exists = appendices->Locate(QStringLiteral("ID_DEF_APPENDIX"), row.at(0));
        if (!exists)
            AppendWithNextKey(*appendices, QStringLiteral("ID_APPENDIX"), -1, 0);
        appendices->Edit();
        if (!exists) {
            appendices->FieldByName(QStringLiteral("ID_DEF_APPENDIX"))->SetValue(row.at(0));
            appendices->FieldByName(QStringLiteral("ORDER"))->SetValue(row.at(1));
            appendices->FieldByName(QStringLiteral("NAME"))->SetValue(row.at(2));
            appendices->FieldByName(QStringLiteral("DATA"))->SetValue(row.at(3));
            appendices->FieldByName(QStringLiteral("PATH"))->SetValue(row.at(4));
            // A file is required exactly when the definition's FYZICKE_JMENO is not blank after
            // trimming.
            appendices->FieldByName(QStringLiteral("TEMP_FILE_REQUIRED"))
                ->SetValue(!row.at(4).toString().trimmed().isEmpty());
        }
        // A row that already exists only gets its validity set, so what the user entered in it is
        // kept.
        appendices->FieldByName(QStringLiteral("TEMP_VALIDITY"))->SetValue(true);
        appendices->Post();
    }
    // This leaves only the required rows in view; RefreshAppendixes applies the full filter again
    // afterwards.
    ApplyFilter(*appendices, kProjectRequiredRows);
    SetModified(modified);
}

void TMainForm::RefreshAppendixes()
{
    auto* grid = Component<TNaxCustomDBGrid>(QStringLiteral("APPENDIX_GRID"));
    // The flag lets the source be connected only once; otherwise each refresh would add another
    // connection and run the handler once more per cursor move.
    if (grid && grid->Source() && !appendixSourceConnected_) {
        connect(grid->Source(), &DataSource::CursorMoved, this, [this] { dsoAPPENDIXDataChange(this); });
        connect(grid->Source(), &DataSource::DataChanged, this, [this] { dsoAPPENDIXDataChange(this); });
        appendixSourceConnected_ = true;
    }
    // The required rows follow the measure until the financing page recomputes them itself.
    if (Dataset* appendices
        = FindTable(AppState::Instance().DocumentDataList(), QStringLiteral("APPENDIX"))) {
        // The current row is remembered by key because the refilters move the cursor; it is looked
        // up again only when there was one.
        const QVariant current = appendices->IsEmpty()
            ? QVariant()
            : appendices->FieldByName(QStringLiteral("ID_APPENDIX"))->Value();
        RefreshRequiredAttachments();
        // That left only the required rows in view; the user's own ones count again.
        ApplyFilter(*appendices, ProjectAppendixFilter());
        if (!IsNullValue(current))
            appendices->Locate(QStringLiteral("ID_APPENDIX"), current);
    }
    RefreshGridPage(QStringLiteral("APPENDIX"), QStringLiteral("ID_APPENDIX"), ProjectAppendixFilter(),
        QStringLiteral("APPENDIX_"));
    if (auto* limit = Component<QLabel>(QStringLiteral("lAPPENDIX_LIMIT")))
        limit->setText(AttachmentLimitText());
    // Sets the delete button for whichever row ended up current.
    dsoAPPENDIXDataChange(this);
}

void TMainForm::APPENDIXESShow(QObject*) { }

void TMainForm::dsoAPPENDIXDataChange(QObject*)
{
    // In view mode the button keeps the state the grid page gave it.
    if (FormMode() == OpenMode::View)
        return;
    auto* remove = Component<QAbstractButton>(QStringLiteral("APPENDIX_DELETE"));
    Dataset* appendices = FindTable(AppState::Instance().DocumentDataList(), QStringLiteral("APPENDIX"));
    if (!remove || !appendices)
        return;
    // Deletion is possible only for a current row without a definition, i.e. one the user added.
    remove->setEnabled(!appendices->IsEmpty()
        && IsNullValue(appendices->FieldByName(QStringLiteral("ID_DEF_APPENDIX"))->Value()));
}

void TMainForm::RunAppendixDialog(OpenMode mode)
{
    RunListDialog<TAPPENDIX>(QStringLiteral("APPENDIX_GRID"), mode);
}

void TMainForm::APPENDIX_NEWClick(QObject*)
{
    RunAppendixDialog(OpenMode::New);
}

void TMainForm::APPENDIX_EDITClick(QObject*)
{
    RunAppendixDialog(OpenMode::Edit);
}

void TMainForm::APPENDIX_VIEWClick(QObject*)
{
    RunAppendixDialog(OpenMode::View);
}

void TMainForm::APPENDIX_DELETEClick(QObject*)
{
    // This repeats the button's rule, so the command does nothing for a required or missing row
    // even when it is invoked without the button.
    Dataset* appendices = FindComponent(QStringLiteral("APPENDIX_GRID"))
        ? FindTable(AppState::Instance().DocumentDataList(), QStringLiteral("APPENDIX"))
        : nullptr;
    // A required attachment stays, whoever asks.
    if (!appendices || appendices->IsEmpty()
        || !IsNullValue(appendices->FieldByName(QStringLiteral("ID_DEF_APPENDIX"))->Value()))
        return;
    if (!ConfirmDeleteRecord())
        return;
    DeleteCurrentRecord(*appendices);
    // The change is reported first; the page refresh then rebuilds the required rows and the
    // button states.
    DataChanged(this);
    RefreshActivePage();
}

} // namespace dotarix
