#pragma once

#include <QString>

namespace dotarix {

// The name under which a font is known in a PDF document: the family without blanks,
// then ",Bold", ",Italic" or ",BoldItalic".
QString FontKey(const QString& fontName, bool bold, bool italic);

} // namespace dotarix
