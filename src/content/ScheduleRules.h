#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace dotarix {

class Dataset;
class TDotarixForm;

// Months between two dates as a fraction: whole months by calendar, the remaining days
// divided by the mean length of the two months. Both dates valid and end after start, else
// nothing.
std::optional<double> ProjectDurationMonths(const QDate& start, const QDate& end);

// The number of a new period: the greatest one plus one; an empty table starts at
// `firstNumber` (0 for the programmes that count from 0, else 1).
int NextPeriodNumber(Dataset& periods, int firstNumber);

// The twelve month columns of a timetable row, January first.
const QStringList& TimetableMonths();

// First and last ticked month of the key-activity timetable, as timetable year (1...5)
// and month (1...12); unset when nothing is ticked.
struct TimetableSpan {
    int firstYear = 0;
    int firstMonth = 0;
    int lastYear = 0;
    int lastMonth = 0;
    bool Empty() const { return firstYear == 0; }
};
TimetableSpan TickedTimetableSpan(Dataset& timetable);

// The project start and end against the ticked months, timetable year k being calendar
// year start year + k - 1. True when the ticked months fit.
bool TimetableStartFits(const QDate& projectStart, const TimetableSpan& span);
bool TimetableEndFits(const QDate& projectStart, const QDate& projectEnd, const TimetableSpan& span);

// A date as stored in a document or shown by a control: QDate, QDateTime or days since
// 1899-12-30; invalid for null.
QDate DateOfValue(const QVariant& value);

// The key a lookup of the programme page holds (Null when the control is missing or shows
// no choice).
QVariant ChosenKey(const TDotarixForm& form, const QString& control);
// A key written into a filter as a floating number in its shortest form (12 -> "12").
QString FloatText(const QVariant& key);
// The indicators assigned to the priority, the measure or, when chosen, the sub-measure.
QString AssignmentFilter(const QVariant& priority, const QVariant& measure, const QVariant& subMeasure);

} // namespace dotarix
