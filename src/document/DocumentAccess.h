#pragma once

#include "store/TableAccess.h"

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

// The helpers of store/TableAccess.h on a document table named by `table`.
void SetFieldInAllRows(
    const QString& table, const QString& filter, const QString& fieldName, const QVariant& value);
void DeleteRows(const QString& table, const QString& filter);
void ApplyFilter(const QString& table, const QString& filter);
double MaxKeyValue(const QString& table, const QString& field, double floor);
double AppendWithNextKey(const QString& table, const QString& keyField, double key, double floor);

// Appends a VERSION_LOG row. With identifiers the value gets the suffix
// " (StaticDataUID=…, WindowDefsUID=…, OPName=…)" of the running configuration.
// Failures are swallowed: the log is an optional record.
void AddLogEntry(const QString& operation, const QString& value, bool withIdentifiers);
// Appends the VERSION row of a new document: programme code, application name and the
// version text (the process-wide one when none is given). Failures are swallowed.
void StampVersion();
void StampVersion(const QString& versionText);

} // namespace dotarix
