#pragma once

#include <QString>
#include <QVariant>

class QTextStream;

namespace dotarix {

class Dataset;

// A value as a CSV cell: Null empty, dates and times in ISO 8601, numbers with "." as the
// decimal separator, binary data in Base64; quoted when it holds a comma, quote or line break.
QString CsvCell(const QVariant& value);
// The header row of field names, then every row of the dataset (filtering switched off).
void WriteTableCsv(Dataset& table, QTextStream& out);

} // namespace dotarix
