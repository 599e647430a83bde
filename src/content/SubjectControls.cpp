/*
 * Helpers for dialogs whose controls are bound to document tables. They point controls at one row
 * through their extended properties, list a table's rows in a grid from a private copy, read the
 * grid's current key and count filtered rows. ShowRowsInGrid and CountRows filter the shared
 * document table and restore its previous filter text and state before returning.
 */
#include "content/SubjectControls.h"

#include "controls/NaxContracts.h"
#include "controls/NaxDBGrid.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ChildRecords.h"
#include "forms/DotarixForm.h"

#include <QWidget>

namespace dotarix {

void BindControlsToRow(
    TDotarixForm& form, const QString& table, const QString& keyField, double key, const QStringList& names)
{
    for (QObject* component : form.Components()) {
        auto* properties = dynamic_cast<INaxExtendedProperties*>(component);
        if (!properties)
            continue;
        // Names match case-insensitively; an empty list takes every control of the form.
        if (!names.isEmpty() && !names.contains(component->objectName(), Qt::CaseInsensitive))
            continue;
        QStringList lines = properties->GetExtendedProperties();
        if (ExtendedProperty(lines, QStringLiteral("DATASET")).compare(table, Qt::CaseInsensitive) != 0)
            continue;
        SetExtendedProperty(lines, QStringLiteral("STATIC_ID_FIELD"), keyField);
        // The key is written with 17 significant digits so it reads back as the same double.
        SetExtendedProperty(lines, QStringLiteral("STATIC_ID_VALUE"), QString::number(key, 'g', 17));
        component->setProperty("ExtendedProperties", lines);
    }
}

Dataset* ShowRowsInGrid(TDotarixForm& form, const QString& gridName, const QString& tableName,
    const QString& filter, const QString& keyField)
{
    auto* grid = form.Component<TNaxCustomDBGrid>(gridName);
    Dataset* source = AppState::Instance().DocumentDataList().Find(tableName);
    if (!grid || !source)
        return nullptr;
    // The copy is found again by this name among the form's direct children, so later calls refill
    // the same dataset the grid already shows.
    const QString copyName = gridName + QStringLiteral("_Rows");
    auto* copy = form.findChild<Dataset*>(copyName, Qt::FindDirectChildrenOnly);
    QVariant current;
    if (!copy) {
        copy = new Dataset(&form);
        copy->setObjectName(copyName);
        // Only data fields are copied, in the source's order. The values collected below follow
        // that same order, so each row lines up with the copy's fields.
        for (const Field* field : source->Fields()) {
            if (field->IsData())
                copy->FieldDefs().Add(field->Def());
        }
        copy->CreateDataSet();
        auto* dataSource = new DataSource(&form);
        dataSource->SetDataSet(copy);
        grid->SetDataSource(dataSource);
    } else if (!copy->IsEmpty()) {
        // Remembers the current row's key so the refill can return to it.
        current = copy->FieldByName(keyField)->Value();
    }

    const QString keptFilter = source->Filter();
    const bool keptFiltered = source->Filtered();
    QList<QVariantList> rows;
    try {
        if (filter.isEmpty())
            source->SetFiltered(false);
        else
            ApplyFilter(*source, filter);
        for (source->First(); !source->Eof(); source->Next()) {
            QVariantList values;
            for (const Field* field : source->Fields()) {
                if (field->IsData())
                    values.append(field->Value());
            }
            rows.append(values);
        }
    } catch (...) {
        source->SetFilter(keptFilter);
        source->SetFiltered(keptFiltered);
        throw;
    }
    source->SetFilter(keptFilter);
    source->SetFiltered(keptFiltered);

    // Controls are disabled while the copy is emptied and refilled. Afterwards the copy goes to
    // its first row, or to the remembered key when there was one.
    copy->DisableControls();
    copy->EmptyDataSet();
    for (const QVariantList& values : rows)
        copy->AppendRecord(values);
    copy->EnableControls();
    copy->First();
    if (current.isValid() && !current.isNull())
        copy->Locate(keyField, current);
    return copy;
}

QVariant CurrentGridKey(const TDotarixForm& form, const QString& gridName, const QString& keyField)
{
    auto* grid = form.Component<TNaxCustomDBGrid>(gridName);
    Dataset* rows = grid ? grid->DataSet() : nullptr;
    // A missing grid, an inactive or empty dataset, or a missing key field gives null.
    if (!rows || !rows->Active() || rows->IsEmpty())
        return QVariant();
    Field* key = rows->FindField(keyField);
    return key && !key->IsNull() ? key->Value() : QVariant();
}

int CountRows(const QString& tableName, const QString& filter)
{
    Dataset* table = AppState::Instance().DocumentDataList().Find(tableName);
    // A table not found in the document counts as 0 rows.
    if (!table)
        return 0;
    const QString keptFilter = table->Filter();
    const bool keptFiltered = table->Filtered();
    if (filter.isEmpty())
        table->SetFiltered(false);
    else
        ApplyFilter(*table, filter);
    const int count = table->RecordCount();
    table->SetFilter(keptFilter);
    table->SetFiltered(keptFiltered);
    return count;
}

} // namespace dotarix
