#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace dotarix {

// zlib streams (RFC 1950) of the container entries.
QByteArray ZlibCompress(QByteArrayView data, int level);
// The same stream handed to sink piece by piece as it is made, so that it is never held whole.
void ZlibCompressTo(
    QByteArrayView data, int level, const std::function<void(const char* bytes, qint64 count)>& sink);

// Inflates a whole entry whose writer declared `declaredSize` bytes. The declaration only
// limits the output: memory grows with what the data really yields, and an entry that
// yields more or fewer bytes than declared is refused. Damaged data raises zlib's message.
QByteArray ZlibDecompress(QByteArrayView compressed, qint64 declaredSize);

} // namespace dotarix
