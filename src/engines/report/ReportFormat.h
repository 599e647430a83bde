#pragma once

#include <QString>
#include <QVariant>

namespace dotarix {

// Text of a report value in the default locale. Formats: "N0" … "N6" numbers with digit
// grouping and that many decimals, "F0" … "F6" the same without grouping, "D" a date,
// "DT" a date with time, "B" Ano/Ne; empty: the value's natural text. Null prints empty;
// a value that does not fit its format prints as it is.
QString FormatReportValue(const QVariant& value, const QString& format);

// Whether a printed value means yes: "A", "Ano", "T", "True", "Y" or a number other than 0.
bool ReportTextIsTrue(const QString& text);

} // namespace dotarix
