/*
 * Converts between CSV cell text and the typed values that fields store. ParseCell first matches
 * each cell against a strict pattern and then lets Qt convert it, so the pattern decides which
 * written forms are allowed and the conversion decides the range and validity. Every refusal
 * throws DefcError with the file, line and field name. FormatCell writes the inverse form:
 * shortest round-trip number text, dates in ISO order and blobs as base64, so that its output
 * parses back to the same value.
 */
#include "defc/CellValue.h"

#include "defc/DefcError.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace dotarix::defc {

namespace {

// An optional minus sign, then digits only, with no plus sign, blanks, separators or exponent. The
// integer cases leave the range check to the Qt conversion.
const QRegularExpression& IntegerPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]+$"));
    return pattern;
}

// Used for bcd cells. A fraction needs digits on both sides of the point, so "5." and ".5" are
// refused, and no exponent is allowed.
const QRegularExpression& DecimalPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return pattern;
}

// Like the decimal form plus an optional exponent, so "1.5e-3" and "1e+20" both pass.
const QRegularExpression& FloatPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$"));
    return pattern;
}

// Needs exactly two digits each for hours, minutes and seconds, plus optional three-digit
// milliseconds. The text length picks the format: "12:30:05" has 8 characters, while
// "12:30:05.250" is longer. A value such as 25:00:00 passes the pattern, but QTime::fromString
// returns an invalid time, which the caller refuses.
QTime ParseTimeText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{3})?$"));
    if (!pattern.match(text).hasMatch())
        return QTime();
    return QTime::fromString(
        text, text.size() > 8 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// Same scheme as times. The pattern fixes the digit counts, and QDate::fromString turns an
// impossible day or month into an invalid date.
QDate ParseDateText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    if (!pattern.match(text).hasMatch())
        return QDate();
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

// Milliseconds are written only when they are non-zero. A time of 12:30:05.000 becomes "12:30:05",
// which ParseTimeText reads back as the same time.
QString TimeText(const QTime& time)
{
    return time.toString(time.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// std::to_chars without a precision gives the shortest text that reads back to the same double. It
// always uses '.' whatever the default locale. The fixed form of very large or very small values
// runs to hundreds of characters, hence the large buffer.
QString ShortestDouble(double value, std::chars_format format = std::chars_format::general)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

QVariant ParseCell(
    const CsvCell& cell, const FieldDef& def, const QDir& baseDir, const QString& fileName, int line)
{
    const QString& text = cell.text;
    // The lambda always throws. It is declared to return QVariant so that the switch cases can
    // write `return fail(...)`. The offending text is cut to 80 characters in the message.
    const auto fail = [&](const QString& expected) -> QVariant {
        throw DefcError(fileName, line,
            QStringLiteral("pole %1: hodnota '%2' není %3").arg(def.name, text.left(80), expected));
    };
    // An unquoted empty cell is Null for every type. A quoted empty cell is an empty text only for
    // string and memo; for any other type it is Null as well.
    if (text.isEmpty()) {
        if (cell.quoted && (def.type == FieldType::String || def.type == FieldType::Memo))
            return QVariant(QStringLiteral(""));
        return QVariant();
    }
    switch (def.type) {
    case FieldType::String:
        // The length is checked, never truncated, against def.size measured in QString units.
        if (text.size() > def.size)
            throw DefcError(fileName, line,
                QStringLiteral("pole %1: text má %2 znaků, pole jen %3")
                    .arg(def.name)
                    .arg(text.size())
                    .arg(def.size));
        return QVariant(text);
    case FieldType::Memo:
        return QVariant(text);
    case FieldType::Integer: {
        bool ok = false;
        const int value = text.toInt(&ok);
        // Both checks are needed: the pattern refuses forms such as "+5", and `ok` refuses
        // overflow. For example, "2147483648" matches the pattern but does not fit in an int.
        if (!IntegerPattern().match(text).hasMatch() || !ok)
            return fail(QStringLiteral("celé číslo v rozsahu 32 bitů"));
        return QVariant(value);
    }
    case FieldType::LargeInt: {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok);
        if (!IntegerPattern().match(text).hasMatch() || !ok)
            return fail(QStringLiteral("celé číslo v rozsahu 64 bitů"));
        return QVariant(value);
    }
    case FieldType::Float: {
        bool ok = false;
        const double value = text.toDouble(&ok);
        // "1e999" matches the pattern, but it can give no finite double, so `ok` or the isfinite
        // test refuses it.
        if (!FloatPattern().match(text).hasMatch() || !ok || !std::isfinite(value))
            return fail(QStringLiteral("číslo s desetinnou tečkou"));
        return QVariant(value);
    }
    case FieldType::BCD: {
        const qsizetype point = text.indexOf(u'.');
        // Decimals are counted from the text, so trailing zeros count. For "12.50", the point is
        // at 2 and the size is 5, giving 2 decimals.
        const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!DecimalPattern().match(text).hasMatch() || !ok)
            return fail(QStringLiteral("číslo s desetinnou tečkou"));
        // The field's size acts as the scale here, with a negative size treated as 0 and 4 as the
        // ceiling. With size 2, "1.234" is refused.
        if (decimals > qMax(def.size, 0) || decimals > 4)
            return fail(QStringLiteral("číslo s nejvýše %1 desetinnými místy").arg(qMax(def.size, 0)));
        // Beyond 2^53 units of 1/10000 the stored value could not keep every digit.
        if (std::fabs(value) * 10000.0 >= 9007199254740992.0)
            return fail(QStringLiteral("číslo v rozsahu pole bcd"));
        return QVariant(value);
    }
    case FieldType::Boolean:
        // Case-insensitive, so "TRUE" passes, while "1" or "yes" does not.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        return fail(QStringLiteral("true ani false"));
    case FieldType::Date: {
        const QDate date = ParseDateText(text);
        if (!date.isValid())
            return fail(QStringLiteral("datum ve tvaru rrrr-mm-dd"));
        return QVariant(date);
    }
    case FieldType::Time: {
        const QTime time = ParseTimeText(text);
        if (!time.isValid())
            return fail(QStringLiteral("čas ve tvaru hh:mm:ss"));
        return QVariant(time);
    }
    case FieldType::DateTime: {
        // The date must fill exactly the first 10 characters, with 'T' at index 10. Everything
        // after the 'T' must then be a valid time.
        const qsizetype t = text.indexOf(u'T');
        const QDate date = t == 10 ? ParseDateText(text.left(10)) : QDate();
        const QTime time = t == 10 ? ParseTimeText(text.mid(11)) : QTime();
        if (!date.isValid() || !time.isValid())
            return fail(QStringLiteral("datum a čas ve tvaru rrrr-mm-ddThh:mm:ss"));
        return QVariant(QDateTime(date, time));
    }
    case FieldType::Blob:
        if (text.startsWith(QLatin1String("base64:"))) {
            // Any invalid base64 character aborts decoding instead of being skipped, and the empty
            // optional leads to the refusal.
            const auto decoded = QByteArray::fromBase64Encoding(
                text.mid(7).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(QStringLiteral("platný zápis base64"));
            return QVariant(*decoded);
        }
        if (text.startsWith(QLatin1String("file:"))) {
            // The path is relative to baseDir, normally the folder of the CSV file. An open
            // failure reports the full path and Qt's reason.
            const QString path = baseDir.filePath(text.mid(5));
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw DefcError(fileName, line,
                    QStringLiteral("pole %1: soubor %2 nelze otevřít: %3")
                        .arg(def.name, path, file.errorString()));
            return QVariant(file.readAll());
        }
        return fail(QStringLiteral("file:<cesta> ani base64:<data>"));
    }
    // Reached only for a type the switch does not list.
    return fail(QStringLiteral("hodnota známého typu"));
}

QString FormatCell(const QVariant& value, const FieldDef& def)
{
    // Null is no cell at all; an empty text is quoted to differ from it (CsvQuote).
    if (!value.isValid())
        return QString();
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        return CsvQuote(value.toString());
    // Both integer types go through toLongLong, so 64-bit values keep every digit.
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(value.toLongLong());
    case FieldType::Float:
        // The general format may use an exponent, such as "1e+20", which FloatPattern accepts. An
        // integral value such as 3.0 is written as "3".
        return ShortestDouble(value.toDouble());
    case FieldType::BCD:
        // The cell of a bcd field takes no exponent.
        return ShortestDouble(value.toDouble(), std::chars_format::fixed);
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::Time:
        return TimeText(value.toTime());
    case FieldType::DateTime: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T' + TimeText(dateTime.time());
    }
    case FieldType::Blob:
        // Blobs are always embedded as base64, so the written text does not depend on any file on
        // disk.
        return QStringLiteral("base64:") + QString::fromLatin1(value.toByteArray().toBase64());
    }
    return value.toString();
}

} // namespace dotarix::defc
