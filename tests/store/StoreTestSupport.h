#pragma once

#include <QByteArray>
#include <QString>

#include <zlib.h>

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

// Four bytes little-endian, as the stream stores lengths and sizes.
inline QByteArray Le32(qint64 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Packs with zlib directly, so the expected bytes do not come from the code under test.
inline QByteArray ReferenceCompress(const QByteArray& data, int level)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
        static_cast<uLong>(data.size()), level);
    out.resize(static_cast<qsizetype>(size));
    return out;
}

} // namespace dotarix::test
