/*
 * Turns report values into printed text and decides whether a printed text means yes.
 * FormatReportValue reads the format code and tries to take the value as a number or date-time for
 * it. Whenever the value does not fit the code, or the code is unknown, it falls back to
 * NaturalText, the value's plain rendering in the default locale. The B format and
 * ReportTextIsTrue share the same notion of yes.
 */
#include "engines/report/ReportFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace dotarix {

namespace {

// Day and month are written without leading zeros; used for dates and for the date part of
// date-times.
const QString DateFormat = QStringLiteral("d.M.yyyy");

QString NaturalText(const QVariant& value)
{
    const QLocale locale;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Ano") : QStringLiteral("Ne");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        // Up to 15 significant digits and no thousands separator, with the locale's decimal mark.
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value.toDouble(), 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(DateFormat);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // A date-time at midnight prints as a bare date.
        if (dateTime.time() == QTime(0, 0))
            return dateTime.date().toString(DateFormat);
        return dateTime.toString(DateFormat + QStringLiteral(" H:mm"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("H:mm"));
    // Binary data such as a picture has no text.
    case QMetaType::QByteArray:
        return {};
    default:
        return value.toString();
    }
}

// Text is read first in the default locale, then in C notation, so both a comma and a point
// decimal mark parse; infinities and NaN are refused, as is text that parses neither way.
bool NumberOf(const QVariant& value, double& number)
{
    bool ok = false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        number = QLocale().toDouble(text, &ok);
        if (!ok)
            number = text.toDouble(&ok);
    } else {
        number = value.toDouble(&ok);
    }
    return ok && std::isfinite(number);
}

} // namespace

QString FormatReportValue(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return {};
    const QString code = format.trimmed().toUpper();
    if (code.isEmpty())
        return NaturalText(value);
    // Only N or F followed by one digit 0 to 6 qualifies: "N2" does, while "N7" and "N12" match no
    // code below and print as natural text.
    if ((code.startsWith(QLatin1Char('N')) || code.startsWith(QLatin1Char('F'))) && code.size() == 2
        && code[1] >= QLatin1Char('0') && code[1] <= QLatin1Char('6')) {
        double number = 0;
        if (!NumberOf(value, number))
            return NaturalText(value);
        QLocale locale;
        if (code.startsWith(QLatin1Char('F')))
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // N2 on 1234.5 prints 1,234.50 in an English locale, and F2 prints 1234.50.
        return locale.toString(number, 'f', code[1].digitValue());
    }
    if (code == QLatin1String("D") || code == QLatin1String("DT")) {
        QDateTime dateTime;
        // Only real date and date-time values qualify; a text that looks like a date stays invalid
        // here and prints as it is.
        if (value.typeId() == QMetaType::QDate)
            dateTime = QDateTime(value.toDate(), QTime(0, 0));
        else if (value.typeId() == QMetaType::QDateTime)
            dateTime = value.toDateTime();
        if (!dateTime.isValid())
            return NaturalText(value);
        return code == QLatin1String("D") ? dateTime.date().toString(DateFormat)
                                          : dateTime.toString(DateFormat + QStringLiteral(" H:mm"));
    }
    // True either from the printed text (so "1", "Ano" or the number 5 count) or from a boolean
    // true.
    if (code == QLatin1String("B"))
        return ReportTextIsTrue(NaturalText(value)) || (value.typeId() == QMetaType::Bool && value.toBool())
            ? QStringLiteral("Ano")
            : QStringLiteral("Ne");
    return NaturalText(value);
}

bool ReportTextIsTrue(const QString& text)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return false;
    static const QStringList yes { QStringLiteral("A"), QStringLiteral("ANO"), QStringLiteral("T"),
        QStringLiteral("TRUE"), QStringLiteral("Y"), QStringLiteral("YES") };
    // The match ignores case, so "ano" and "Yes" count as yes.
    if (yes.contains(value.toUpper()))
        return true;
    bool ok = false;
    // Any other text is yes only when it parses as a number other than 0: "0" and "abc" are no,
    // "2" is yes.
    double number = QLocale().toDouble(value, &ok);
    if (!ok)
        number = value.toDouble(&ok);
    return ok && number != 0;
}

} // namespace dotarix
