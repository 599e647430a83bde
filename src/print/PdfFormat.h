#pragma once

#include <QByteArray>
#include <QColor>

namespace dotarix {

// A real number with four decimals and "." whatever the locale; never "-0.0000".
QByteArray PdfNumber(double value);
// Three channel values 0..1, e.g. "1.0000 0.0000 0.5020".
QByteArray PdfColour(const QColor& colour);
// Escapes "\", "(" and ")" for a string in parentheses; other bytes pass unchanged.
QByteArray PdfEscape(const QByteArray& text);
// A name token (without its "/"): bytes outside "!".."~" and delimiters become #XX, so a
// font name with "/" or "(" cannot break the dictionary around it.
QByteArray PdfName(const QByteArray& name);
// The time zone suffix of a PDF date for a standard bias in minutes (local = UTC - bias),
// e.g. -60 gives "+01'00'".
QByteArray PdfTimeZone(int biasMinutes);
// Glyph names of the bytes 128..255 of Windows-1250, in the rows the encoding object uses.
QByteArray Windows1250Differences();

} // namespace dotarix
