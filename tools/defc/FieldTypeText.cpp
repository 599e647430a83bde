/*
 * Converts field types between source text and FieldDef. ParseFieldType strips a trailing
 * "required", drops spaces and lower-cases the rest. It then tries the plain names, then
 * string(n), then bcd(p,s). FieldTypeText writes the same forms back from one shared name table.
 */
#include "defc/FieldTypeText.h"

#include <QRegularExpression>

namespace dotarix::defc {

namespace {

constexpr int kMaxBcdDecimals = 4;

struct TypeName {
    const char* name;
    FieldType type;
};

// Shared by both directions, so a plain name read by ParseFieldType is also the name FieldTypeText
// prints.
constexpr TypeName kPlainTypes[] = {
    { "memo", FieldType::Memo },
    { "integer", FieldType::Integer },
    { "largeint", FieldType::LargeInt },
    { "float", FieldType::Float },
    { "boolean", FieldType::Boolean },
    { "date", FieldType::Date },
    { "time", FieldType::Time },
    { "datetime", FieldType::DateTime },
    { "blob", FieldType::Blob },
};

} // namespace

ParsedFieldType ParseFieldType(const QString& text)
{
    ParsedFieldType result;
    QString type = text.trimmed();
    static const QRegularExpression requiredSuffix(
        QStringLiteral("\\s+required$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch required = requiredSuffix.match(type);
    if (required.hasMatch()) {
        result.def.required = true;
        // The suffix needs whitespace before it, and cutting at the match start drops that
        // whitespace too, so "Integer  REQUIRED" leaves "Integer".
        type.truncate(required.capturedStart());
    }
    // Only plain spaces are removed, so "bcd(10, 2)" matches as "bcd(10,2)". Matching uses the
    // lower-cased copy, while messages quote the caller's original text.
    type.remove(u' ');
    const QString lower = type.toLower();
    for (const TypeName& plain : kPlainTypes) {
        if (lower == QLatin1String(plain.name)) {
            result.def.type = plain.type;
            return result;
        }
    }
    static const QRegularExpression stringType(QStringLiteral("^string\\((\\d{1,9})\\)$"));
    if (const QRegularExpressionMatch m = stringType.match(lower); m.hasMatch()) {
        result.def.type = FieldType::String;
        // At most nine digits keeps toInt within int, so zero, as in string(0) or string(000), is
        // the only non-positive length that reaches this check.
        result.def.size = m.captured(1).toInt();
        if (result.def.size <= 0)
            result.error = QStringLiteral("délka řetězce musí být kladná: %1").arg(text);
        return result;
    }
    static const QRegularExpression bcdType(QStringLiteral("^bcd\\((\\d{1,2}),(\\d{1,2})\\)$"));
    if (const QRegularExpressionMatch m = bcdType.match(lower); m.hasMatch()) {
        result.def.type = FieldType::BCD;
        result.def.precision = m.captured(1).toInt();
        result.def.size = m.captured(2).toInt();
        // Example: bcd(10,2) gives precision 10 and size 2. bcd(3,4) fails for more decimals than
        // digits, and bcd(18,5) fails for more than four decimals. The filled def is still
        // returned with the error.
        if (result.def.size > kMaxBcdDecimals || result.def.size > result.def.precision)
            result.error = QStringLiteral("typ %1: nejvýše %2 desetinná místa a ne více než číslic")
                               .arg(text)
                               .arg(kMaxBcdDecimals);
        return result;
    }
    // Near misses get specific hints: a bare "string" lacks its length, and anything starting with
    // "bcd" is a malformed bcd form.
    if (lower == QLatin1String("string"))
        result.error = QStringLiteral("typ string potřebuje délku, např. string(50)");
    else if (lower.startsWith(QLatin1String("bcd")))
        result.error = QStringLiteral("typ bcd se zapisuje bcd(číslice,desetinná místa): %1").arg(text);
    else
        result.error = QStringLiteral("neznámý typ pole '%1'").arg(text);
    return result;
}

QString FieldTypeText(const FieldDef& def)
{
    QString text;
    switch (def.type) {
    case FieldType::String:
        text = QStringLiteral("string(%1)").arg(def.size);
        break;
    case FieldType::BCD:
        text = QStringLiteral("bcd(%1,%2)").arg(def.precision).arg(def.size);
        break;
    default:
        // Plain types take their name by searching the same table ParseFieldType uses.
        for (const TypeName& plain : kPlainTypes) {
            if (plain.type == def.type)
                text = QLatin1String(plain.name);
        }
        break;
    }
    if (def.required)
        text += QStringLiteral(" required");
    return text;
}

} // namespace dotarix::defc
