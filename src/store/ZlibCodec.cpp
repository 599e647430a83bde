#include "store/ZlibCodec.h"

#include "store/ObjectStreamError.h"

#include <zlib.h>

#include <algorithm>

namespace dotarix {

namespace {

// Compressed bytes move through a buffer of this size.
constexpr qint64 kChunk = 61440;
// Typical expansion of deflated packets; larger ones grow from there.
constexpr qint64 kFirstGuessRatio = 8;
// zlib counts in 32-bit units; larger inputs are fed in slices.
constexpr qint64 kMaxSlice = 1 << 30;

QString ZlibMessage(const z_stream& stream, int code)
{
    return QString::fromLatin1(stream.msg ? stream.msg : zError(code));
}

} // namespace

QByteArray ZlibCompress(QByteArrayView data, int level)
{
    QByteArray result;
    ZlibCompressTo(data, level, [&result](const char* bytes, qint64 count) { result.append(bytes, count); });
    return result;
}

void ZlibCompressTo(
    QByteArrayView data, int level, const std::function<void(const char* bytes, qint64 count)>& sink)
{
    z_stream stream {};
    int code = deflateInit(&stream, level);
    if (code != Z_OK)
        throw Error(ZlibMessage(stream, code));
    char chunk[kChunk];
    qint64 offset = 0;
    int flush = Z_NO_FLUSH;
    try {
        do {
            if (stream.avail_in == 0 && flush != Z_FINISH) {
                const qint64 slice = std::min(kMaxSlice, data.size() - offset);
                stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
                stream.avail_in = static_cast<uInt>(slice);
                offset += slice;
                if (offset == data.size())
                    flush = Z_FINISH;
            }
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = kChunk;
            code = deflate(&stream, flush);
            if (code == Z_STREAM_ERROR)
                throw Error(ZlibMessage(stream, code));
            if (kChunk - stream.avail_out > 0)
                sink(chunk, kChunk - stream.avail_out);
        } while (code != Z_STREAM_END);
    } catch (...) {
        deflateEnd(&stream);
        throw;
    }
    deflateEnd(&stream);
}

QByteArray ZlibDecompress(QByteArrayView compressed, qint64 declaredSize)
{
    if (declaredSize < 0)
        throw ObjectStreamError::ReadError();
    z_stream stream {};
    int code = inflateInit(&stream);
    if (code != Z_OK)
        throw Error(ZlibMessage(stream, code));

    // One byte beyond the declaration is room enough to notice an entry that is too long.
    const qint64 limit = declaredSize + 1;
    QByteArray result;
    qint64 produced = 0;
    qint64 offset = 0;
    for (;;) {
        if (stream.avail_in == 0 && offset < compressed.size()) {
            const qint64 slice = std::min(kMaxSlice, compressed.size() - offset);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + offset));
            stream.avail_in = static_cast<uInt>(slice);
            offset += slice;
        }
        if (produced == result.size()) {
            // The first allocation is bounded by the compressed bytes really present, later ones
            // grow with the output actually produced: never straight to the declared size.
            const qint64 grown = result.isEmpty()
                ? std::min(limit, std::max<qint64>(kChunk, compressed.size() * kFirstGuessRatio))
                : std::min(limit, result.size() * 2);
            result.resize(grown);
        }
        const qint64 room = std::min<qint64>(result.size() - produced, kMaxSlice);
        stream.next_out = reinterpret_cast<Bytef*>(result.data() + produced);
        stream.avail_out = static_cast<uInt>(room);
        code = inflate(&stream, Z_NO_FLUSH);
        produced += room - stream.avail_out;
        if (code == Z_STREAM_END)
            break;
        if (code == Z_NEED_DICT || code == Z_DATA_ERROR || code == Z_MEM_ERROR || code == Z_STREAM_ERROR) {
            const QString message = ZlibMessage(stream, code == Z_NEED_DICT ? Z_DATA_ERROR : code);
            inflateEnd(&stream);
            throw Error(message);
        }
        if (produced > declaredSize
            || (code == Z_BUF_ERROR && stream.avail_in == 0 && offset == compressed.size())) {
            // More than declared, or the data ended before the zlib stream did.
            inflateEnd(&stream);
            throw ObjectStreamError::ReadError();
        }
    }
    inflateEnd(&stream);
    if (produced != declaredSize)
        throw ObjectStreamError::ReadError();
    result.resize(produced);
    return result;
}

} // namespace dotarix
