#pragma once

#include <QString>

namespace dotarix {
class TNaxClientDatasetList;
} // namespace dotarix

namespace dotarix::defc {

// The empty-document template from its schema, a line-based UTF-8 text:
//
//   # comment
//   table PROJECT                a table; tables keep this order
//     ID_PROJECT integer         a field: name and type (see ParseFieldType), in field order
//     NAME_CZ string(255) required
//     row ID_PROJECT=1 NAME_CZ="a b"   a row the empty document starts with
//
// Row values are written as CSV cells (see ParseCell); one that holds blanks is quoted.
// Appends one dataset per table to list. Faults throw DefcError with the file and line.
void CompileSchema(const QString& schemaPath, TNaxClientDatasetList& list);
void CompileSchemaText(const QString& text, const QString& fileName, TNaxClientDatasetList& list);

} // namespace dotarix::defc
