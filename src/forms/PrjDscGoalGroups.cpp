/*
 * Builds the item list for two selection windows, one for project goal groups and one for
 * activities. FillMeasureItems copies, from a static code list, only the rows whose ID_OPATRENI
 * matches the given measure into TwoListWindow's working dataset cdsAllNuts_. Each constructor
 * passes the target table and key fields to the base, fills that dataset, sets one 290-wide name
 * column per list, and switches to view-only when asked.
 */
#include "forms/PrjDscGoalGroups.h"

#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "platform/Error.h"

namespace dotarix {

void FillMeasureItems(Dataset& all, const QString& listName, const QString& keyField, const QVariant& measure)
{
    // The list must exist, be active and hold the key, NAZEV_C and ID_OPATRENI fields, or an Error
    // is thrown before `all` is touched.
    Dataset* list = AppState::Instance().StaticDataList().Find(listName);
    if (!list || !list->Active())
        throw Error(QStringLiteral("Číselník %1 není k dispozici, výběr nelze otevřít.").arg(listName));
    const Field* key = list->FindField(keyField);
    const Field* name = list->FindField(QStringLiteral("NAZEV_C"));
    const Field* measureField = list->FindField(QStringLiteral("ID_OPATRENI"));
    if (!key || !name || !measureField)
        throw Error(QStringLiteral("V číselníku %1 chybí položky %2, NAZEV_C nebo ID_OPATRENI, výběr nelze "
                                   "otevřít.")
                        .arg(listName, keyField));
    FieldDefs& defs = all.FieldDefs();
    // A string key becomes a 20-character string field; a key of any other type becomes an integer
    // field.
    defs.Add(keyField, key->DataType() == FieldType::String ? FieldType::String : FieldType::Integer,
        key->DataType() == FieldType::String ? 20 : 0);
    defs.Add(QStringLiteral("NAZEV_C"), FieldType::String, 255);
    defs.Add(QStringLiteral("ID_OPATRENI"), FieldType::Integer);
    all.CreateDataSet();
    // A null or invalid measure selects the rows whose measure reads -1. Matching compares text,
    // so a measure of 7 matches a row value of 7 of any type.
    const bool none = !measure.isValid() || measure.isNull();
    const QString wanted = none ? QStringLiteral("-1") : measure.toString();
    // The list's filter is turned off for the walk so every row is counted, then restored as it
    // was.
    const bool filtered = list->Filtered();
    list->SetFiltered(false);
    for (int row = 0, rows = list->RecordCount(); row < rows; ++row) {
        const QVariant rowMeasure = list->RecordValue(row, measureField->Index());
        // Rows with a null measure never match, not even for -1.
        if (rowMeasure.isNull() || !rowMeasure.isValid() || rowMeasure.toString() != wanted)
            continue;
        // The values go in field-definition order: key, name, measure.
        all.AppendRecord(
            { list->RecordValue(row, key->Index()), list->RecordValue(row, name->Index()), rowMeasure });
    }
    list->SetFiltered(filtered);
    all.First();
}

TPrjDscGoalGroups::TPrjDscGoalGroups(QWidget* owner, bool viewOnly, const QVariant& measure)
    : TwoListWindow(owner, QStringLiteral("Výběr cílových skupin"), QStringLiteral("PRJ_DSC_GOAL_GROUPS"),
        QStringLiteral("ID_PRJ_DSC_GOAL_GROUPS"), QStringLiteral("ID_CILOVE_SKUPINY"))
{
    setObjectName(QStringLiteral("PrjDscGoalGroups"));
    FillMeasureItems(
        *cdsAllNuts_, QStringLiteral("CILOVE_SKUPINY"), QStringLiteral("ID_CILOVE_SKUPINY"), measure);
    SetColumns({ { QStringLiteral("NAZEV_C"), QStringLiteral("Název"), 290 } },
        { { QStringLiteral("TEMP_DESCRIPTION"), QStringLiteral("Název"), 290 } });
    if (viewOnly)
        SetViewOnly();
}

TPrjDscActivities::TPrjDscActivities(QWidget* owner, bool viewOnly, const QVariant& measure)
    : TwoListWindow(owner, QStringLiteral("Výběr činností"), QStringLiteral("PRJ_DSC_ACTIVITIES"),
        QStringLiteral("ID_PRJ_DSC_ACTIVITIES"), QStringLiteral("ID_CINNOSTI"))
{
    setObjectName(QStringLiteral("PrjDscActivities"));
    FillMeasureItems(*cdsAllNuts_, QStringLiteral("CINNOSTI"), QStringLiteral("ID_CINNOSTI"), measure);
    SetColumns({ { QStringLiteral("NAZEV_C"), QStringLiteral("Název"), 290 } },
        { { QStringLiteral("TEMP_DESCRIPTION"), QStringLiteral("Název"), 290 } });
    if (viewOnly)
        SetViewOnly();
}

} // namespace dotarix
