#pragma once

#include "engines/dataset/FieldDefs.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace dotarix::detail {

// Texts of values in the default QLocale: numbers without grouping, dates as
// d.M.yyyy in the Czech locale, date-times without the time at midnight.
QString FormatVariant(const QVariant& value);
QString DateText(const QDate& date);
QString TimeText(const QTime& time);

// Readers of texts: the default QLocale first (grouping separators allowed), then
// '.' decimals and ISO dates.
std::optional<double> ParseNumber(QStringView text);
std::optional<qint64> ParseInteger(QStringView text);
std::optional<QDate> ParseDate(QStringView text);
std::optional<QTime> ParseTime(QStringView text);
std::optional<QDateTime> ParseDateTime(QStringView text);
std::optional<bool> ParseBoolean(QStringView text);

// Converts a value to the stored representation of `type` (see Field::ToStored);
// nullopt when it does not convert. Null stays Null.
std::optional<QVariant> ConvertToStored(const QVariant& value, FieldType type, int size);

// Days since 1899-12-30 of a stored date, time or date-time.
double DayNumber(const QDate& date);
double DayNumber(const QTime& time);
double DayNumber(const QDateTime& dateTime);

// Orders two stored values of one field type; Null first.
int CompareStored(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive);
// Orders two values of any types: numbers numerically, texts, dates, booleans.
int CompareVariants(const QVariant& a, const QVariant& b, bool caseInsensitive);

constexpr qint64 kBcdScale = 10000;

} // namespace dotarix::detail
