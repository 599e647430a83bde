#pragma once

#include <QByteArray>
#include <QString>

namespace dotarix::test {

// "02 C8 00" -> bytes; spaces are ignored.
inline QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A short string as the object stream stores it: length byte and Latin-1 bytes.
inline QByteArray Short(const char* text)
{
    const QByteArray bytes(text);
    return char(bytes.size()) + bytes;
}

inline std::string Printable(const QByteArray& bytes)
{
    return bytes.toHex(' ').toStdString();
}

} // namespace dotarix::test
