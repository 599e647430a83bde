#pragma once

#include "defc/ObjectTextError.h"
#include "store/ObjectNode.h"

#include <QByteArray>
#include <QString>

namespace dotarix {

// The textual form of the object stream, the form in which window definitions are written
// and read by people:
//
//   object MainForm: TMainForm            inherited bOK: TButton     inline Frame1: TFrame [2]
//     Caption = 'Žádost'#13#10'o dotaci'  Font.Style = [fsBold]      Tag = -1
//     Width = 1.5  (extended)             Ratio = 1.5S (single)      Price = 12.3456C (currency)
//     Stamp = 45000.25D (date: days since 30 December 1899)          Data = { 0A0B }
//     Lines.Strings = ( 'a' 'b' )         Columns = < item [0] Width = 10 end >
//     OnClick = bOKClick                  Visible = False            Link = nil
//   end
//
// - `inherited` and `inline` set the object's flags (both may be given, in that order); a
//   bracketed integer after the class is the child position. An object without a name is
//   written with its class only.
// - Strings are runs of 'quoted text' ('' is a quote) and #n escapes, where n is a Unicode
//   code point in decimal; runs may be joined with + across lines. Text that Windows-1250
//   cannot hold becomes a UTF-8 string value, longer than 255 bytes a long string.
// - Numbers without a point, exponent or suffix are integers (the smallest tag that holds
//   them; $ introduces a hexadecimal one, e.g. $00FF00, which is read but never printed); with a point or
//   exponent they are extended floats; the suffixes S, C and D (either case) make a single, a currency (at
//   most four decimals, kept exactly) or a date. Non-finite floats are written +Inf, -Inf and +NaN.
// - True, False, nil and Null (the empty value, not allowed inside lists) are keywords in
//   value position; any other identifier, dotted ones included, is an identifier value (so an
//   identifier value spelled like one of the four cannot be written).
// - Names, class names and set elements that are not identifiers may be written as strings;
//   the printer does so, and also for object and class names spelled like a keyword.
// - `//` starts a comment that runs to the end of the line.
//
// Text files are UTF-8. PrintObjectText writes the canonical form, which parses back to the
// same tree (strings keep their text but not the choice between the four string encodings).

// Parses one root object; anything but whitespace and comments after its `end` is an error.
// Faults throw ObjectTextError with fileName, line and column.
ObjectNode ParseObjectText(const QString& text, const QString& fileName = QString());
// Reads a UTF-8 file (a byte order mark is skipped) and parses it.
ObjectNode ReadObjectTextFile(const QString& path);

QString PrintObjectText(const ObjectNode& root);
QString PrintPropertyValue(const PropertyValue& value);

// Shortcuts through the binary stream.
QByteArray ObjectTextToBinary(const QString& text, const QString& fileName = QString());
QString ObjectBinaryToText(const QByteArray& stream);

} // namespace dotarix
