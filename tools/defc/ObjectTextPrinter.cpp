/*
 * Writes an ObjectNode tree, or a single value, back into the text form that the parser reads.
 * Printer appends lines with two-space indentation to out_. Nested values such as lists, binary
 * blocks and collections are built as strings by ValueText and its helpers, and CollectionText
 * briefly swaps out_ so it can reuse the line-based property printer. The free helpers choose the
 * written form: names are quoted when they are not identifiers or look like keywords, strings are
 * split into pieces joined by `+`, and numbers carry the markers (.0, S, D, C) the lexer needs to
 * restore their types.
 */
#include "defc/ObjectText.h"

#include "defc/ObjectTextLexer.h"

#include <charconv>
#include <cmath>

namespace dotarix {

namespace {

constexpr int kIndentStep = 2;
// Characters of text per string piece before the printer breaks the line with `+`.
constexpr int kPieceLength = 64;
// Bytes per line of a binary value.
constexpr int kBinaryLineBytes = 32;

QString Spaces(int count)
{
    return QString(count, u' ');
}

// Characters written between quotes; everything else becomes #n, including spaces other
// than the plain one, which an editor would not show.
bool IsLiteral(char32_t point)
{
    // The plain space is the only space kept inside quotes. Control characters, DEL and other
    // space separators such as the no-break space print as #n, so a tab becomes #9.
    if (point == u' ')
        return true;
    if (point < 0x20 || point == 0x7F)
        return false;
    if (QChar::category(point) == QChar::Separator_Space)
        return false;
    return QChar::isPrint(point);
}

struct CodePoint {
    char32_t value;
    qsizetype units;
};

CodePoint CodePointAt(const QString& text, qsizetype i)
{
    const QChar c = text[i];
    // A valid surrogate pair is read as one code point of two units; a lone surrogate comes back
    // as its single unit.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return { QChar::surrogateToUcs4(c, text[i + 1]), 2 };
    return { c.unicode(), 1 };
}

QString StringLiteral(const QString& text)
{
    // An empty text still needs a literal, because nothing at all would not parse as a value.
    if (text.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint point = CodePointAt(text, i);
        // A lone surrogate prints as itself, so the code-unit escape keeps it.
        const bool literal = point.units == 2 ? IsLiteral(point.value)
                                              : !QChar(text[i]).isSurrogate() && IsLiteral(point.value);
        // Printable runs are quoted and everything else becomes a code, so it's followed by a line
        // feed prints as 'it''s'#10.
        if (literal) {
            if (!quoted) {
                out += u'\'';
                quoted = true;
            }
            if (point.value == u'\'')
                out += QStringLiteral("''");
            else
                out += text.mid(i, point.units);
        } else {
            if (quoted) {
                out += u'\'';
                quoted = false;
            }
            // Codes above 0xFFFF are written whole, and ReadString turns them back into a
            // surrogate pair.
            out += u'#' + QString::number(static_cast<uint>(point.value));
        }
        i += point.units;
    }
    if (quoted)
        out += u'\'';
    return out;
}

// Long texts are cut into pieces after each line feed and every kPieceLength characters.
QStringList StringPieces(const QString& text)
{
    QStringList pieces;
    QString piece;
    int length = 0;
    for (qsizetype i = 0; i < text.size();) {
        const CodePoint point = CodePointAt(text, i);
        piece += text.mid(i, point.units);
        i += point.units;
        ++length;
        // Cuts after a line feed or after 64 code points, but never at the very end, so no empty
        // piece trails. "a\nb" gives a piece holding a and the line feed, then a piece holding b;
        // an empty text gives one empty piece.
        if ((point.value == u'\n' || length >= kPieceLength) && i < text.size()) {
            pieces.append(piece);
            piece.clear();
            length = 0;
        }
    }
    pieces.append(piece);
    return pieces;
}

// The string as one or more literals joined by `+`; pieces after the first start a new
// line at continuationIndent.
QString StringValueText(const QString& text, int continuationIndent)
{
    const QStringList pieces = StringPieces(text);
    QStringList literals;
    for (const QString& piece : pieces)
        literals.append(StringLiteral(piece));
    // At a continuation indent of 4, each later piece follows " +" and a line break and starts
    // after four spaces.
    return literals.join(QStringLiteral(" +\n") + Spaces(continuationIndent));
}

bool IsKeyword(const QString& name)
{
    // These are the words the parser treats as keywords, compared without regard to case.
    static const char* const keywords[]
        = { "object", "inherited", "inline", "end", "item", "true", "false", "nil", "null" };
    for (const char* keyword : keywords) {
        if (name.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Names that are not identifiers are written as strings.
QString NameText(const QString& name)
{
    return IsObjectTextIdentifier(name) ? name : StringLiteral(name);
}

// In an object's header a name spelled like a keyword would be taken for one
// ("inherited Inline"); elsewhere the `=` after a property name settles it.
QString HeaderNameText(const QString& name)
{
    return IsKeyword(name) ? StringLiteral(name) : NameText(name);
}

template <typename T> QString FloatText(T value)
{
    // The sign is always written because the lexer accepts Inf and NaN only after + or -. NaN
    // keeps its sign bit, so -NaN prints back the same.
    if (std::isnan(value))
        return std::signbit(value) ? QStringLiteral("-NaN") : QStringLiteral("+NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("+Inf");
    char buffer[64];
    // std::to_chars without a precision gives the shortest text that from_chars reads back to the
    // same value.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

QString ExtendedText(long double value)
{
    QString text = FloatText(value);
    // Without a point or exponent the number would read back as an integer.
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString CurrencyText(qint64 scaled)
{
    const bool negative = scaled < 0;
    // Negating in unsigned arithmetic also covers the qint64 minimum, which has no positive
    // qint64.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(scaled) : static_cast<quint64>(scaled);
    QString text = QString::number(magnitude / 10000);
    const quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        // For example, 125000 gives 12 and the fraction 5000, which is padded to "5000" and
        // trimmed to "5" for "12.5C"; -1 gives "-0.0001C".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    // The sign goes in front because the digits were printed from the magnitude; the lexer reads C
    // in either case.
    return (negative ? QStringLiteral("-") : QString()) + text + u'C';
}

// Output accumulates in out_, so each instance prints once and the free functions below create a
// new Printer for every call.
class Printer {
public:
    QString Print(const ObjectNode& root)
    {
        PrintObject(root, 0);
        return out_;
    }

    QString PrintValueAlone(const PropertyValue& value)
    {
        out_ += ValueText(value, 0);
        return out_;
    }

private:
    void Line(int indent, const QString& text)
    {
        out_ += Spaces(indent);
        out_ += text;
        out_ += u'\n';
    }

    void PrintObject(const ObjectNode& node, int indent)
    {
        QString keyword;
        if (node.IsInherited())
            keyword = QStringLiteral("inherited");
        if (node.IsInline())
            keyword += keyword.isEmpty() ? QStringLiteral("inline") : QStringLiteral(" inline");
        if (keyword.isEmpty())
            keyword = QStringLiteral("object");
        QString header = keyword + u' ';
        if (!node.Name.isEmpty())
            header += HeaderNameText(node.Name) + QStringLiteral(": ");
        header += HeaderNameText(node.ClassName);
        if (node.HasChildPosition())
            header += QStringLiteral(" [%1]").arg(node.ChildPosition);
        Line(indent, header);
        // Properties are printed before children, as the parser requires.
        for (const Property& property : node.Properties)
            PrintProperty(property, indent + kIndentStep);
        for (const ObjectNode& child : node.Children)
            PrintObject(child, indent + kIndentStep);
        Line(indent, QStringLiteral("end"));
    }

    void PrintProperty(const Property& property, int indent)
    {
        const QString name = NameText(property.Name);
        const PropertyValue& value = property.Value;
        // A string that needs several pieces starts on the line below the name, one level deeper,
        // instead of after the `=`.
        if (value.IsString() && StringPieces(value.ToString()).size() > 1) {
            Line(indent, name + QStringLiteral(" ="));
            Line(indent + kIndentStep, StringValueText(value.ToString(), indent + kIndentStep));
            return;
        }
        Line(indent, name + QStringLiteral(" = ") + ValueText(value, indent));
    }

    // The value's text; lines after the first are indented for a value that starts on a
    // line indented by `indent`. No trailing line break.
    QString ValueText(const PropertyValue& value, int indent)
    {
        switch (value.Tag()) {
        case ValueTag::Null:
            // Read back through the parser's null keyword, in any case.
            return QStringLiteral("Null");
        case ValueTag::Int8:
        case ValueTag::Int16:
        case ValueTag::Int32:
        case ValueTag::Int64:
            // Integers of every width print alike, in plain decimal.
            return QString::number(value.ToInteger());
        case ValueTag::Extended:
            return ExtendedText(value.ToExtended());
        case ValueTag::Single:
            // Single and Date carry S and D so they read back as those types and not as Extended.
            return FloatText(value.ToSingle()) + u'S';
        case ValueTag::Currency:
            return CurrencyText(value.ToCurrencyScaled());
        case ValueTag::Date:
            return FloatText(value.ToDate()) + u'D';
        case ValueTag::String:
        case ValueTag::LString:
        case ValueTag::WString:
        case ValueTag::Utf8String:
            return StringValueText(value.ToString(), indent + kIndentStep);
        case ValueTag::Ident:
            // Written as stored, without quotes.
            return value.ToIdent();
        case ValueTag::False:
            return QStringLiteral("False");
        case ValueTag::True:
            return QStringLiteral("True");
        case ValueTag::Nil:
            return QStringLiteral("nil");
        case ValueTag::Set: {
            QStringList elements;
            for (const QString& element : value.ToSet())
                elements.append(NameText(element));
            return u'[' + elements.join(QStringLiteral(", ")) + u']';
        }
        case ValueTag::Binary:
            return BinaryText(value.ToBinary(), indent);
        case ValueTag::List:
            return ListText(value.ToList(), indent);
        case ValueTag::Collection:
            return CollectionText(value.ToCollection(), indent);
        }
        return QString();
    }

    QString BinaryText(const QByteArray& bytes, int indent)
    {
        if (bytes.isEmpty())
            return QStringLiteral("{}");
        QString text = QStringLiteral("{");
        // Each line holds 32 bytes as 64 upper-case hex digits, so 40 bytes give one full line and
        // one line of 16 digits; the closing brace returns to the value's indent.
        for (qsizetype at = 0; at < bytes.size(); at += kBinaryLineBytes) {
            text += u'\n' + Spaces(indent + kIndentStep);
            text += QString::fromLatin1(bytes.mid(at, kBinaryLineBytes).toHex().toUpper());
        }
        return text + u'\n' + Spaces(indent) + u'}';
    }

    QString ListText(const std::vector<PropertyValue>& items, int indent)
    {
        if (items.empty())
            return QStringLiteral("()");
        QString text = QStringLiteral("(");
        for (const PropertyValue& item : items) {
            text += u'\n' + Spaces(indent + kIndentStep);
            // Strings use the item's own indent for continuation, so their pieces line up under
            // the item and not one level deeper as in ValueText.
            if (item.IsString())
                text += StringValueText(item.ToString(), indent + kIndentStep);
            else
                text += ValueText(item, indent + kIndentStep);
        }
        return text + u'\n' + Spaces(indent) + u')';
    }

    QString CollectionText(const std::vector<CollectionItem>& items, int indent)
    {
        if (items.empty())
            return QStringLiteral("<>");
        // PrintProperty writes into out_ through Line, so out_ is swapped for an empty buffer to
        // capture the item lines and then restored. A nested collection repeats this, and each
        // level keeps its own saved copy.
        const QString saved = out_;
        out_.clear();
        for (const CollectionItem& item : items) {
            QString header = QStringLiteral("item");
            if (item.Index)
                header += QStringLiteral(" [%1]").arg(*item.Index);
            Line(indent + kIndentStep, header);
            for (const Property& property : item.Properties)
                PrintProperty(property, indent + 2 * kIndentStep);
            Line(indent + kIndentStep, QStringLiteral("end"));
        }
        const QString body = out_;
        out_ = saved;
        // Each body line already ends in a line feed, so the closing > follows the indent
        // directly.
        return QStringLiteral("<\n") + body + Spaces(indent) + u'>';
    }

    QString out_;
};

} // namespace

QString PrintObjectText(const ObjectNode& root)
{
    // A new Printer for each call, since out_ only grows.
    return Printer().Print(root);
}

QString PrintPropertyValue(const PropertyValue& value)
{
    // The value is printed at indent 0, so any continuation lines are indented relative to the
    // start of the line.
    return Printer().PrintValueAlone(value);
}

} // namespace dotarix
