#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace dotarix {

// zlib streams (RFC 1950) of the container entries.
QByteArray ZlibCompress(QByteArrayView data, int level);

// Inflates a whole entry whose writer declared `declaredSize` bytes. The declaration only
// limits the output: memory grows with what the data really yields, and an entry that
// yields more or fewer bytes than declared is refused. Damaged data raises zlib's message.
QByteArray ZlibDecompress(QByteArrayView compressed, qint64 declaredSize);

} // namespace dotarix
