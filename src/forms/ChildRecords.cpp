/*
 * Keeps a dialog's child rows in step with the parent's save or cancel through the parent key
 * alone. FilterChildRecords hides rows marked -1 from the dialog, and MarkChildDeleted marks or
 * removes the current row. The remaining functions settle the marks when the dialog ends. They run
 * over every row through ForEachRow, which lifts the filter so that hidden -1 rows are reached,
 * then puts the filter text and flag back.
 */
#include "forms/ChildRecords.h"

#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"

namespace dotarix {

QString KeyFilter(const QString& keyField, double key)
{
    // Seventeen significant digits write any double so that it reads back as the same value, so
    // the filter matches the stored key exactly.
    return keyField + QLatin1Char('=') + QString::number(key, 'g', 17);
}

void FilterChildRecords(Dataset& children, const QString& parentKeyField, double parentKey, bool parentIsNew)
{
    const QString nullKey = parentKeyField + QLatin1String(" IS NULL");
    // Rows marked -1 match neither branch and stay hidden; for a new parent only rows made in this
    // dialog show.
    ApplyFilter(children,
        parentIsNew ? nullKey
                    : QStringLiteral("(%1) OR (%2)").arg(nullKey, KeyFilter(parentKeyField, parentKey)));
}

void MarkChildDeleted(Dataset& children, const QString& parentKeyField)
{
    if (children.IsEmpty())
        return;
    // A child made in this dialog has nothing to come back to: a cancelled dialog would
    // otherwise give it the parent's key with the children it really deleted.
    if (children.FieldByName(parentKeyField)->IsNull()) {
        children.Delete();
        return;
    }
    // The row is kept with -1 instead of being deleted, so RestoreDeletedChildRecords can give it
    // the key back if the parent's dialog is cancelled.
    children.Edit();
    children.FieldByName(parentKeyField)->SetValue(-1);
    children.Post();
}

namespace {

// Runs over every row of the table regardless of the filter in force, which is restored.
template <typename Step> void ForEachRow(Dataset& table, Step step)
{
    const QString filter = table.Filter();
    const bool filtered = table.Filtered();
    table.SetFiltered(false);
    table.First();
    while (!table.Eof()) {
        // A step returns true when it deleted the current row; Next is then skipped because the
        // cursor is taken to stand on the following row already, so no row is passed over.
        if (!step())
            table.Next();
    }
    table.SetFilter(filter);
    table.SetFiltered(filtered);
}

} // namespace

void AdoptChildRecords(Dataset& children, const QString& parentKeyField, double parentKey)
{
    // The field is looked up once and read again on each row the loop moves to.
    Field* key = children.FieldByName(parentKeyField);
    ForEachRow(children, [&]() {
        // A null key marks a child made while the parent was unsaved; it now takes the parent's
        // key.
        if (key->IsNull()) {
            children.Edit();
            key->SetValue(parentKey);
            children.Post();
            return false;
        }
        // Children marked deleted are removed only now that the parent is saved.
        if (key->AsFloat() == -1) {
            children.Delete();
            return true;
        }
        return false;
    });
}

void RemoveUnsavedChildRecords(Dataset& children, const QString& parentKeyField)
{
    Field* key = children.FieldByName(parentKeyField);
    ForEachRow(children, [&]() {
        if (!key->IsNull())
            return false;
        children.Delete();
        return true;
    });
}

void RemoveDeletedChildRecords(Dataset& children, const QString& parentKeyField)
{
    Field* key = children.FieldByName(parentKeyField);
    ForEachRow(children, [&]() {
        if (key->IsNull() || key->AsFloat() != -1)
            return false;
        children.Delete();
        return true;
    });
}

void RestoreDeletedChildRecords(Dataset& children, const QString& parentKeyField, double parentKey)
{
    Field* key = children.FieldByName(parentKeyField);
    ForEachRow(children, [&]() {
        // Only -1 rows get the key back; null-keyed rows are left for RemoveUnsavedChildRecords.
        if (!key->IsNull() && key->AsFloat() == -1) {
            children.Edit();
            key->SetValue(parentKey);
            children.Post();
        }
        return false;
    });
}

} // namespace dotarix
