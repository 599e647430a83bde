#pragma once

#include "engines/dataset/FieldDefs.h"

#include <QString>

#include <optional>

namespace dotarix::defc {

// Field types as the sources write them: string(n), memo, integer, largeint, float,
// bcd(p,s), boolean, date, time, datetime, blob, optionally followed by "required".
// A BCD field keeps its digits in the precision and its decimals (at most 4) in the size.
// On a fault the reason is returned instead.
struct ParsedFieldType {
    FieldDef def;
    QString error;
};
ParsedFieldType ParseFieldType(const QString& text);

// The text ParseFieldType reads back to the same definition.
QString FieldTypeText(const FieldDef& def);

} // namespace dotarix::defc
