#pragma once

#include <QString>
#include <QVariant>

namespace dotarix {

class Dataset;
class Field;

// Reading and writing single values of the open document (DocumentDataList). Paths are
// "TABLE.FIELD", split at the first full stop; table names ignore letter case.

// The table of the document; an unknown name throws.
Dataset& DocumentTable(const QString& table);

QVariant GetDocumentValue(const QString& path);
// Sets the field in the current row; on an empty table nothing happens.
void SetDocumentValue(const QString& path, const QVariant& value);
Field* DocumentField(const QString& path);

// Sets the field in every row the table shows after filtering with `filter` (no filter when
// empty). The filter stays in force afterwards.
void SetFieldInAllRows(
    Dataset& table, const QString& filter, const QString& fieldName, const QVariant& value);
void SetFieldInAllRows(
    const QString& table, const QString& filter, const QString& fieldName, const QVariant& value);
// Deletes every row that `filter` selects; the filter stays in force afterwards.
void DeleteRows(Dataset& table, const QString& filter);
void DeleteRows(const QString& table, const QString& filter);
void ApplyFilter(Dataset& table, const QString& filter);
void ApplyFilter(const QString& table, const QString& filter);

// The largest value of a numeric field over all rows (filtering switched off), or `floor`
// when that is larger or there are no rows. Null keys are passed over.
double MaxKeyValue(Dataset& table, const QString& field, double floor);
double MaxKeyValue(const QString& table, const QString& field, double floor);
// Inserts a row with the key (or, for -1, the largest key or floor plus one) and posts it;
// filtering is switched off and the new row is current. Returns the key given.
double AppendWithNextKey(Dataset& table, const QString& keyField, double key, double floor);
double AppendWithNextKey(const QString& table, const QString& keyField, double key, double floor);

// Null for a text that is empty after trimming, else the text unchanged.
QVariant TextToValue(const QString& text);
// 0 for Null, else the numeric value (texts in the current locale or with a '.').
double ValueToNumber(const QVariant& value);

// Appends a VERSION_LOG row. With identifiers the value gets the suffix
// " (StaticDataUID=…, WindowDefsUID=…, OPName=…)" of the running configuration.
// Failures are swallowed: the log is an optional record.
void AddLogEntry(const QString& operation, const QString& value, bool withIdentifiers);
// Appends the VERSION row of a new document: programme code, application name and the
// version text (the process-wide one when none is given). Failures are swallowed.
void StampVersion();
void StampVersion(const QString& versionText);

} // namespace dotarix
