/*
 * Converts between QString and Windows-1250 bytes with Qt's string encoder and decoder; the
 * byte-array overload forwards to the pointer-and-length one.
 */
#include "platform/Windows1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace dotarix {

QByteArray ToWindows1250(const QString& text)
{
    QStringEncoder encoder("windows-1250");
    return encoder.encode(text);
}

QString FromWindows1250(const QByteArray& bytes)
{
    return FromWindows1250(bytes.constData(), bytes.size());
}

QString FromWindows1250(const char* bytes, qsizetype length)
{
    QStringDecoder decoder("windows-1250");
    return decoder.decode(QByteArrayView(bytes, length));
}

} // namespace dotarix
