#pragma once

#include <QString>
#include <QStringList>

namespace dotarix {
class Dataset;
class TNaxClientDatasetList;
} // namespace dotarix

namespace dotarix::defc {

// A code list is one CSV file per table: the file name without ".csv" is the table name, the
// first line the typed header ("ID_NUTS:integer,NAZEV_C:string(50)"), every further line one
// row (cells as ParseCell reads them). Blob cells "file:..." are relative to the CSV's folder.
//
// Appends the table to list. Faults throw DefcError with the file and line; the list then
// holds no half-read table.
void AddCodeListCsv(TNaxClientDatasetList& list, const QString& csvPath);

// The files in order with one file per table: a later file of a table replaces the earlier
// one in its place, so that a family's list overrides a shared one.
QStringList ResolveCodeListFiles(const QStringList& csvPaths);

// The table as CSV text in the same form; reading it back gives the same table. Moves the
// cursor through the table and puts it back.
QString DatasetToCsv(Dataset& dataset);

} // namespace dotarix::defc
