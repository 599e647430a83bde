#pragma once

#include <QDate>

namespace dotarix {

// The day the data checks take for "today". The system date unless a day was set (tests,
// the command line's --today), so that a check does not depend on the day it runs.
QDate CheckToday();
// An invalid date goes back to the system date.
void SetCheckToday(const QDate& day);

} // namespace dotarix
