/*
 * Fills two list-choosing windows from the territorial code list NUTS. Each constructor fills the
 * window's all-units dataset through FillTerritory and sets the column layouts of its two grids.
 * The place-of-realisation window also prunes the offered rows through OfferedPlaces and sorts the
 * available list by name after the lists are shown. The micro-region window keeps only units whose
 * code has at least seven characters and leaves the level column empty. A missing or inactive NUTS
 * list, or a missing required field, throws an Error and stops construction.
 */
#include "forms/DotarixTwoListWindow.h"

#include "controls/NaxDBGrid.h"
#include "document/AppState.h"
#include "engines/dataset/Dataset.h"
#include "forms/TerritoryRows.h"
#include "platform/Error.h"

namespace dotarix {

namespace {

// Missing and inactive lists both count as unavailable.
Dataset& CodeList(const QString& name)
{
    Dataset* list = AppState::Instance().StaticDataList().Find(name);
    if (!list || !list->Active())
        throw Error(QStringLiteral("Číselník %1 není k dispozici, výběr nelze otevřít.").arg(name));
    return *list;
}

const Field& CodeListField(const Dataset& list, const QString& listName, const QString& name)
{
    const Field* field = list.FindField(name);
    if (!field)
        throw Error(
            QStringLiteral("V číselníku %1 chybí položka %2, výběr nelze otevřít.").arg(listName, name));
    return *field;
}

// The working copy of the territorial code list: ID_NUTS, NAZEV_C, KOD_NUTS, ID_PROGRAM,
// LEVEL, OKRES, in the order of the document tables that take them.
void FillTerritory(Dataset& all, bool municipalitiesOnly, bool withLevel)
{
    const QString listName = QStringLiteral("NUTS");
    Dataset& nuts = CodeList(listName);
    const int id = CodeListField(nuts, listName, QStringLiteral("ID_NUTS")).Index();
    const int name = CodeListField(nuts, listName, QStringLiteral("NAZEV_C")).Index();
    const int code = CodeListField(nuts, listName, QStringLiteral("KOD_NUTS")).Index();
    // ID_PROGRAM is optional; an index of -1 leaves that column empty in every row.
    const Field* programField = nuts.FindField(QStringLiteral("ID_PROGRAM"));
    const int program = programField ? programField->Index() : -1;

    // District names by code, taken from NUTS_IV only when that list is present, active and has
    // both fields; otherwise TerritoryDistrict gets an empty map.
    QHash<QString, QString> districts;
    if (Dataset* list = AppState::Instance().StaticDataList().Find(QStringLiteral("NUTS_IV"));
        list && list->Active()) {
        const Field* districtCode = list->FindField(QStringLiteral("KOD_NUTS"));
        const Field* districtName = list->FindField(QStringLiteral("NAZEV_C"));
        if (districtCode && districtName) {
            // The filter is lifted so every row is read, then put back as it was.
            const bool filtered = list->Filtered();
            list->SetFiltered(false);
            for (int row = 0, rows = list->RecordCount(); row < rows; ++row)
                districts.insert(list->RecordValue(row, districtCode->Index()).toString(),
                    list->RecordValue(row, districtName->Index()).toString());
            list->SetFiltered(filtered);
        }
    }

    // The column order must match the order of values in AppendRecord below.
    FieldDefs& defs = all.FieldDefs();
    defs.Add(QStringLiteral("ID_NUTS"), FieldType::Integer);
    defs.Add(QStringLiteral("NAZEV_C"), FieldType::String, 50);
    defs.Add(QStringLiteral("KOD_NUTS"), FieldType::String, 12);
    defs.Add(QStringLiteral("ID_PROGRAM"), FieldType::Integer);
    defs.Add(QStringLiteral("LEVEL"), FieldType::String, 20);
    defs.Add(QStringLiteral("OKRES"), FieldType::String, 50);
    all.CreateDataSet();

    const ProgrammeConfiguration& configuration = AppState::Instance().Configuration();
    const bool filtered = nuts.Filtered();
    nuts.SetFiltered(false);
    for (int row = 0, rows = nuts.RecordCount(); row < rows; ++row) {
        const QString unitCode = nuts.RecordValue(row, code).toString();
        // In municipality mode, codes shorter than 7 characters are skipped: a 5-character code is
        // dropped and a 7-character one is kept.
        if (municipalitiesOnly && unitCode.size() < 7)
            continue;
        const QString unitName = nuts.RecordValue(row, name).toString();
        // The name is cut to 50 characters to fit its field; the programme is a null QVariant when
        // NUTS lacks the column; the level is filled only when withLevel is set.
        all.AppendRecord({ nuts.RecordValue(row, id), unitName.left(50), unitCode,
            program >= 0 ? nuts.RecordValue(row, program) : QVariant(),
            withLevel ? TerritoryLevel(unitCode, unitName, configuration) : QString(),
            TerritoryDistrict(unitCode, districts) });
    }
    nuts.SetFiltered(filtered);
    // Leaves the working copy positioned on its first row.
    all.First();
}

} // namespace

TDotarixTwoListWindow::TDotarixTwoListWindow(QWidget* owner, const QString& caption)
    : TwoListWindow(owner, caption.isEmpty() ? QStringLiteral("Výběr míst realizace") : caption,
        QStringLiteral("PROJECT_NUTS"), QStringLiteral("ID_NUTS"), QStringLiteral("ID_NUTS"))
{
    setObjectName(QStringLiteral("DotarixTwoListWindow"));
    // All units are loaded with the level column filled; both grids show name, district and level
    // at widths 140, 90 and 55.
    FillTerritory(*cdsAllNuts_, false, true);
    SetColumns({ { QStringLiteral("NAZEV_C"), QStringLiteral("Název"), 140 },
                   { QStringLiteral("OKRES"), QStringLiteral("Okres"), 90 },
                   { QStringLiteral("LEVEL"), QStringLiteral("Úroveň"), 55 } },
        { { QStringLiteral("TEMP_NUTS_NAME"), QStringLiteral("Název"), 140 },
            { QStringLiteral("TEMP_NUTS_OKRES"), QStringLiteral("Okres"), 90 },
            { QStringLiteral("TEMP_NUTS_LEVEL"), QStringLiteral("Úroveň"), 55 } });
}

QVector<bool> TDotarixTwoListWindow::OfferedRows() const
{
    QVector<TerritoryUnit> units;
    const int rows = cdsAllNuts_->RecordCount();
    units.reserve(rows);
    // FieldByName finds both fields because FillTerritory always defines them.
    const int code = cdsAllNuts_->FieldByName(QStringLiteral("KOD_NUTS"))->Index();
    const int program = cdsAllNuts_->FieldByName(QStringLiteral("ID_PROGRAM"))->Index();
    for (int row = 0; row < rows; ++row) {
        const QVariant programKey = cdsAllNuts_->RecordValue(row, program);
        // The flag is set only for a non-null ID_PROGRAM equal to -1. Rows without a programme
        // value, including every row when NUTS lacks the column, get false.
        units.append({ cdsAllNuts_->RecordValue(row, code).toString(),
            programKey.isValid() && !programKey.isNull() && programKey.toInt() == -1 });
    }
    // Units are passed in dataset row order.
    return OfferedPlaces(units, AppState::Instance().Configuration());
}

void TDotarixTwoListWindow::AfterShowLists()
{
    AvailableGrid()->SortByField(QStringLiteral("NAZEV_C"), false);
    // Available() may be null, so positioning on the first row is skipped then.
    if (Available())
        Available()->First();
}

TMicroregion::TMicroregion(QWidget* owner)
    : TwoListWindow(owner, QStringLiteral("Výběr mikroregionu"), QStringLiteral("MICROREGION_TOWN"),
        QStringLiteral("ID_NUTS"), QStringLiteral("ID_NUTS"))
{
    setObjectName(QStringLiteral("Microregion"));
    // Municipalities only, without the level column, so only name and district are shown.
    FillTerritory(*cdsAllNuts_, true, false);
    SetColumns({ { QStringLiteral("NAZEV_C"), QStringLiteral("Název"), 160 },
                   { QStringLiteral("OKRES"), QStringLiteral("Okres"), 125 } },
        { { QStringLiteral("TEMP_NUTS_NAME"), QStringLiteral("Název"), 160 },
            { QStringLiteral("TEMP_NUTS_OKRES"), QStringLiteral("Okres"), 125 } });
}

} // namespace dotarix
