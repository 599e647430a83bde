/*
 * Reads the textual object form into an ObjectNode tree by recursive descent and provides the
 * file, binary and text conversions built on that. Parser keeps the current token and at most one
 * buffered look-ahead token. Look-ahead is needed because keywords such as end, inline or object
 * are also valid property names, and only a following `=` tells them apart. Objects and values
 * both pass through a Nesting guard that shares one depth counter, so nested objects, lists and
 * collections together are limited to 256 levels. Errors throw ObjectTextError at the current
 * token's position.
 */
#include "defc/ObjectText.h"

#include "defc/ObjectTextLexer.h"
#include "defc/Utf8Text.h"
#include "platform/Windows1250.h"
#include "store/ObjectStreamReader.h"
#include "store/ObjectStreamWriter.h"

#include <QFile>

#include <optional>

namespace dotarix {

namespace {

// Deeper nesting than any definition has; stops runaway recursion on hostile input.
constexpr int kMaxNesting = 256;

class Parser {
public:
    Parser(const QString& text, const QString& fileName)
        : lexer_(text, fileName)
    {
        // Loads the first token into current_; every parse step expects current_ to hold the next
        // token not yet consumed.
        Advance();
    }

    ObjectNode ParseRoot()
    {
        if (!IsObjectStart())
            Fail(QStringLiteral("očekáváno 'object', 'inherited' nebo 'inline', nalezeno %1")
                     .arg(current_.Describe()));
        ObjectNode root = ParseObject();
        // Only one top-level object is allowed, and anything after its end is an error.
        if (current_.kind != ObjectTextToken::EndOfText)
            Fail(QStringLiteral("za koncem objektu následuje %1").arg(current_.Describe()));
        return root;
    }

private:
    // Raises the depth for the lifetime of one ParseObject or ParseValue call; the destructor
    // lowers it again when that call returns or unwinds.
    class Nesting {
    public:
        Nesting(Parser& parser)
            : parser_(parser)
        {
            if (++parser_.depth_ > kMaxNesting)
                parser_.Fail(QStringLiteral("příliš hluboké vnoření"));
        }
        ~Nesting() { --parser_.depth_; }

    private:
        Parser& parser_;
    };

    void Advance()
    {
        // A token fetched by LookAhead is used before the lexer is asked again, so no token is
        // lost.
        current_ = next_ ? *next_ : lexer_.Next();
        next_.reset();
    }

    const ObjectTextToken& LookAhead()
    {
        // This is reached only while current_ is an identifier, so the buffer is always empty when
        // ParseValue meets `{` and hands the lexer over to ReadHexBlock.
        if (!next_)
            next_ = lexer_.Next();
        return *next_;
    }

    [[noreturn]] void Fail(const QString& reason) const { lexer_.Fail(current_, reason); }

    void Expect(QChar symbol)
    {
        if (!current_.IsSymbol(symbol))
            Fail(QStringLiteral("očekáváno '%1', nalezeno %2").arg(symbol).arg(current_.Describe()));
        Advance();
    }

    bool IsObjectStart()
    {
        if (!current_.IsKeyword("object") && !current_.IsKeyword("inherited")
            && !current_.IsKeyword("inline"))
            return false;
        // "Inline = True" is a property that happens to share the keyword's name.
        return !LookAhead().IsSymbol(u'=');
    }

    // "End = 1" is a property named End, not the end of the object.
    bool IsEnd() { return current_.IsKeyword("end") && !LookAhead().IsSymbol(u'='); }

    // An identifier, or a string standing for a name that is not one.
    QString ParseName(const char* what)
    {
        // A quoted string is accepted so that names the printer had to quote read back unchanged.
        if (current_.kind != ObjectTextToken::Identifier && current_.kind != ObjectTextToken::String)
            Fail(QStringLiteral("očekáváno %1, nalezeno %2")
                     .arg(QString::fromUtf8(what), current_.Describe()));
        QString name = current_.text;
        Advance();
        return name;
    }

    qint64 ParseBracketedInteger()
    {
        Expect(u'[');
        // Only an integer token fits, so [1.0] fails. The sign belongs to the number token, so
        // [-1] is accepted.
        if (current_.kind != ObjectTextToken::Number || !current_.number.IsInteger())
            Fail(QStringLiteral("očekáváno celé číslo, nalezeno %1").arg(current_.Describe()));
        const qint64 value = current_.number.ToInteger();
        // Positions must fit in 32 bits.
        if (value < INT32_MIN || value > INT32_MAX)
            Fail(QStringLiteral("pořadí %1 je mimo rozsah").arg(value));
        Advance();
        Expect(u']');
        return value;
    }

    ObjectNode ParseObject()
    {
        Nesting nesting(*this);
        ObjectNode node;
        bool sawKeyword = false;
        // The header starts with object, inherited, inline, or inherited inline; object excludes
        // the other two, and inherited must come before inline.
        if (current_.IsKeyword("object")) {
            Advance();
            sawKeyword = true;
        } else {
            if (current_.IsKeyword("inherited")) {
                node.SetInherited(true);
                Advance();
                sawKeyword = true;
            }
            if (current_.IsKeyword("inline")) {
                node.SetInline(true);
                Advance();
                sawKeyword = true;
            }
        }
        if (!sawKeyword)
            Fail(QStringLiteral("očekáváno 'object', nalezeno %1").arg(current_.Describe()));
        // This is kept so that an empty class name is reported at the class token itself; such a
        // name can only come from a quoted ''.
        ObjectTextToken classToken = current_;
        const QString first = ParseName("jméno objektu");
        // With a colon, the first name is the object name; without one, the object is unnamed and
        // the first name is its class.
        if (current_.IsSymbol(u':')) {
            Advance();
            node.Name = first;
            classToken = current_;
            node.ClassName = ParseName("jméno třídy");
        } else {
            node.ClassName = first;
        }
        if (node.ClassName.isEmpty())
            lexer_.Fail(classToken, QStringLiteral("prázdné jméno třídy"));
        if (current_.IsSymbol(u'['))
            node.SetChildPosition(ParseBracketedInteger());
        // Lengths are measured in Windows-1250 bytes, not QChars. An empty object name passes.
        CheckShortString(node.ClassName, "jméno třídy");
        CheckShortString(node.Name, "jméno objektu");

        while (!IsEnd()) {
            if (current_.kind == ObjectTextToken::EndOfText)
                Fail(QStringLiteral("chybí 'end' objektu %1")
                         .arg(node.Name.isEmpty() ? node.ClassName : node.Name));
            if (IsObjectStart()) {
                node.Children.push_back(ParseObject());
                continue;
            }
            // Every property must come before the first child object, which is the order the
            // printer writes.
            if (!node.Children.empty())
                Fail(QStringLiteral("vlastnost %1 za vnořenými objekty").arg(current_.Describe()));
            node.Properties.push_back(ParseProperty());
        }
        // Consumes the end keyword.
        Advance();
        return node;
    }

    void CheckShortString(const QString& text, const char* what)
    {
        if (ToWindows1250(text).size() > 255)
            Fail(QStringLiteral("%1 je delší než 255 znaků").arg(QString::fromUtf8(what)));
    }

    Property ParseProperty()
    {
        Property property;
        if (current_.kind != ObjectTextToken::Identifier && current_.kind != ObjectTextToken::String)
            Fail(QStringLiteral("očekáváno jméno vlastnosti, nalezeno %1").arg(current_.Describe()));
        property.Name = current_.text;
        // An empty property name can only come from a quoted ''.
        if (property.Name.isEmpty())
            Fail(QStringLiteral("prázdné jméno vlastnosti"));
        CheckShortString(property.Name, "jméno vlastnosti");
        Advance();
        Expect(u'=');
        property.Value = ParseValue();
        return property;
    }

    PropertyValue ParseValue()
    {
        // Values count toward the same nesting limit, so deeply nested lists stop at the same
        // bound as objects.
        Nesting nesting(*this);
        switch (current_.kind) {
        case ObjectTextToken::EndOfText:
            // Fail does not return, so control never falls through into the Number case.
            Fail(QStringLiteral("chybí hodnota"));
        case ObjectTextToken::Number: {
            PropertyValue value = current_.number;
            Advance();
            return value;
        }
        case ObjectTextToken::String:
            return ParseString();
        case ObjectTextToken::Identifier:
            return ParseIdentifierValue();
        case ObjectTextToken::Symbol:
            break;
        }
        if (current_.IsSymbol(u'('))
            return ParseList();
        if (current_.IsSymbol(u'['))
            return ParseSet();
        if (current_.IsSymbol(u'<'))
            return ParseCollection();
        if (current_.IsSymbol(u'{')) {
            // The hex digits are read by the lexer itself, straight after the brace.
            PropertyValue value = PropertyValue::Binary(lexer_.ReadHexBlock());
            // Loads the token that follows `}`.
            Advance();
            return value;
        }
        Fail(QStringLiteral("očekávána hodnota, nalezeno %1").arg(current_.Describe()));
    }

    PropertyValue ParseString()
    {
        QString text = current_.text;
        Advance();
        // Strings joined by + may span lines, and each operand must be a string token, as in 'ab'
        // + #10 + 'cd'.
        while (current_.IsSymbol(u'+')) {
            Advance();
            if (current_.kind != ObjectTextToken::String)
                Fail(QStringLiteral("za '+' musí následovat řetězec, nalezeno %1").arg(current_.Describe()));
            text += current_.text;
            Advance();
        }
        return StringValue(text);
    }

    static PropertyValue StringValue(const QString& text)
    {
        // The text is stored as Windows-1250 only if it converts to one byte per QChar and back to
        // the same text; up to 255 bytes then gives String and more gives LString. Anything else,
        // such as a character outside that code page, is kept as Utf8String.
        const QByteArray bytes = ToWindows1250(text);
        if (bytes.size() != text.size() || FromWindows1250(bytes) != text)
            return PropertyValue::Utf8String(text);
        return PropertyValue::StringWithTag(text, bytes.size() <= 255 ? ValueTag::String : ValueTag::LString);
    }

    PropertyValue ParseIdentifierValue()
    {
        // A forgotten value before the closing `end` must not swallow the `end`.
        if (IsEnd())
            Fail(QStringLiteral("očekávána hodnota, nalezeno %1").arg(current_.Describe()));
        PropertyValue value;
        // Keywords match in any case, so True, TRUE and true are the same.
        if (current_.IsKeyword("true"))
            value = PropertyValue::Boolean(true);
        else if (current_.IsKeyword("false"))
            value = PropertyValue::Boolean(false);
        else if (current_.IsKeyword("nil"))
            value = PropertyValue::Nil();
        else if (current_.IsKeyword("null"))
            value = PropertyValue();
        else {
            // Any other identifier is kept as an Ident, limited to 255 bytes like other names.
            CheckShortString(current_.text, "identifikátor");
            value = PropertyValue::Ident(current_.text);
        }
        Advance();
        return value;
    }

    PropertyValue ParseList()
    {
        Advance();
        std::vector<PropertyValue> items;
        // Items follow each other with no separator until `)`, and () is an empty list.
        while (!current_.IsSymbol(u')')) {
            // The empty value ends a list in the binary stream, so it cannot be an item.
            if (current_.IsKeyword("null"))
                Fail(QStringLiteral("Null nemůže být položkou seznamu"));
            items.push_back(ParseValue());
        }
        Advance();
        return PropertyValue::List(items);
    }

    PropertyValue ParseSet()
    {
        Advance();
        QStringList elements;
        while (!current_.IsSymbol(u']')) {
            // A comma is required before every element except the first, so [a, b] parses while [a
            // b], [,a] and [a,] fail.
            if (!elements.isEmpty())
                Expect(u',');
            if (current_.kind != ObjectTextToken::Identifier && current_.kind != ObjectTextToken::String)
                Fail(QStringLiteral("očekáván prvek množiny, nalezeno %1").arg(current_.Describe()));
            if (current_.text.isEmpty())
                Fail(QStringLiteral("prázdný prvek množiny"));
            CheckShortString(current_.text, "prvek množiny");
            elements.append(current_.text);
            Advance();
        }
        Advance();
        return PropertyValue::Set(elements);
    }

    PropertyValue ParseCollection()
    {
        Advance();
        std::vector<CollectionItem> items;
        while (!current_.IsSymbol(u'>')) {
            // Each item is the keyword item, an optional [n], then properties and end. Items hold
            // only properties, never objects.
            if (!current_.IsKeyword("item"))
                Fail(QStringLiteral("očekáváno 'item' nebo '>', nalezeno %1").arg(current_.Describe()));
            Advance();
            CollectionItem item;
            if (current_.IsSymbol(u'['))
                item.Index = ParseBracketedInteger();
            while (!IsEnd()) {
                if (current_.kind == ObjectTextToken::EndOfText)
                    Fail(QStringLiteral("chybí 'end' položky kolekce"));
                item.Properties.push_back(ParseProperty());
            }
            // Consumes the item's end.
            Advance();
            items.push_back(std::move(item));
        }
        Advance();
        return PropertyValue::Collection(items);
    }

    ObjectTextLexer lexer_;
    ObjectTextToken current_;
    std::optional<ObjectTextToken> next_;
    int depth_ = 0;
};

} // namespace

ObjectNode ParseObjectText(const QString& text, const QString& fileName)
{
    Parser parser(text, fileName);
    return parser.ParseRoot();
}

ObjectNode ReadObjectTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ObjectTextError(path, 0, 0, QStringLiteral("soubor nelze otevřít: %1").arg(file.errorString()));
    const Utf8Text decoded = DecodeUtf8Text(file.readAll());
    // A BadLine above zero becomes the error's line; no column is known, so 1 is given.
    if (decoded.BadLine > 0)
        throw ObjectTextError(path, decoded.BadLine, 1, QStringLiteral("text není v kódování UTF-8"));
    return ParseObjectText(decoded.Text, path);
}

QByteArray ObjectTextToBinary(const QString& text, const QString& fileName)
{
    // Text to binary stream: parse into a tree, then serialize the tree.
    return ObjectStreamWriter::ToBytes(ParseObjectText(text, fileName));
}

QString ObjectBinaryToText(const QByteArray& stream)
{
    // The reverse direction: read the binary stream into a tree, then print it as text.
    return PrintObjectText(ObjectStreamReader::ReadObject(stream));
}

} // namespace dotarix
