#pragma once

#include "defc/Csv.h"
#include "engines/dataset/FieldDefs.h"

#include <QDir>
#include <QString>
#include <QVariant>

namespace dotarix::defc {

// A cell of a code list or of a template row as the value its field stores:
//   empty (unquoted)      Null; a quoted empty cell is an empty text for string and memo
//   integer, largeint     decimal digits with an optional leading -
//   float, bcd            . as decimal separator, optional exponent (not for bcd)
//   boolean               true or false
//   date, time, datetime  yyyy-mm-dd, hh:mm:ss[.zzz], yyyy-mm-ddThh:mm:ss[.zzz]
//   string(n), memo       the text; at most n characters (never cut)
//   blob                  file:<path relative to baseDir> or base64:<data>
// A cell that does not fit throws DefcError(fileName, line, ...) naming the field.
QVariant ParseCell(
    const CsvCell& cell, const FieldDef& def, const QDir& baseDir, const QString& fileName, int line);

// The cell text ParseCell reads back to the same value (blobs as base64:), quoted as needed.
QString FormatCell(const QVariant& value, const FieldDef& def);

} // namespace dotarix::defc
