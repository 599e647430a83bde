#pragma once

#include <QDateTime>
#include <QString>

namespace dotarix {

class Field;

// Texts of the monitoring data documents. The receiving system parses them with fixed
// rules, so every format here is deliberately locale-free.

// Up to 15 significant digits, shortest form, "." as decimal separator, an exponent as
// "E" followed by its value (1E20, 1.5E-7) only when the number needs one.
QString FormatExportNumber(double value);

// "yyyy-mm-ddThh:nn:ss".
QString FormatExportDateTime(const QDateTime& value);

// Replaces "&", "\"", "'", "<" and ">" by their entities, "&" first. Control characters
// that XML 1.0 cannot carry at all are left out, so the document always parses.
QString EscapeExportText(const QString& text);

// The element text of a non-Null field: dates and times, numbers, Base64 blobs, account
// numbers without blanks, "True"/"False", everything else escaped.
QString FormatExportFieldValue(const Field& field);

} // namespace dotarix
