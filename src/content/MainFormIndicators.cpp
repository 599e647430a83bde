/*
 * Shows the project's indicator values in three grids, one per indicator kind. RefreshIndicators
 * binds each visible grid to a dataset filtered by kind and marks which INDICATOR_VALUE rows
 * belong to the chosen priority, measure and sub-measure. For monitoring it can also generate the
 * missing rows. The valid rows are copied, with their indicator's name and kind, into
 * stagedIndicators_, and that copy is loaded into every grid dataset. The new, edit, view and
 * delete buttons open the indicator dialog or delete by the ID_INDICATOR_VALUE key. Each then
 * refreshes the page and puts every grid back on the row it showed.
 */
#include "content/MainForm.h"

#include "content/IndicatorDialog.h"
#include "content/ScheduleRules.h"
#include "controls/NaxDBGrid.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ChildRecords.h"
#include "forms/ListCommands.h"
#include "programme/ProgrammeFamilies.h"

#include <QPointer>

namespace dotarix {

namespace {

// The three groups of the indicator page, one per kind of indicator.
struct IndicatorGroup {
    const char* prefix; // of the grid and its buttons
    const char* group;
    // Name of the grid's dataset component, found or created by RefreshIndicators.
    const char* dataset;
    const char* dataSource;
    // Matched against UKAZATEL_ID_TYP_UKAZATELE in the filter of the grid's dataset.
    int kind;
    // Passed to the dialog when it is created for this group.
    const char* windowCode;
};

constexpr IndicatorGroup kGroups[] = {
    { "OUT_INDICATOR", "OIN_GROUP", "cdsOutIndicator", "sdoOutIndicator", 3, "OUTINDICATOR" },
    { "RES_INDICATOR", "RIN_GROUP", "cdsResIndicator", "dsoResIndicator", 2, "RESINDICATOR" },
    { "IMP_INDICATOR", "IIN_GROUP", "cdsImpIndicator", "sdoImpIndicator", 1, "IMPINDICATOR" },
};

// Null for an unknown prefix, which makes the commands do nothing.
const IndicatorGroup* GroupOf(const QString& prefix)
{
    for (const IndicatorGroup& group : kGroups) {
        if (prefix == QLatin1String(group.prefix))
            return &group;
    }
    return nullptr;
}

const QString kValueKey = QStringLiteral("ID_INDICATOR_VALUE");

// The staged rows the grids show: the indicator values with the name and kind of their
// indicator.
const QList<QPair<QString, FieldType>>& StagedFields()
{
    // The order here must match the order of the values in RefreshIndicators' AppendRecord, which
    // fills these fields by position.
    static const QList<QPair<QString, FieldType>> fields = {
        { QStringLiteral("UKAZATEL_NAZEV_C"), FieldType::String },
        { QStringLiteral("DEFAULT_VALUE"), FieldType::Float },
        { QStringLiteral("PLANNED_VALUE"), FieldType::Float },
        { QStringLiteral("ACTUAL_VALUE"), FieldType::Float },
        { kValueKey, FieldType::Integer },
        { QStringLiteral("ID_INDICATOR"), FieldType::Integer },
        { QStringLiteral("UKAZATEL_ID_TYP_UKAZATELE"), FieldType::Integer },
    };
    return fields;
}

Dataset* IndicatorTable()
{
    return AppState::Instance().DocumentDataList().Find(QStringLiteral("INDICATOR_VALUE"));
}

// The current row of a grid dataset, by its key; nothing when it shows no rows.
std::optional<int> RememberedRow(Dataset* grid)
{
    // Nothing also when the row's key is null, so such a row is never restored.
    if (!grid || !grid->Active() || grid->IsEmpty())
        return std::nullopt;
    Field* key = grid->FindField(kValueKey);
    if (!key || key->IsNull())
        return std::nullopt;
    return key->AsInteger();
}

void RestoreRow(Dataset* grid, const std::optional<int>& row)
{
    // Does nothing when nothing was remembered or the grid now shows no rows.
    if (row && grid && grid->Active() && !grid->IsEmpty())
        grid->Locate(kValueKey, *row);
}

} // namespace

void TMainForm::RefreshIndicatorValidity()
{
    Dataset* values = IndicatorTable();
    if (!values || !values->FindField(QStringLiteral("TEMP_VALIDITY")))
        return;
    // The filter is lifted so every row, including ones marked invalid before, is judged again.
    values->SetFiltered(false);
    Field* validity = values->FieldByName(QStringLiteral("TEMP_VALIDITY"));
    Field* indicator = values->FieldByName(QStringLiteral("ID_INDICATOR"));
    const QVariant measure = ChosenKey(*this, QStringLiteral("PRG_MEASURE_NUMBER"));
    Dataset* list = AppState::Instance().StaticDataList().Find(QStringLiteral("UKAZATEL"));
    // The assignment filter set here stays on the list afterwards; RefreshIndicators saves and
    // restores it as it finds it.
    if (measure.isValid() && list) {
        list->SetFiltered(false);
        list->SetFilter(AssignmentFilter(ChosenKey(*this, QStringLiteral("PRG_PRIORITY_NUMBER")), measure,
            ChosenKey(*this, QStringLiteral("PRG_SUB_MEASURE_NUMBER"))));
        list->SetFiltered(true);
    }
    for (values->First(); !values->Eof(); values->Next()) {
        // A row is valid only when a measure is chosen, the list exists, the row has an indicator
        // and that indicator is among the assigned ones. Without a measure every row becomes
        // invalid.
        const bool valid = measure.isValid() && list && !indicator->IsNull()
            && !list->Lookup(QStringLiteral("ID_UKAZATEL"), indicator->Value(), QStringLiteral("ID_UKAZATEL"))
                    .isNull();
        // Rows are edited only when their flag is null or changes, so unchanged rows are not
        // posted again.
        if (validity->IsNull() || validity->AsBoolean() != valid) {
            values->Edit();
            validity->SetValue(valid);
            PostOrCancel(*values);
        }
    }
    ApplyFilter(*values, QStringLiteral("TEMP_VALIDITY = TRUE"));
}

void TMainForm::GenerateMonitoringIndicators()
{
    Dataset* values = IndicatorTable();
    if (!IsMonitoring(Config()) || !values)
        return;
    values->SetFiltered(false);
    // Every row starts invalid, so indicators no longer assigned stay in the table but hidden by
    // the filter rather than deleted.
    SetFieldInAllRows(*values, QString(), QStringLiteral("TEMP_VALIDITY"), false);
    const QVariant measure = ChosenKey(*this, QStringLiteral("PRG_MEASURE_NUMBER"));
    Dataset* list = AppState::Instance().StaticDataList().Find(QStringLiteral("UKAZATEL"));
    Dataset* units = AppState::Instance().StaticDataList().Find(QStringLiteral("JEDNOTKA_UKAZ"));
    if (measure.isValid() && list) {
        list->SetFiltered(false);
        list->SetFilter(AssignmentFilter(ChosenKey(*this, QStringLiteral("PRG_PRIORITY_NUMBER")), measure,
            ChosenKey(*this, QStringLiteral("PRG_SUB_MEASURE_NUMBER"))));
        list->SetFiltered(true);
        Field* id = list->FieldByName(QStringLiteral("ID_UKAZATEL"));
        for (list->First(); !list->Eof(); list->Next()) {
            // An indicator that already has a row is only marked valid; its values are kept.
            if (values->Locate(QStringLiteral("ID_INDICATOR"), id->Value())) {
                values->Edit();
                values->FieldByName(QStringLiteral("TEMP_VALIDITY"))->SetValue(true);
                PostOrCancel(*values);
                continue;
            }
            AppendWithNextKey(*values, kValueKey, -1, 1000);
            values->Edit();
            values->FieldByName(QStringLiteral("ID_SUB_MEASURE"))
                ->SetValue(list->FieldByName(QStringLiteral("ID_PODOPATRENI"))->Value());
            values->FieldByName(QStringLiteral("ID_MEASURE"))
                ->SetValue(list->FieldByName(QStringLiteral("ID_OPATRENI"))->Value());
            values->FieldByName(QStringLiteral("ID_PRIORITY"))
                ->SetValue(list->FieldByName(QStringLiteral("ID_PRIORITA"))->Value());
            QVariant unitName;
            if (units) {
                try {
                    unitName = units->Lookup(QStringLiteral("ID_JEDNOTKA_UKAZ"),
                        list->FieldByName(QStringLiteral("ID_JEDNOTKA_UKAZ"))->Value(),
                        QStringLiteral("NAZEV_C"));
                } catch (const std::exception&) {
                    // A failing unit lookup leaves the unit name empty instead of stopping the
                    // generation of the remaining rows.
                    unitName = QVariant(); // a unit that cannot be named stays empty
                }
            }
            values->FieldByName(QStringLiteral("TEMP_UNIT_NAME"))->SetValue(unitName);
            values->FieldByName(QStringLiteral("TEMP_VALIDITY"))->SetValue(true);
            values->FieldByName(QStringLiteral("ACTUAL_VALUE"))->SetValue(0);
            values->FieldByName(QStringLiteral("ID_INDICATOR"))->SetValue(id->Value());
            if (Field* project = values->FindField(QStringLiteral("ID_PROJECT")))
                project->SetValue(1);
            PostOrCancel(*values);
        }
    }
    ApplyFilter(*values, QStringLiteral("TEMP_VALIDITY = TRUE"));
}

void TMainForm::RefreshIndicators()
{
    Dataset* values = IndicatorTable();
    if (!values)
        return;
    // The grid datasets: the definition's, else made here with the filter of their kind.
    QList<QPair<const IndicatorGroup*, Dataset*>> grids;
    for (const IndicatorGroup& group : kGroups) {
        auto* box = qobject_cast<QWidget*>(FindComponent(QLatin1String(group.group)));
        auto* grid = Component<TNaxCustomDBGrid>(QLatin1String(group.prefix));
        // Hidden or missing groups are left out of grids: they are neither loaded nor have their
        // buttons updated.
        if (!box || box->isHidden() || !grid)
            continue;
        auto* dataset = Component<Dataset>(QLatin1String(group.dataset));
        if (!dataset) {
            // Created once with the form as parent, named and registered, so Component finds it on
            // later refreshes.
            dataset = new Dataset(this);
            dataset->setObjectName(QLatin1String(group.dataset));
            dataset->SetFilter(QStringLiteral("UKAZATEL_ID_TYP_UKAZATELE = %1").arg(group.kind));
            dataset->SetFiltered(true);
            AddComponent(dataset);
        }
        // The source is rebound only when the grid has none or shows another dataset.
        if (!grid->Source() || grid->DataSet() != dataset) {
            auto* source = Component<DataSource>(QLatin1String(group.dataSource));
            if (!source) {
                source = new DataSource(this);
                source->setObjectName(QLatin1String(group.dataSource));
                AddComponent(source);
            }
            source->SetDataSet(dataset);
            grid->SetDataSource(source);
        }
        grids.append({ &group, dataset });
    }

    if (Config().IsOPName({ QStringLiteral("JPD2"), QStringLiteral("JPD2-AKCE") })) {
        for (const auto& [group, dataset] : grids) {
            // For JPD2 the output grid drops its kind filter and shows every valid indicator.
            if (group->kind == 3) {
                dataset->SetFiltered(false);
                dataset->SetFilter(QString());
            }
        }
    }
    RefreshIndicatorValidity();
    if (IsMonitoring(Config()) && Config().IsValidationOn(QStringLiteral("AutoGenUka")))
        GenerateMonitoringIndicators();
    // Reapplied so the copy below sees only valid rows, whichever of the two steps ran.
    ApplyFilter(*values, QStringLiteral("TEMP_VALIDITY = TRUE"));

    // The staging copy of the valid rows with their indicator's name and kind.
    if (!stagedIndicators_) {
        stagedIndicators_ = new Dataset(this);
        stagedIndicators_->setObjectName(QStringLiteral("cdsTempIndicator"));
        for (const auto& [name, type] : StagedFields()) {
            FieldDef def;
            def.name = name;
            def.type = type;
            def.size = type == FieldType::String ? 200 : 0;
            stagedIndicators_->FieldDefs().Add(def);
        }
    }
    stagedIndicators_->Close();
    stagedIndicators_->CreateDataSet();
    Dataset* list = AppState::Instance().StaticDataList().Find(QStringLiteral("UKAZATEL"));
    QString listFilter;
    bool listFiltered = false;
    // The list's filter is lifted so a name and kind are found for every indicator, even ones
    // outside the current assignment, and restored afterwards.
    if (list) {
        listFilter = list->Filter();
        listFiltered = list->Filtered();
        list->SetFiltered(false);
    }
    for (values->First(); !values->Eof(); values->Next()) {
        const QVariant indicator = values->FieldByName(QStringLiteral("ID_INDICATOR"))->Value();
        QVariant name;
        QVariant kind;
        if (list && !indicator.isNull()) {
            name = list->Lookup(QStringLiteral("ID_UKAZATEL"), indicator, QStringLiteral("NAZEV_C"));
            kind = list->Lookup(QStringLiteral("ID_UKAZATEL"), indicator, QStringLiteral("ID_TYP_UKAZATELE"));
        }
        stagedIndicators_->AppendRecord({ name, values->FieldByName(QStringLiteral("DEFAULT_VALUE"))->Value(),
            values->FieldByName(QStringLiteral("PLANNED_VALUE"))->Value(),
            values->FieldByName(QStringLiteral("ACTUAL_VALUE"))->Value(),
            values->FieldByName(kValueKey)->Value(), indicator, kind });
    }
    if (list) {
        list->SetFilter(listFilter);
        list->SetFiltered(listFiltered);
    }
    values->First();

    // One packet feeds all grids. The field definitions are cleared so the packet alone defines
    // the fields, and each grid's own kind filter then picks its rows, sorted by name.
    const QByteArray packet = stagedIndicators_->SaveToPacket();
    for (const char* order : { "cdsResIndicator", "cdsOutIndicator", "cdsImpIndicator" }) {
        for (const auto& [group, dataset] : grids) {
            if (qstrcmp(group->dataset, order) != 0)
                continue;
            dataset->Close();
            dataset->FieldDefs().Clear();
            dataset->LoadFromPacket(packet);
            dataset->SetIndexFieldNames(QStringLiteral("UKAZATEL_NAZEV_C"));
            dataset->First();
        }
    }

    const bool viewing = FormMode() == OpenMode::View;
    // Adding needs a chosen measure, since new rows are tied to it; this overrides what
    // UpdateListButtons set on the new button.
    const bool canAdd = !viewing && ChosenKey(*this, QStringLiteral("PRG_MEASURE_NUMBER")).isValid();
    for (const auto& [group, dataset] : grids) {
        const QString prefix = QLatin1String(group->prefix);
        UpdateListButtons(FormMode(), !dataset->IsEmpty(),
            Component<QWidget>(prefix + QStringLiteral("_NEW")),
            Component<QWidget>(prefix + QStringLiteral("_EDIT")),
            Component<QWidget>(prefix + QStringLiteral("_VIEW")),
            Component<QWidget>(prefix + QStringLiteral("_DELETE")));
        if (auto* add = Component<QWidget>(prefix + QStringLiteral("_NEW")))
            add->setEnabled(canAdd);
    }
}

void TMainForm::IndicatorCommand(const QString& prefix, OpenMode mode)
{
    const IndicatorGroup* own = GroupOf(prefix);
    if (!own || !ControlShown(QLatin1String(own->prefix)))
        return;
    // Every grid's current row is remembered, because RefreshActivePage reloads all of them.
    QHash<QString, std::optional<int>> remembered;
    for (const IndicatorGroup& group : kGroups)
        remembered.insert(
            QLatin1String(group.dataset), RememberedRow(Component<Dataset>(QLatin1String(group.dataset))));
    if (mode != OpenMode::New) {
        const std::optional<int> row = remembered.value(QLatin1String(own->dataset));
        Dataset* values = IndicatorTable();
        // Edit and view need the grid's current row and position the table on it by key; with no
        // row, or with the key no longer in the table, nothing opens.
        if (!row || !values || !values->Locate(kValueKey, *row))
            return;
    } else {
        // After adding, the own grid is not put back on its old row.
        remembered.remove(QLatin1String(own->dataset));
    }
    QPointer<TINDICATOR> dialog
        = TDotarixForm::Create<TINDICATOR>(this, -1, mode, QLatin1String(own->windowCode));
    dialog->exec();
    RefreshActivePage();
    // Restoring runs after the refresh; rows whose key is gone are skipped by RestoreRow only when
    // the grid is empty.
    for (auto it = remembered.constBegin(); it != remembered.constEnd(); ++it)
        RestoreRow(Component<Dataset>(it.key()), it.value());
}

void TMainForm::DeleteIndicator(const QString& prefix)
{
    const IndicatorGroup* own = GroupOf(prefix);
    if (!own || !ControlShown(QLatin1String(own->prefix)))
        return;
    QHash<QString, std::optional<int>> remembered;
    for (const IndicatorGroup& group : kGroups) {
        if (&group != own)
            remembered.insert(QLatin1String(group.dataset),
                RememberedRow(Component<Dataset>(QLatin1String(group.dataset))));
    }
    const std::optional<int> row = RememberedRow(Component<Dataset>(QLatin1String(own->dataset)));
    // Nothing is deleted when the user declines or the grid has no current row, but the page is
    // refreshed either way. The deleted grid's row is not restored.
    if (ConfirmDeleteRecord() && row) {
        if (Dataset* values = IndicatorTable())
            DeleteRows(*values, KeyFilter(kValueKey, *row));
    }
    RefreshActivePage();
    for (auto it = remembered.constBegin(); it != remembered.constEnd(); ++it)
        RestoreRow(Component<Dataset>(it.key()), it.value());
}

void TMainForm::OUT_INDICATOR_NEWClick(QObject*)
{
    // Each button handler only passes its grid's prefix and the open mode to the shared command.
    IndicatorCommand(QStringLiteral("OUT_INDICATOR"), OpenMode::New);
}

void TMainForm::OUT_INDICATOR_EDITClick(QObject*)
{
    IndicatorCommand(QStringLiteral("OUT_INDICATOR"), OpenMode::Edit);
}

void TMainForm::OUT_INDICATOR_VIEWClick(QObject*)
{
    IndicatorCommand(QStringLiteral("OUT_INDICATOR"), OpenMode::View);
}

void TMainForm::OUT_INDICATOR_DELETEClick(QObject*)
{
    DeleteIndicator(QStringLiteral("OUT_INDICATOR"));
}

void TMainForm::RES_INDICATOR_NEWClick(QObject*)
{
    IndicatorCommand(QStringLiteral("RES_INDICATOR"), OpenMode::New);
}

void TMainForm::RES_INDICATOR_EDITClick(QObject*)
{
    IndicatorCommand(QStringLiteral("RES_INDICATOR"), OpenMode::Edit);
}

void TMainForm::RES_INDICATOR_VIEWClick(QObject*)
{
    IndicatorCommand(QStringLiteral("RES_INDICATOR"), OpenMode::View);
}

void TMainForm::RES_INDICATOR_DELETEClick(QObject*)
{
    DeleteIndicator(QStringLiteral("RES_INDICATOR"));
}

void TMainForm::IMP_INDICATOR_NEWClick(QObject*)
{
    IndicatorCommand(QStringLiteral("IMP_INDICATOR"), OpenMode::New);
}

void TMainForm::IMP_INDICATOR_EDITClick(QObject*)
{
    IndicatorCommand(QStringLiteral("IMP_INDICATOR"), OpenMode::Edit);
}

void TMainForm::IMP_INDICATOR_VIEWClick(QObject*)
{
    IndicatorCommand(QStringLiteral("IMP_INDICATOR"), OpenMode::View);
}

void TMainForm::IMP_INDICATOR_DELETEClick(QObject*)
{
    DeleteIndicator(QStringLiteral("IMP_INDICATOR"));
}

} // namespace dotarix
