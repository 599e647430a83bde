#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace dotarix {

class Dataset;
class TDotarixForm;

// Points the bound controls of a form at one row: every control bound to `table` (or, when
// names are given, only those) selects the row by keyField = key (STATIC_ID_FIELD/VALUE).
void BindControlsToRow(TDotarixForm& form, const QString& table, const QString& keyField, double key,
    const QStringList& names = {});

// A list beside a form shows its rows from a copy of the table, so that the filters the
// bound controls put on the document table never change what the list shows. The copy is
// owned by the form and refilled on every call; the current row is kept by `keyField`.
// Returns the copy, or null when the grid or the table is missing.
Dataset* ShowRowsInGrid(TDotarixForm& form, const QString& gridName, const QString& table,
    const QString& filter, const QString& keyField);
// The key of the grid's current row; null when the grid is missing or empty.
QVariant CurrentGridKey(const TDotarixForm& form, const QString& gridName, const QString& keyField);

// The rows of a table the filter selects (all rows for an empty filter), filters kept.
int CountRows(const QString& table, const QString& filter);

} // namespace dotarix
