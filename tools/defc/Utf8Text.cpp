#include "defc/Utf8Text.h"

#include <QByteArrayList>
#include <QStringDecoder>

namespace dotarix {

Utf8Text DecodeUtf8Text(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    Utf8Text result;
    // Stateless, so that a sequence cut off at the end of the file counts as an error rather
    // than being held back for input that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    result.Text = decoder.decode(bytes);
    if (!decoder.hasError())
        return result;
    // No multi-byte sequence contains a line feed, so each line can be checked on its own.
    result.BadLine = 1;
    for (const QByteArray& lineBytes : bytes.split('\n')) {
        QStringDecoder probe(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        const QString ignored = probe.decode(lineBytes);
        if (probe.hasError())
            break;
        ++result.BadLine;
    }
    return result;
}

} // namespace dotarix
