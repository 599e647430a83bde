#pragma once

#include <QString>
#include <QVariant>

namespace dotarix {

class Dataset;

// Row-level helpers on one table of a document or code list.

// Posts the row being edited; a failed post cancels the edit before the error goes on.
void PostOrCancel(Dataset& table);

// Sets the field in every row the table shows after filtering with `filter` (no filter when
// empty). The filter stays in force afterwards.
void SetFieldInAllRows(
    Dataset& table, const QString& filter, const QString& fieldName, const QVariant& value);
// Deletes every row that `filter` selects; the filter stays in force afterwards.
void DeleteRows(Dataset& table, const QString& filter);
void ApplyFilter(Dataset& table, const QString& filter);

// The largest value of a numeric field over all rows (filtering switched off), or `floor`
// when that is larger or there are no rows. Null keys are passed over.
double MaxKeyValue(Dataset& table, const QString& field, double floor);
// Inserts a row with the key (or, for -1, the largest key or floor plus one) and posts it;
// filtering is switched off and the new row is current. Returns the key given.
double AppendWithNextKey(Dataset& table, const QString& keyField, double key, double floor);

// Puts a table's filter and filtered flag back as they were when it was made, whatever
// happens in between (shared code lists are filtered by several users).
class ScopedFilterRestore {
public:
    explicit ScopedFilterRestore(Dataset& table);
    ~ScopedFilterRestore();
    ScopedFilterRestore(const ScopedFilterRestore&) = delete;
    ScopedFilterRestore& operator=(const ScopedFilterRestore&) = delete;

private:
    Dataset& table_;
    QString filter_;
    bool filtered_;
};

// Null for a text that is empty after trimming, else the text unchanged.
QVariant TextToValue(const QString& text);
// 0 for Null, else the numeric value (texts in the current locale or with a '.').
double ValueToNumber(const QVariant& value);

// The attachments of the project application: its own rows and the required rows whose
// definition applies to the chosen measure. The page, the export and the report show these.
QString ProjectAppendixFilter();

} // namespace dotarix
