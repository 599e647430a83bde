/*
 * Turns field values into the locale-independent texts of the monitoring XML documents.
 * FormatExportFieldValue dispatches on the field's data type. Dates and times go through
 * FormatExportDateTime, floating and BCD numbers go through FormatExportNumber, and blobs become
 * Base64. Strings and memos, with blanks dropped from the three account fields, are the only
 * values passed through EscapeExportText.
 */
#include "exchange/ExportValueFormat.h"

#include "engines/dataset/Field.h"
#include "exchange/EncryptDocumentCipher.h"

#include <cmath>

namespace dotarix {

namespace {

bool IsAccountField(const QString& upperName)
{
    return upperName == u"ACCOUNT_IBAN" || upperName == u"ACCOUNT_ABO1" || upperName == u"ACCOUNT_ABO2";
}

bool IsXmlCharacter(char16_t c)
{
    // Below 0x20 only tab, line feed and carriage return pass; every other control character is
    // dropped by EscapeExportText.
    return c >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r';
}

// Dates of time-only values count from the day the date-time numbers start at.
const QDate kDateTimeEpoch(1899, 12, 30);

} // namespace

QString FormatExportNumber(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // Fifteen significant digits in 'g' form give the shortest text with a '.' separator; Qt
    // writes exponents as e+20 or e-07.
    QString text = QString::number(value, 'g', 15);
    const qsizetype exponent = text.indexOf(QLatin1Char('e'));
    if (exponent >= 0) {
        // The exponent is reparsed as an integer to drop its '+' sign and leading zeros: 1e+20
        // becomes 1E20 and 1.5e-07 becomes 1.5E-7.
        const int power = QStringView(text).sliced(exponent + 1).toInt();
        text = text.left(exponent) + QLatin1Char('E') + QString::number(power);
    }
    return text;
}

QString FormatExportDateTime(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString EscapeExportText(const QString& text)
{
    QString result;
    // Room for roughly one extra entity per eight characters is reserved up front.
    result.reserve(text.size() + text.size() / 8);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'&':
            result += QLatin1String("&amp;");
            break;
        case u'"':
            result += QLatin1String("&quot;");
            break;
        case u'\'':
            result += QLatin1String("&apos;");
            break;
        case u'<':
            result += QLatin1String("&lt;");
            break;
        case u'>':
            result += QLatin1String("&gt;");
            break;
        default:
            if (IsXmlCharacter(c))
                result += qc;
            break;
        }
    }
    return result;
}

QString FormatExportFieldValue(const Field& field)
{
    const QVariant value = field.Value();
    switch (field.DataType()) {
    case FieldType::Date:
        // Dates are written as date-times at midnight, so their text always ends in T00:00:00.
        return FormatExportDateTime(QDateTime(field.AsDate(), QTime(0, 0)));
    case FieldType::Time:
        return FormatExportDateTime(QDateTime(kDateTimeEpoch, value.toTime()));
    case FieldType::DateTime:
        return FormatExportDateTime(field.AsDateTime());
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(field.AsLargeInt());
    case FieldType::Float:
    case FieldType::BCD:
        return FormatExportNumber(field.AsFloat());
    case FieldType::Boolean:
        // Booleans are written as these capitalised words, not as 1/0 or in lower case.
        return field.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Blob: {
        QByteArray base64;
        AppendBase64(field.AsBytes(), base64);
        // Base64 output is plain ASCII, so reading it as Latin-1 loses nothing and it needs no
        // escaping.
        return QString::fromLatin1(base64);
    }
    case FieldType::String:
    case FieldType::Memo:
        break;
    }
    QString text = field.AsString();
    // The field name is compared in upper case, so the account fields match whatever case the
    // field name has.
    if (IsAccountField(field.FieldName().toUpper()))
        text.remove(QLatin1Char(' '));
    return EscapeExportText(text);
}

} // namespace dotarix
