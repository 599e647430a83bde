#pragma once

#include <QString>
#include <QStringList>

namespace dotarix {

class Dataset;

// Child rows edited inside the dialog of their parent record. Until the parent is saved a
// new child has a null parent key; a child deleted in the dialog gets the parent key -1,
// which hides it until the parent is saved (deletion made final) or cancelled.

// Shows the children of the parent: for a new parent those with a null key, otherwise
// those with a null key or the parent's key.
void FilterChildRecords(Dataset& children, const QString& parentKeyField, double parentKey, bool parentIsNew);
// Marks the current child deleted (parent key -1); one made in this dialog (null key) is
// removed at once.
void MarkChildDeleted(Dataset& children, const QString& parentKeyField);
// On saving the parent: null-keyed children get its key, children marked -1 are removed.
void AdoptChildRecords(Dataset& children, const QString& parentKeyField, double parentKey);
// On closing the parent's dialog: children still null-keyed were made in a dialog that
// was not saved and are removed.
void RemoveUnsavedChildRecords(Dataset& children, const QString& parentKeyField);
// Children marked -1 are removed, or get the parent's key back (a cancelled deletion).
void RemoveDeletedChildRecords(Dataset& children, const QString& parentKeyField);
void RestoreDeletedChildRecords(Dataset& children, const QString& parentKeyField, double parentKey);

// A key written into a filter expression as a floating number.
QString KeyFilter(const QString& keyField, double key);

} // namespace dotarix
