#pragma once

#include <QDateTime>

namespace dotarix {

// Date-times cross file boundaries as a double: days since 1899-12-30, the
// fraction being the time of day (local time, no zone).
double ToDateTimeNumber(const QDateTime& value);
// An invalid QDateTime for numbers that are not finite or lie beyond the years 1-9999.
QDateTime FromDateTimeNumber(double days);

} // namespace dotarix
