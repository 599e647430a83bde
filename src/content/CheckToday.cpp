/*
 * Keeps one process-wide fixed day for the data checks; while it stays invalid, the system date is
 * used instead.
 */
#include "content/CheckToday.h"

namespace dotarix {

namespace {

QDate& FixedDay()
{
    static QDate day;
    return day;
}

} // namespace

QDate CheckToday()
{
    return FixedDay().isValid() ? FixedDay() : QDate::currentDate();
}

void SetCheckToday(const QDate& day)
{
    FixedDay() = day;
}

} // namespace dotarix
