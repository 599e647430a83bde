/*
 * Drives lookup combo boxes and data grids through one set of functions, whatever their concrete
 * class. Each setter and getter first checks for the StandInLookupComboBox or StandInDBGrid type
 * and calls its methods. Any other widget is reached through Qt properties by name: KeyField,
 * ListField, ListSource, KeyValue, Text, DataSource and Columns.
 */
#include "forms/FormControls.h"

#include "engines/dataset/DataSource.h"

namespace dotarix {

bool IsLookupComboBox(const QObject* control)
{
    // inherits matches class names along the meta-object chain, so the name must carry its
    // namespace, and subclasses count too.
    return control && (control->inherits("dotarix::TNaxDBLookupComboBox")
               || qobject_cast<const StandInLookupComboBox*>(control));
}

bool IsDBGrid(const QObject* control)
{
    return control && (control->inherits("dotarix::TNaxCustomDBGrid") || qobject_cast<const StandInDBGrid*>(control));
}

void SetLookupListSource(QWidget* lookup, DataSource* source, const QString& keyField, const QString& listField)
{
    if (auto* standIn = qobject_cast<StandInLookupComboBox*>(lookup)) {
        standIn->SetKeyField(keyField);
        standIn->SetListField(listField);
        standIn->SetListSource(source);
        return;
    }
    lookup->setProperty("KeyField", keyField);
    lookup->setProperty("ListField", listField);
    // The source is stored as a plain QObject* inside the QVariant; the getters cast it back with
    // qobject_cast, which gives null when nothing is stored or the object is not a DataSource.
    lookup->setProperty("ListSource", QVariant::fromValue(static_cast<QObject*>(source)));
}

DataSource* LookupListSource(const QWidget* lookup)
{
    if (auto* standIn = qobject_cast<const StandInLookupComboBox*>(lookup))
        return standIn->ListSource();
    return qobject_cast<DataSource*>(lookup->property("ListSource").value<QObject*>());
}

void SetLookupKeyValue(QWidget* lookup, const QVariant& key)
{
    if (auto* standIn = qobject_cast<StandInLookupComboBox*>(lookup)) {
        standIn->SetKeyValue(key);
        return;
    }
    lookup->setProperty("KeyValue", key);
}

QVariant LookupKeyValue(const QWidget* lookup)
{
    if (auto* standIn = qobject_cast<const StandInLookupComboBox*>(lookup))
        return standIn->KeyValue();
    return lookup->property("KeyValue");
}

QString LookupText(const QWidget* lookup)
{
    if (auto* standIn = qobject_cast<const StandInLookupComboBox*>(lookup))
        return standIn->Text();
    return lookup->property("Text").toString();
}

void SetGridDataSource(QWidget* grid, DataSource* source)
{
    if (auto* standIn = qobject_cast<StandInDBGrid*>(grid)) {
        standIn->SetDataSource(source);
        return;
    }
    grid->setProperty("DataSource", QVariant::fromValue(static_cast<QObject*>(source)));
}

DataSource* GridDataSource(const QWidget* grid)
{
    if (auto* standIn = qobject_cast<const StandInDBGrid*>(grid))
        return standIn->GetDataSource();
    return qobject_cast<DataSource*>(grid->property("DataSource").value<QObject*>());
}

void SetGridColumns(QWidget* grid, const QList<GridColumn>& columns)
{
    if (auto* standIn = qobject_cast<StandInDBGrid*>(grid)) {
        QList<StandInDBGrid::Column> converted;
        for (const GridColumn& column : columns)
            converted.append({ column.fieldName, column.title, column.width, column.visible });
        standIn->SetColumns(converted);
        return;
    }
    // Outside the StandInDBGrid path, each column becomes a map with the keys FieldName, Title,
    // Width and Visible.
    QVariantList list;
    for (const GridColumn& column : columns) {
        list.append(QVariantMap { { QStringLiteral("FieldName"), column.fieldName },
            { QStringLiteral("Title"), column.title }, { QStringLiteral("Width"), column.width },
            { QStringLiteral("Visible"), column.visible } });
    }
    grid->setProperty("Columns", list);
}

} // namespace dotarix
