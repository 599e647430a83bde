/*
 * Splits the textual object stream into tokens and tracks a 1-based line and column for each one
 * so that errors can point at it. Next skips whitespace and // comments, then picks a reader by
 * the first character. The number readers also turn the digits into a typed PropertyValue, so the
 * parser never reinterprets number text. ReadHexBlock is a second mode that the parser switches to
 * right after a `{` token; it reads raw digits instead of tokens. Every failure goes through Fail,
 * which throws ObjectTextError and never returns.
 */
#include "defc/ObjectTextLexer.h"

#include "defc/ObjectTextError.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace dotarix {

namespace {

bool IsAsciiDigit(QChar c)
{
    // Only ASCII digits count; QChar::isDigit would also accept the decimal digits of other
    // scripts.
    return c >= u'0' && c <= u'9';
}

// Gives the value of a hexadecimal digit in either case, or -1 for any other character; callers
// use -1 as the not-a-digit test.
int HexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The type suffixes S, C and D, accepted in either case.
bool IsSuffix(QChar c)
{
    const QChar lower = c.toLower();
    return lower == u's' || lower == u'c' || lower == u'd';
}

// Decimal text to a currency value scaled by 10000, without passing through a float.
std::optional<qint64> ParseCurrency(const QString& digits)
{
    // Expects what ReadNumber collects, namely an optional sign, digits and at most one point; no
    // other characters are tested for.
    qsizetype i = 0;
    bool negative = false;
    if (i < digits.size() && (digits[i] == u'-' || digits[i] == u'+')) {
        negative = digits[i] == u'-';
        ++i;
    }
    // Accumulated as a negative magnitude so that the smallest value fits.
    qint64 magnitude = 0;
    // This stays at -1 until a point is seen and then counts the digits after it; a fifth decimal
    // cannot be represented and fails.
    int decimals = -1;
    for (; i < digits.size(); ++i) {
        const QChar c = digits[i];
        if (c == u'.') {
            decimals = 0;
            continue;
        }
        if (decimals >= 0 && ++decimals > 4)
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // The test runs before multiplying: magnitude * 10 - digit drops below the qint64 minimum
        // exactly when magnitude is below (min + digit) / 10.
        if (magnitude < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 - digit;
    }
    // Scales up for the missing decimals. For example, "12.5" reaches -125 with one decimal, is
    // multiplied three times to -125000 and is returned as 125000.
    for (int d = qMax(decimals, 0); d < 4; ++d) {
        if (magnitude < std::numeric_limits<qint64>::min() / 10)
            return std::nullopt;
        magnitude *= 10;
    }
    if (negative)
        return magnitude;
    // The qint64 minimum has no positive counterpart, so a positive value of that size fails.
    if (magnitude == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return -magnitude;
}

template <typename T> std::optional<T> ParseFloat(const QString& digits)
{
    const std::string text = digits.toStdString();
    const char* first = text.data();
    // std::from_chars does not accept a leading plus, and the lexer keeps the sign in the number
    // text, so the plus is skipped here.
    if (*first == '+')
        ++first;
    T value {};
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    // The whole text must be consumed. An out-of-range result also sets ec, and NumberValue
    // reports that as out of range.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

bool IsObjectTextIdentifierStart(QChar c)
{
    // Any Unicode letter or an underscore may begin a name, but a digit may not, so text starting
    // with a digit is read as a number.
    return c == u'_' || c.isLetter();
}

bool IsObjectTextIdentifierPart(QChar c)
{
    // The point counts as an identifier part, so a dotted name arrives as one token.
    return c == u'_' || c == u'.' || IsAsciiDigit(c) || c.isLetter();
}

bool IsObjectTextIdentifier(const QString& text)
{
    // Empty text is not an identifier, so the printer writes an empty name as ''.
    if (text.isEmpty() || !IsObjectTextIdentifierStart(text[0]))
        return false;
    for (QChar c : text) {
        if (!IsObjectTextIdentifierPart(c))
            return false;
    }
    return true;
}

bool ObjectTextToken::IsKeyword(const char* keyword) const
{
    // Only identifier tokens can match, so a quoted 'end' is never taken for the keyword.
    return kind == Identifier && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

QString ObjectTextToken::Describe() const
{
    // Strings are named only by their kind; numbers are named by the text as written.
    switch (kind) {
    case EndOfText:
        return QStringLiteral("konec textu");
    case Identifier:
        return QStringLiteral("'%1'").arg(text);
    case Number:
        return QStringLiteral("číslo %1").arg(text);
    case String:
        return QStringLiteral("řetězec");
    case Symbol:
        return QStringLiteral("'%1'").arg(text);
    }
    return text;
}

ObjectTextLexer::ObjectTextLexer(const QString& text, const QString& fileName)
    : text_(text)
    , fileName_(fileName)
{
}

void ObjectTextLexer::Fail(int line, int column, const QString& reason) const
{
    throw ObjectTextError(fileName_, line, column, reason);
}

QChar ObjectTextLexer::Peek(qsizetype ahead) const
{
    const qsizetype at = pos_ + ahead;
    // Past the end this returns a null QChar, which matches none of the character tests used here,
    // so look-ahead needs no bounds checks.
    return at < text_.size() ? text_[at] : QChar();
}

void ObjectTextLexer::Advance()
{
    const QChar c = text_[pos_++];
    // CR LF counts as one line break: the CR moves neither line nor column, and the LF that
    // follows starts the new line. A lone CR ends a line by itself. Columns count UTF-16 code
    // units.
    if (c == u'\n' || (c == u'\r' && Peek() != u'\n')) {
        ++line_;
        column_ = 1;
    } else if (c != u'\r') {
        ++column_;
    }
}

void ObjectTextLexer::SkipBlanks()
{
    while (pos_ < text_.size()) {
        const QChar c = Peek();
        if (c == u'/' && Peek(1) == u'/') {
            // A comment runs up to the line break, and the break is left for the space branch so
            // that Advance counts the line.
            while (pos_ < text_.size() && Peek() != u'\n' && Peek() != u'\r')
                Advance();
        } else if (c.isSpace()) {
            Advance();
        } else {
            break;
        }
    }
}

ObjectTextToken ObjectTextLexer::Next()
{
    SkipBlanks();
    // Once the text is used up, every call returns EndOfText at the final position.
    if (pos_ >= text_.size()) {
        ObjectTextToken end;
        end.line = line_;
        end.column = column_;
        return end;
    }
    const QChar c = Peek();
    if (IsObjectTextIdentifierStart(c))
        return ReadIdentifier();
    if (IsAsciiDigit(c))
        return ReadNumber();
    // A sign starts a number only when a digit, or the i or n of Inf or NaN, follows it. Otherwise
    // + stays a symbol for string joining, and a lone - is an invalid character.
    if ((c == u'-' || c == u'+')
        && (IsAsciiDigit(Peek(1)) || Peek(1).toLower() == u'i' || Peek(1).toLower() == u'n'))
        return ReadNumber();
    // A $ begins a hex number only when a hex digit follows it.
    if (c == u'$' && HexDigit(Peek(1)) >= 0)
        return ReadHexNumber();
    if (c == u'\'' || c == u'#')
        return ReadString();
    if (QStringLiteral("=:[](),<>{}+").contains(c)) {
        ObjectTextToken token;
        token.kind = ObjectTextToken::Symbol;
        token.text = c;
        // The position is taken before Advance moves past the symbol.
        token.line = line_;
        token.column = column_;
        Advance();
        return token;
    }
    Fail(line_, column_, QStringLiteral("neplatný znak '%1'").arg(c));
}

ObjectTextToken ObjectTextLexer::ReadIdentifier()
{
    ObjectTextToken token;
    token.kind = ObjectTextToken::Identifier;
    token.line = line_;
    token.column = column_;
    // The caller has already checked the first character; the name runs until a character that
    // cannot be part of an identifier.
    while (pos_ < text_.size() && IsObjectTextIdentifierPart(Peek())) {
        token.text += Peek();
        Advance();
    }
    return token;
}

ObjectTextToken ObjectTextLexer::ReadNumber()
{
    ObjectTextToken token;
    token.kind = ObjectTextToken::Number;
    token.line = line_;
    token.column = column_;
    QString written;
    if (Peek() == u'-' || Peek() == u'+') {
        written += Peek();
        Advance();
    }
    // +Inf, -Inf, +NaN: a sign followed by letters is never anything else.
    if (!IsAsciiDigit(Peek())) {
        QString word;
        while (pos_ < text_.size() && IsObjectTextIdentifierPart(Peek())) {
            word += Peek();
            Advance();
        }
        token.text = written + word;
        QChar suffix;
        QString name = word;
        // A four-letter word ending in a suffix letter carries a type: "InfS" gives a Single
        // infinity and "NaND" gives a Date NaN. The plain three-letter words give Extended.
        if (name.size() == 4 && IsSuffix(name.back())) {
            suffix = name.back().toLower();
            name.chop(1);
        }
        // Negating NaN sets its sign bit, which the printer tests with signbit to write -NaN back.
        const bool negative = written == u"-";
        long double value;
        if (name.compare(u"Inf", Qt::CaseInsensitive) == 0)
            value = negative ? -std::numeric_limits<long double>::infinity()
                             : std::numeric_limits<long double>::infinity();
        else if (name.compare(u"NaN", Qt::CaseInsensitive) == 0)
            value = negative ? -std::numeric_limits<long double>::quiet_NaN()
                             : std::numeric_limits<long double>::quiet_NaN();
        else
            Fail(token, QStringLiteral("neplatné číslo %1").arg(token.text));
        // Currency is a scaled integer and has no Inf or NaN.
        if (suffix == u'c')
            Fail(token, QStringLiteral("neplatné číslo %1").arg(token.text));
        if (suffix == u's')
            token.number = PropertyValue::Single(static_cast<float>(value));
        else if (suffix == u'd')
            token.number = PropertyValue::Date(static_cast<double>(value));
        else
            token.number = PropertyValue::Extended(value);
        return token;
    }
    bool isFloat = false;
    while (IsAsciiDigit(Peek())) {
        written += Peek();
        Advance();
    }
    // A point belongs to the number only when a digit follows it. In "1." the point is left behind
    // and then trips the trailing-character check below.
    if (Peek() == u'.' && IsAsciiDigit(Peek(1))) {
        isFloat = true;
        written += Peek();
        Advance();
        while (IsAsciiDigit(Peek())) {
            written += Peek();
            Advance();
        }
    }
    // The exponent is taken only when it is complete. The two Advance calls copy the e and then
    // either the sign or the first digit.
    if ((Peek() == u'e' || Peek() == u'E')
        && (IsAsciiDigit(Peek(1)) || ((Peek(1) == u'+' || Peek(1) == u'-') && IsAsciiDigit(Peek(2))))) {
        isFloat = true;
        written += Peek();
        Advance();
        written += Peek();
        Advance();
        while (IsAsciiDigit(Peek())) {
            written += Peek();
            Advance();
        }
    }
    QChar suffix;
    // A suffix letter counts only at the end of the word: "12S" is a Single, while "12Sx" fails
    // below with the whole word in the message.
    if (IsSuffix(Peek()) && !IsObjectTextIdentifierPart(Peek(1))) {
        suffix = Peek().toLower();
        // The token text keeps the suffix as written, but only `written` goes on to NumberValue.
        token.text = written + Peek();
        Advance();
    } else {
        token.text = written;
    }
    // Letters or digits stuck to the number are gathered into the message, so the error shows the
    // whole word.
    if (IsObjectTextIdentifierPart(Peek())) {
        while (pos_ < text_.size() && IsObjectTextIdentifierPart(Peek())) {
            token.text += Peek();
            Advance();
        }
        Fail(token, QStringLiteral("neplatné číslo %1").arg(token.text));
    }
    token.number = NumberValue(written, suffix, isFloat, token.line, token.column);
    return token;
}

ObjectTextToken ObjectTextLexer::ReadHexNumber()
{
    ObjectTextToken token;
    token.kind = ObjectTextToken::Number;
    token.line = line_;
    token.column = column_;
    token.text += Peek();
    Advance();
    // The digits are read with the wider identifier rule, so "$1G" is one bad token rather than a
    // number followed by a name.
    while (pos_ < text_.size() && IsObjectTextIdentifierPart(Peek())) {
        token.text += Peek();
        Advance();
    }
    bool ok = false;
    // For example, $FF gives 255. A value above the qint64 maximum leaves ok false.
    const qint64 value = token.text.mid(1).toLongLong(&ok, 16);
    if (!ok)
        Fail(token, QStringLiteral("neplatné šestnáctkové číslo %1").arg(token.text));
    token.number = PropertyValue::Integer(value);
    return token;
}

PropertyValue ObjectTextLexer::NumberValue(
    const QString& digits, QChar suffix, bool isFloat, int line, int column) const
{
    // outOfRange throws through Fail, so the optionals below are never dereferenced when empty.
    const auto outOfRange
        = [&]() { Fail(line, column, QStringLiteral("číslo %1 je mimo rozsah").arg(digits)); };
    // The suffix takes precedence over the shape of the digits: "3S" is a Single and "1.5C" is a
    // Currency. An unsuffixed number is Extended if it has a point or an exponent, and Integer
    // otherwise.
    if (suffix == u'c') {
        if (digits.contains(u'e', Qt::CaseInsensitive))
            Fail(line, column, QStringLiteral("měnová hodnota %1 nesmí mít exponent").arg(digits));
        const std::optional<qint64> scaled = ParseCurrency(digits);
        if (!scaled)
            Fail(line, column,
                QStringLiteral("měnová hodnota %1 je mimo rozsah nebo má více než 4 desetinná místa")
                    .arg(digits));
        return PropertyValue::Currency(*scaled);
    }
    if (suffix == u's') {
        const std::optional<float> value = ParseFloat<float>(digits);
        // A parse failure and an infinite result both count as out of range, so an overflowing
        // literal never turns into infinity; infinity is written only as the signed Inf word.
        if (!value || std::isinf(*value))
            outOfRange();
        return PropertyValue::Single(*value);
    }
    if (suffix == u'd') {
        const std::optional<double> value = ParseFloat<double>(digits);
        if (!value || std::isinf(*value))
            outOfRange();
        return PropertyValue::Date(*value);
    }
    if (isFloat) {
        const std::optional<long double> value = ParseFloat<long double>(digits);
        if (!value || std::isinf(*value))
            outOfRange();
        return PropertyValue::Extended(*value);
    }
    bool ok = false;
    // Integers must fit in qint64. toLongLong takes the sign written before the digits, so the
    // qint64 minimum can be written only as a negative literal.
    const qint64 value = digits.toLongLong(&ok, 10);
    if (!ok)
        outOfRange();
    return PropertyValue::Integer(value);
}

ObjectTextToken ObjectTextLexer::ReadString()
{
    ObjectTextToken token;
    token.kind = ObjectTextToken::String;
    token.line = line_;
    token.column = column_;
    // A string is a run of quoted pieces and #n codes with nothing between them, so 'a'#13#10'b'
    // gives a, CR, LF, b. A space or any other character ends the run.
    for (;;) {
        if (Peek() == u'\'') {
            const int startLine = line_;
            const int startColumn = column_;
            Advance();
            for (;;) {
                // A quoted piece may not cross a line, and the error points at its opening quote.
                if (pos_ >= text_.size() || Peek() == u'\n' || Peek() == u'\r')
                    Fail(startLine, startColumn, QStringLiteral("neukončený řetězec"));
                // A quote followed by another quote is an escaped quote: the first is skipped and
                // the second falls through to be appended, so 'it''s' reads as it's.
                if (Peek() == u'\'') {
                    Advance();
                    if (Peek() != u'\'')
                        break;
                }
                token.text += Peek();
                Advance();
            }
        } else if (Peek() == u'#') {
            const int startLine = line_;
            const int startColumn = column_;
            Advance();
            QString digits;
            while (IsAsciiDigit(Peek())) {
                digits += Peek();
                Advance();
            }
            bool ok = false;
            // A # with no digits leaves digits empty, which toUInt rejects, as it does digit
            // strings too large for uint.
            const uint code = digits.toUInt(&ok, 10);
            if (!ok || code > 0x10FFFF)
                Fail(startLine, startColumn, QStringLiteral("neplatný kód znaku #%1").arg(digits));
            // Code units of the surrogate range stand for themselves, so that any text of a
            // wide string survives the trip.
            if (code > 0xFFFF) {
                // Code points above 0xFFFF become a surrogate pair.
                const char32_t point = code;
                token.text += QString::fromUcs4(&point, 1);
            } else {
                token.text += QChar(static_cast<char16_t>(code));
            }
        } else {
            break;
        }
    }
    return token;
}

QByteArray ObjectTextLexer::ReadHexBlock()
{
    QByteArray bytes;
    // This is -1 while no high digit is waiting; the waiting digit's position is kept so an odd
    // digit count is reported there.
    int high = -1;
    int highLine = 0;
    int highColumn = 0;
    for (;;) {
        // Whitespace and // comments may appear anywhere, even between the two digits of one byte,
        // so "0A F F" gives the bytes 0x0A and 0xFF.
        SkipBlanks();
        if (pos_ >= text_.size())
            Fail(line_, column_, QStringLiteral("neukončená binární data, chybí '}'"));
        const QChar c = Peek();
        if (c == u'}') {
            if (high >= 0)
                Fail(highLine, highColumn, QStringLiteral("lichý počet šestnáctkových číslic"));
            // The closing brace is consumed here, and the parser's next Advance reads the token
            // after it.
            Advance();
            return bytes;
        }
        const int digit = HexDigit(c);
        if (digit < 0)
            Fail(line_, column_, QStringLiteral("neplatná šestnáctková číslice '%1'").arg(c));
        if (high < 0) {
            high = digit;
            highLine = line_;
            highColumn = column_;
        } else {
            bytes.append(static_cast<char>(high * 16 + digit));
            high = -1;
        }
        Advance();
    }
}

} // namespace dotarix
