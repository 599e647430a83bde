/*
 * Date and filter helpers for the schedule pages. They compute the project length in months, the
 * next period number, the ticked span of the key-activity timetable and whether that span fits the
 * project dates, and turn stored dates and lookup keys into values or filter text.
 * NextPeriodNumber and TickedTimetableSpan read their table unfiltered, then put the filter text
 * and state back.
 */
#include "content/ScheduleRules.h"

#include "controls/NaxContracts.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/DotarixForm.h"
#include "store/TableAccess.h"

namespace dotarix {

std::optional<double> ProjectDurationMonths(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid() || end <= start)
        return std::nullopt;
    // Example: 2024-01-15 to 2024-03-10 gives 2 months and -5 days over a mean month of (31 + 31)
    // / 2 = 31, about 1.84.
    const double meanMonth = (start.daysInMonth() + end.daysInMonth()) / 2.0;
    return 12.0 * (end.year() - start.year()) + (end.month() - start.month())
        + (end.day() - start.day()) / meanMonth;
}

int NextPeriodNumber(Dataset& periods, int firstNumber)
{
    // With the filter off, every period counts; null numbers are skipped. Example: numbers 0 and 2
    // give 3, and a table with no numbered row gives firstNumber.
    const QString filter = periods.Filter();
    const bool filtered = periods.Filtered();
    periods.SetFiltered(false);
    Field* number = periods.FieldByName(QStringLiteral("PERIOD_NUMBER"));
    bool any = false;
    int greatest = 0;
    for (periods.First(); !periods.Eof(); periods.Next()) {
        if (number->IsNull())
            continue;
        const int value = number->AsInteger();
        greatest = any ? std::max(greatest, value) : value;
        any = true;
    }
    periods.SetFilter(filter);
    periods.SetFiltered(filtered);
    return any ? greatest + 1 : firstNumber;
}

const QStringList& TimetableMonths()
{
    static const QStringList months
        = { QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"), QStringLiteral("IV"),
              QStringLiteral("V"), QStringLiteral("VI"), QStringLiteral("VII"), QStringLiteral("VIII"),
              QStringLiteral("IX"), QStringLiteral("X"), QStringLiteral("XI"), QStringLiteral("XII") };
    return months;
}

TimetableSpan TickedTimetableSpan(Dataset& timetable)
{
    TimetableSpan span;
    const QString filter = timetable.Filter();
    const bool filtered = timetable.Filtered();
    timetable.SetFiltered(false);
    Field* year = timetable.FieldByName(QStringLiteral("YEAR"));
    QList<Field*> months;
    for (const QString& month : TimetableMonths())
        months.append(timetable.FieldByName(month));
    // Year and month packed into one ordinal, so first and last are a minimum and a maximum.
    int first = 0;
    int last = 0;
    for (timetable.First(); !timetable.Eof(); timetable.Next()) {
        const int y = year->IsNull() ? 0 : year->AsInteger();
        // A null year reads as 0 and, like any year outside 1...5, is skipped; a month counts only
        // when its column holds exactly "A".
        if (y < 1 || y > 5)
            continue;
        for (int m = 0; m < 12; ++m) {
            if (months.at(m)->AsString() != QLatin1String("A"))
                continue;
            // With y at least 1, each ordinal is at least 12, so 0 can mean no tick found yet.
            // Example: year 2, April (m = 3) gives 27, which unpacks as 27 / 12 = 2 and 27 % 12 +
            // 1 = 4.
            const int ordinal = y * 12 + m;
            first = first == 0 ? ordinal : std::min(first, ordinal);
            last = std::max(last, ordinal);
        }
    }
    timetable.SetFilter(filter);
    timetable.SetFiltered(filtered);
    if (first != 0) {
        span.firstYear = first / 12;
        span.firstMonth = first % 12 + 1;
        span.lastYear = last / 12;
        span.lastMonth = last % 12 + 1;
    }
    return span;
}

bool TimetableStartFits(const QDate& projectStart, const TimetableSpan& span)
{
    if (span.Empty() || !projectStart.isValid())
        return true;
    const int startYear = projectStart.year();
    // Both sides carry the start year, so this reduces to (firstYear - 1) * 12 + firstMonth >=
    // start month. Example: a March start fails when the first tick is in year 1, February.
    return (startYear + span.firstYear - 1) * 12 + span.firstMonth >= startYear * 12 + projectStart.month();
}

bool TimetableEndFits(const QDate& projectStart, const QDate& projectEnd, const TimetableSpan& span)
{
    if (span.Empty() || !projectStart.isValid() || !projectEnd.isValid())
        return true;
    // Example: start 2024-03 and end 2025-06 give 12 + 6 = 18 on the left; a last tick in year 2,
    // June, gives 18 and fits, while July gives 19 and fails.
    return (projectEnd.year() - projectStart.year()) * 12 + projectEnd.month()
        >= (span.lastYear - 1) * 12 + span.lastMonth;
}

QDate DateOfValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QDate();
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return value.toDate();
    bool ok = false;
    const double days = value.toDouble(&ok);
    // Example: 1 is 1899-12-31. The cast drops any fraction of a day, and a value that is not a
    // number gives an invalid date.
    return ok ? QDate(1899, 12, 30).addDays(qint64(days)) : QDate();
}

QVariant ChosenKey(const TDotarixForm& form, const QString& control)
{
    auto* value = dynamic_cast<INaxDBValue*>(form.FindComponent(control));
    if (!value)
        return QVariant();
    const QVariant key = value->GetDBValue();
    // A key whose text is empty or only blanks counts as no choice.
    if (!key.isValid() || key.isNull() || key.toString().trimmed().isEmpty())
        return QVariant();
    return key;
}

QString FloatText(const QVariant& key)
{
    // Seventeen significant digits let any double read back equal, so the key written into a
    // filter matches the stored one.
    return QString::number(key.toDouble(), 'g', 17);
}

QString AssignmentFilter(const QVariant& priority, const QVariant& measure, const QVariant& subMeasure)
{
    // A priority or measure not chosen matches no row rather than breaking the expression.
    const auto text = [](const QVariant& key) {
        return key.isValid() && !key.isNull() ? FloatText(key) : QStringLiteral("-1");
    };
    // Example: priority 3, no measure and sub-measure 7 give ((ID_PRIORITA = 3) OR (ID_OPATRENI =
    // -1)  OR (ID_PODOPATRENI = 7)).
    QString filter = QStringLiteral("((ID_PRIORITA = ") + text(priority) + QStringLiteral(") OR ")
        + QStringLiteral("(ID_OPATRENI = ") + text(measure) + QStringLiteral(") ");
    if (subMeasure.isValid() && !subMeasure.isNull())
        filter += QStringLiteral(" OR (ID_PODOPATRENI = ") + FloatText(subMeasure) + QStringLiteral(")");
    return filter + QStringLiteral(")");
}

} // namespace dotarix
