#pragma once

#include <QByteArray>
#include <QString>

namespace dotarix::defc {

// The text of any compiled file: a dataset container as one CSV per table and a stream
// container entry by entry, each entry preceded by a line "# <name>" (entries that are object
// streams in their textual form, anything else as hexadecimal bytes); any other object
// stream in its textual form; a document as its header ("## hlavička dokumentu", one
// "Field = value" line each), then its tables ("## tabulky dokumentu") and code lists
// ("## číselníky dokumentu"). A file that is none of these, or is damaged, throws DefcError
// with a Czech message.
QString DecompileFile(const QString& path);
QString DecompileBytes(const QByteArray& bytes, const QString& fileName);

} // namespace dotarix::defc
