/*
 * A dialog for one micro-region row of MICROREGIONS. On show it deletes from the lookup's list
 * dataset every micro-region that other rows have already chosen. On save it requires a chosen key
 * and appends a row when the dialog is new. It then writes that key and its name, taken from the
 * MIKROREGION code list, into the current row.
 */
#include "content/MICROREGION33.h"

#include "controls/NaxDBLookupComboBox.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "platform/Prompts.h"

#include <QSet>

namespace dotarix {

namespace {

const QString kLookup = QStringLiteral("lcbMICROREGION33_NAME");

bool IsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

} // namespace

TMICROREGION33::TMICROREGION33(QWidget* owner)
    : TDotarixDetail(owner)
{
}

void TMICROREGION33::FormShow(QObject* sender)
{
    auto* lookup = Component<TNaxDBLookupComboBox>(kLookup);
    Dataset* list = lookup && lookup->ListSource() ? lookup->ListSource()->DataSet() : nullptr;
    Dataset& chosen = DocumentTable(QStringLiteral("MICROREGIONS"));
    if (list && list->FindField(QStringLiteral("ID_MIKROREGION"))) {
        // The row being edited or viewed keeps its own micro-region in the list.
        const bool ownRow = FormMode() != OpenMode::New && !chosen.IsEmpty();
        // The current row's bookmark is kept so the cursor can go back to it after the scan.
        const Bookmark current = chosen.IsEmpty() ? Bookmark() : chosen.GetBookmark();
        QSet<QString> taken;
        const Field* sorel = chosen.FieldByName(QStringLiteral("ID_MICROREGION_SOREL"));
        for (chosen.First(); !chosen.Eof(); chosen.Next()) {
            // When editing or viewing, the row's own micro-region is not collected, so it stays on
            // offer.
            if (ownRow && chosen.GetBookmark() == current)
                continue;
            if (!sorel->IsNull())
                taken.insert(sorel->Value().toString());
        }
        if (!chosen.IsEmpty() && chosen.BookmarkValid(current))
            chosen.GotoBookmark(current);
        // Taken rows are deleted from the list dataset itself, not filtered out. The loop calls
        // Next only for kept rows and relies on Delete leaving the cursor on the row after.
        // Example: taken {"3","7"} and list keys 1, 3, 5, 7 leave 1 and 5.
        list->SetFiltered(false);
        const Field* key = list->FieldByName(QStringLiteral("ID_MIKROREGION"));
        list->First();
        while (!list->Eof()) {
            if (taken.contains(key->Value().toString()))
                list->Delete();
            else
                list->Next();
        }
        list->First();
        // The shown choice follows the key again now that the list changed.
        lookup->SetKeyValue(lookup->KeyValue());
    }
    TDotarixDetail::FormShow(sender);
    // In View mode the changes made during show do not count as edits.
    if (FormMode() == OpenMode::View)
        SetModified(false);
}

bool TMICROREGION33::SaveData()
{
    auto* lookup = Component<TNaxDBLookupComboBox>(kLookup);
    const QVariant key = lookup ? lookup->KeyValue() : QVariant();
    // With no micro-region chosen, the user is warned, focus moves to the lookup, and nothing is
    // appended.
    if (IsNull(key)) {
        Prompts::Current().Warning(
            QStringLiteral("Nevyplněná povinná položka!"), QStringLiteral("Je třeba vybrat mikroregion!"));
        if (lookup)
            lookup->setFocus();
        return false;
    }
    if (FormMode() == OpenMode::New)
        AppendWithNextKey(QStringLiteral("MICROREGIONS"), QStringLiteral("ID_MICROREGION"), -1, 1000);
    if (!TDotarixForm::SaveData())
        return false;
    // Key and name come from the chosen micro-region, whatever row the list stands on.
    QVariant name;
    // The name is null when the code list is absent or the key is not in it.
    if (Dataset* codes = AppState::Instance().StaticDataList().Find(QStringLiteral("MIKROREGION")))
        name = codes->Lookup(QStringLiteral("ID_MIKROREGION"), key, QStringLiteral("NAZEV_C"));
    SetDocumentValue(QStringLiteral("MICROREGIONS.ID_MICROREGION_SOREL"), key);
    SetDocumentValue(QStringLiteral("MICROREGIONS.TEMP_NAME"), name);
    return true;
}

} // namespace dotarix
