#pragma once

#include "store/ObjectNode.h"

#include <QByteArray>
#include <QString>

namespace dotarix {

// Tokens of the textual object stream. Numbers carry their value already typed; strings
// carry their text with quotes doubled and #n escapes resolved.
struct ObjectTextToken {
    enum Kind { EndOfText, Identifier, Number, String, Symbol };

    Kind kind = EndOfText;
    QString text; // identifier, string value, symbol character or the number as written
    PropertyValue number;
    int line = 1;
    int column = 1;

    bool IsSymbol(QChar symbol) const { return kind == Symbol && text.size() == 1 && text[0] == symbol; }
    // Identifiers compare with keywords regardless of case.
    bool IsKeyword(const char* keyword) const;
    // How the token is named in messages.
    QString Describe() const;
};

class ObjectTextLexer {
public:
    ObjectTextLexer(const QString& text, const QString& fileName);

    ObjectTextToken Next();
    // After a `{` token: hexadecimal digit pairs, whitespace and comments, then the closing `}`.
    QByteArray ReadHexBlock();

    [[noreturn]] void Fail(int line, int column, const QString& reason) const;
    [[noreturn]] void Fail(const ObjectTextToken& token, const QString& reason) const
    {
        Fail(token.line, token.column, reason);
    }

private:
    QChar Peek(qsizetype ahead = 0) const;
    void Advance();
    void SkipBlanks();
    ObjectTextToken ReadIdentifier();
    ObjectTextToken ReadNumber();
    ObjectTextToken ReadHexNumber();
    ObjectTextToken ReadString();
    PropertyValue NumberValue(const QString& digits, QChar suffix, bool isFloat, int line, int column) const;

    QString text_;
    QString fileName_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int column_ = 1;
};

// The characters identifiers are made of; the printer quotes names that do not fit.
bool IsObjectTextIdentifierStart(QChar c);
bool IsObjectTextIdentifierPart(QChar c);
bool IsObjectTextIdentifier(const QString& text);

} // namespace dotarix
