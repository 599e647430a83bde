/*
 * Converts loose QVariant values into the stored form of each field type, reads and writes values
 * as text in the default QLocale, and orders values. ConvertToStored is the entry point; it sends
 * each value through the private ToInteger, ToNumber and ToDateTime helpers. Those helpers in turn
 * use the public Parse* readers for text and the DayNumber/FromDateTimeNumber mappings for
 * numbers. Texts written by FormatVariant, DateText and TimeText are meant to be read back by the
 * Parse* functions. CompareStored assumes values already in stored form, while CompareVariants
 * accepts any mix of types.
 */
#include "engines/dataset/ValueConversion.h"

#include "platform/DelphiDateTime.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace dotarix::detail {

namespace {

// Day zero of every day number here, so 1900-01-01 is day 2 and a time alone sits on this date.
const QDate kEpoch(1899, 12, 30);

// Group separators are omitted so that a written number can be parsed back without them.
QLocale OutputLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The locale's short date with a four-digit year and no leading zeros, so that a
// written date reads back unchanged (d.M.yyyy in the Czech locale).
QString DateFormat()
{
    // Example: "dd.MM.yy" becomes "dd.MM.yyyy", then "d.MM.yyyy", then "d.M.yyyy"; a format that
    // already has "yyyy" keeps its year unchanged.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    format.replace(QLatin1String("dd"), QLatin1String("d"));
    format.replace(QLatin1String("MM"), QLatin1String("M"));
    return format;
}

// Strips plain, no-break (U+00A0) and narrow no-break (U+202F) spaces, the characters locales use
// between digit groups, so "1 234,5" becomes "1234,5".
QString Blankless(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c != QLatin1Char(' ') && c != QChar(0x00A0) && c != QChar(0x202F))
            result.append(c);
    }
    return result;
}

// Trims the text, then tries the formats in the given order and returns the first valid result, so
// a more specific format must not come after one that also accepts its texts.
template <typename T>
std::optional<T> FirstValid(
    QStringView text, std::initializer_list<const char*> formats, T (*parse)(const QString&, const QString&))
{
    const QString s = text.trimmed().toString();
    for (const char* format : formats) {
        const T value = parse(s, QString::fromLatin1(format));
        if (value.isValid())
            return value;
    }
    return std::nullopt;
}

QDate ParseDateWith(const QString& text, const QString& format)
{
    return QDate::fromString(text, format);
}
QTime ParseTimeWith(const QString& text, const QString& format)
{
    return QTime::fromString(text, format);
}

// Needs only operator<, so it works for QDate, QTime and bool alike; the result is always -1, 0 or
// 1.
template <typename T> int Order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Bool is not listed, so booleans are never treated as integers here.
bool IsIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsNumeric(const QVariant& v)
{
    return IsIntegral(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

bool IsText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar
        || v.typeId() == QMetaType::QByteArray;
}

// Booleans become 1 or 0, texts go through ParseNumber, and dates, times and date-times become day
// numbers; any other type gives nullopt.
std::optional<double> ToNumber(const QVariant& value)
{
    if (IsNumeric(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (value.typeId() == QMetaType::QString)
        return ParseNumber(value.toString());
    if (value.typeId() == QMetaType::QDate)
        return DayNumber(value.toDate());
    if (value.typeId() == QMetaType::QTime)
        return DayNumber(value.toTime());
    if (value.typeId() == QMetaType::QDateTime)
        return DayNumber(value.toDateTime());
    return std::nullopt;
}

std::optional<qint64> ToInteger(const QVariant& value)
{
    if (IsIntegral(value)) {
        // Unsigned values above the qint64 maximum would wrap in toLongLong, so they are refused
        // first.
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
            const qulonglong u = value.toULongLong();
            if (u > qulonglong(std::numeric_limits<qint64>::max()))
                return std::nullopt;
        }
        return value.toLongLong();
    }
    if (value.typeId() == QMetaType::QString)
        return ParseInteger(value.toString());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
        const double d = std::round(value.toDouble());
        // 2^63 itself does not fit; the bound is exact in double.
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    return std::nullopt;
}

// Every result is rebuilt from its date and time parts alone, so a time zone or offset in the
// input is dropped and only the wall-clock reading remains.
std::optional<QDateTime> ToDateTime(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        return QDateTime(dt.date(), dt.time());
    }
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            return std::nullopt;
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        if (!value.toTime().isValid())
            return std::nullopt;
        // A bare time lands on the 1899-12-30 epoch, matching its day number 0.x.
        return QDateTime(kEpoch, value.toTime());
    case QMetaType::QString:
        return ParseDateTime(value.toString());
    default:
        break;
    }
    if (IsNumeric(value)) {
        const double d = value.toDouble();
        // Beyond year 9999 either way the number is no date.
        if (!std::isfinite(d) || d < -693593.0 || d > 2958466.0)
            return std::nullopt;
        return FromDateTimeNumber(d);
    }
    return std::nullopt;
}

} // namespace

// The output of DateText is always accepted again by ParseDate, which tries the same format.
QString DateText(const QDate& date)
{
    return date.toString(DateFormat());
}

QString TimeText(const QTime& time)
{
    return time.toString(QStringLiteral("H:mm:ss"));
}

// An invalid variant gives an empty text; the other branches produce text that the Parse* readers
// accept back.
QString FormatVariant(const QVariant& value)
{
    if (!value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Up to 15 significant digits in the default locale, so 0.1 comes out as "0,1" where the
        // decimal mark is a comma.
        return OutputLocale().toString(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        // ParseBoolean compares without case, so these words read back as true and false.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return DateText(value.toDate());
    case QMetaType::QTime:
        return TimeText(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight is written as its date alone.
        if (dt.time() == QTime(0, 0))
            return DateText(dt.date());
        return DateText(dt.date()) + QLatin1Char(' ') + TimeText(dt.time());
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        if (IsIntegral(value))
            return QString::number(value.toLongLong());
        return value.toString();
    }
}

// Nullopt on empty text, on text neither locale reads, and on infinity or NaN.
std::optional<double> ParseNumber(QStringView text)
{
    const QString s = Blankless(text);
    if (s.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Where the locale's decimal mark is a comma, "3.5" fails here and is then read by the C
    // locale as 3.5.
    double d = QLocale().toDouble(s, &ok);
    if (!ok)
        d = QLocale::c().toDouble(s, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Tries a plain base-10 integer first and falls back to a number with no fractional part; "3,5"
// gives nullopt and so does an empty text.
std::optional<qint64> ParseInteger(QStringView text)
{
    const QString s = Blankless(text);
    bool ok = false;
    const qint64 value = s.toLongLong(&ok);
    if (ok)
        return value;
    // "3,0" and "3.0" name an integer too.
    const auto d = ParseNumber(s);
    // The range bounds match those in ToInteger, so the cast never overflows.
    if (!d || *d != std::trunc(*d) || *d < -9223372036854775808.0 || *d >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(*d);
}

std::optional<QDate> ParseDate(QStringView text)
{
    // "31.12.2005" matches the first format and "2005-12-31" the second; only when both fail is
    // the locale's own date format tried.
    if (auto d = FirstValid<QDate>(text, { "d.M.yyyy", "yyyy-MM-dd" }, ParseDateWith))
        return d;
    const QDate local = QLocale().toDate(text.trimmed().toString(), DateFormat());
    if (local.isValid())
        return local;
    return std::nullopt;
}

std::optional<QTime> ParseTime(QStringView text)
{
    return FirstValid<QTime>(text, { "H:mm:ss", "H:mm", "H:mm:ss.zzz", "HH:mm:ss", "HH:mm" }, ParseTimeWith);
}

std::optional<QDateTime> ParseDateTime(QStringView text)
{
    // The ISO 'T' split is tried first, but if either part fails the text goes on to the space
    // split rather than failing.
    const QStringView s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // ISO form: 2005-12-31T10:30:00
    const qsizetype t = s.indexOf(QLatin1Char('T'));
    if (t > 0) {
        const auto d = ParseDate(s.left(t));
        const auto tm = ParseTime(s.mid(t + 1));
        if (d && tm)
            return QDateTime(*d, *tm);
    }
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    // Once a space is found both sides must parse; "31.12.2005 10:30" gives a date and time, and
    // "31.12.2005 x" gives nullopt without trying the whole text as a date.
    if (space > 0) {
        const auto d = ParseDate(s.left(space));
        const auto tm = ParseTime(s.mid(space + 1));
        if (d && tm)
            return QDateTime(*d, *tm);
        return std::nullopt;
    }
    // Text with neither separator is read as a date at midnight.
    if (const auto d = ParseDate(s))
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

// The text is trimmed and matched against the listed words without regard to case; anything else
// gives nullopt.
std::optional<bool> ParseBoolean(QStringView text)
{
    const QStringView s = text.trimmed();
    for (const char* yes : { "true", "1", "ano", "a" }) {
        if (s.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* no : { "false", "0", "ne", "n" }) {
        if (s.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    }
    return std::nullopt;
}

double DayNumber(const QDate& date)
{
    return double(kEpoch.daysTo(date));
}

double DayNumber(const QTime& time)
{
    // Fraction of a day: 12:00 gives 43200000 / 86400000 = 0.5.
    return time.msecsSinceStartOfDay() / 86400000.0;
}

double DayNumber(const QDateTime& dateTime)
{
    return ToDateTimeNumber(dateTime);
}

// A Null result, QVariant(), counts as success; only nullopt means the value does not convert.
std::optional<QVariant> ConvertToStored(const QVariant& value, FieldType type, int size)
{
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return QVariant();
    // A blank text is no value for anything but texts and blobs.
    if (value.typeId() == QMetaType::QString && type != FieldType::String && type != FieldType::Memo
        && type != FieldType::Blob && value.toString().trimmed().isEmpty()) {
        return QVariant();
    }
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: {
        // Only String honours `size`; a size of 0 or less, and every Memo, leaves the text whole.
        QString s = FormatVariant(value);
        if (type == FieldType::String && size > 0 && s.size() > size)
            s.truncate(size);
        return QVariant(s);
    }
    case FieldType::Integer: {
        const auto i = ToInteger(value);
        // Values outside the qint32 range are refused, not clipped.
        if (!i || *i < std::numeric_limits<qint32>::min() || *i > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return QVariant(qint32(*i));
    }
    case FieldType::LargeInt: {
        const auto i = ToInteger(value);
        if (!i)
            return std::nullopt;
        return QVariant(qint64(*i));
    }
    case FieldType::Float: {
        const auto d = ToNumber(value);
        if (!d)
            return std::nullopt;
        return QVariant(*d);
    }
    // Stored as a qint64 scaled by kBcdScale, so 12.345 becomes 123450 and the integer 5 becomes
    // 50000; integers skip the double step so that large values keep every digit.
    case FieldType::BCD: {
        if (IsIntegral(value)) {
            const auto i = ToInteger(value);
            // Dividing the limits by the scale tests the multiplication before it is done, so it
            // never overflows.
            if (!i || *i > std::numeric_limits<qint64>::max() / kBcdScale
                || *i < std::numeric_limits<qint64>::min() / kBcdScale)
                return std::nullopt;
            return QVariant(qint64(*i * kBcdScale));
        }
        const auto d = ToNumber(value);
        if (!d)
            return std::nullopt;
        const double scaled = std::round(*d * double(kBcdScale));
        if (scaled < -9223372036854775808.0 || scaled >= 9223372036854775808.0)
            return std::nullopt;
        return QVariant(qint64(scaled));
    }
    case FieldType::Boolean:
        if (value.typeId() == QMetaType::Bool)
            return value;
        // Any nonzero number is true, so 0.5 gives true.
        if (IsNumeric(value))
            return QVariant(value.toDouble() != 0.0);
        if (value.typeId() == QMetaType::QString) {
            if (const auto b = ParseBoolean(value.toString()))
                return QVariant(*b);
        }
        return std::nullopt;
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QString) {
            // Text that is no date alone may still be a date-time, whose date part is kept.
            if (const auto d = ParseDate(value.toString()))
                return QVariant(*d);
            if (const auto dt = ParseDateTime(value.toString()))
                return QVariant(dt->date());
            return std::nullopt;
        }
        const auto dt = ToDateTime(value);
        // A QTime value would convert onto the epoch date, so it is refused instead.
        if (!dt || value.typeId() == QMetaType::QTime)
            return std::nullopt;
        return QVariant(dt->date());
    }
    case FieldType::Time: {
        if (value.typeId() == QMetaType::QString) {
            if (const auto t = ParseTime(value.toString()))
                return QVariant(*t);
            if (const auto dt = ParseDateTime(value.toString()))
                return QVariant(dt->time());
            return std::nullopt;
        }
        // A QDate would give midnight, so it is refused instead.
        if (value.typeId() == QMetaType::QDate)
            return std::nullopt;
        const auto dt = ToDateTime(value);
        if (!dt)
            return std::nullopt;
        return QVariant(dt->time());
    }
    case FieldType::DateTime: {
        const auto dt = ToDateTime(value);
        if (!dt)
            return std::nullopt;
        return QVariant(*dt);
    }
    case FieldType::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        if (value.typeId() == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        return std::nullopt;
    }
    return std::nullopt;
}

// Null orders before any value and equals only Null. Apart from that, both values must already
// hold the stored type for `type`, as ConvertToStored produces, because the number, bool and text
// branches read the inline data directly.
int CompareStored(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive)
{
    const bool aNull = !a.isValid();
    const bool bNull = !b.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    switch (type) {
    case FieldType::String:
    case FieldType::Memo: {
        const int c = QString::compare(*static_cast<const QString*>(a.constData()),
            *static_cast<const QString*>(b.constData()),
            caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case FieldType::Integer:
        return Order(*static_cast<const qint32*>(a.constData()), *static_cast<const qint32*>(b.constData()));
    case FieldType::LargeInt:
    case FieldType::BCD:
        return Order(*static_cast<const qint64*>(a.constData()), *static_cast<const qint64*>(b.constData()));
    case FieldType::Float:
        return Order(*static_cast<const double*>(a.constData()), *static_cast<const double*>(b.constData()));
    case FieldType::Boolean:
        return Order(*static_cast<const bool*>(a.constData()), *static_cast<const bool*>(b.constData()));
    case FieldType::Date:
        return Order(a.toDate(), b.toDate());
    case FieldType::Time:
        return Order(a.toTime(), b.toTime());
    // Compares the date first and the time only on equal dates, so the time zone plays no part.
    case FieldType::DateTime: {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        const int d = Order(x.date(), y.date());
        return d != 0 ? d : Order(x.time(), y.time());
    }
    case FieldType::Blob: {
        // The comparison is on raw bytes, with no regard to case.
        const int c = a.toByteArray().compare(b.toByteArray());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    }
    return 0;
}

// The branches are tried in order, and each one falls through when its conversions fail; the last
// resort is to compare the FormatVariant texts.
int CompareVariants(const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool aNull = !a.isValid();
    const bool bNull = !b.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    // Integers compare through qint64, which keeps values above 2^53 exact where doubles would
    // not.
    if (IsIntegral(a) && IsIntegral(b))
        return Order(a.toLongLong(), b.toLongLong());
    // Only one side needs to be a number: "10" against 9 compares 10 with 9, and a bool against a
    // number compares as 1 or 0.
    if (IsNumeric(a) || IsNumeric(b)) {
        const auto x = ToNumber(a);
        const auto y = ToNumber(b);
        if (x && y)
            return Order(*x, *y);
    }
    // Byte arrays compare here as text through toString.
    if (IsText(a) && IsText(b)) {
        const int c = QString::compare(
            a.toString(), b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    const bool aTemporal = a.typeId() == QMetaType::QDate || a.typeId() == QMetaType::QDateTime
        || a.typeId() == QMetaType::QTime;
    const bool bTemporal = b.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDateTime
        || b.typeId() == QMetaType::QTime;
    // A date against a text such as "31.12.2005" is ordered here once the text parses as a
    // date-time.
    if (aTemporal || bTemporal) {
        const auto x = ToDateTime(a);
        const auto y = ToDateTime(b);
        if (x && y) {
            const int d = Order(x->date(), y->date());
            return d != 0 ? d : Order(x->time(), y->time());
        }
    }
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return Order(a.toBool(), b.toBool());
    const int c = QString::compare(
        FormatVariant(a), FormatVariant(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace dotarix::detail
