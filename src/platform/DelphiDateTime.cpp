#include "platform/DelphiDateTime.h"

#include <cmath>

namespace dotarix {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

double ToDateTimeNumber(const QDateTime& value)
{
    const qint64 days = kEpoch.daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the fraction counts forwards from the (negative) day, as
    // the stored format has always done: -1.25 is 29 Dec 1899 06:00.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime FromDateTimeNumber(double number)
{
    // Beyond the year 9999 either way (or not a number at all) is no date a file can mean.
    constexpr double kLimit = 2958466.0;
    if (!std::isfinite(number) || number > kLimit || number < -kLimit)
        return {};
    const double whole = std::trunc(number);
    const double fraction = std::fabs(number - whole);
    qint64 ms = std::llround(fraction * kMsPerDay);
    qint64 days = static_cast<qint64>(whole);
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        days += number >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace dotarix
