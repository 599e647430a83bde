/*
 * Inflates one zlib-compressed entry on demand: each Read feeds more of the borrowed compressed
 * bytes to zlib and writes the output straight into the caller's buffer, counting it against the
 * declared size. The constructor sets up the zlib state and the destructor releases it. Read is
 * called repeatedly until it returns 0. Only a view of the compressed bytes is held, so they must
 * stay alive as long as the source.
 */
#include "store/ZlibPacketSource.h"

#include "platform/Error.h"
#include "store/ObjectStreamError.h"

#include <zlib.h>

#include <algorithm>

namespace dotarix {

namespace {

// zlib counts in 32-bit units; larger pieces are fed in slices.
constexpr qint64 kMaxSlice = 1 << 30;

QString ZlibMessage(const z_stream& stream, int code)
{
    return QString::fromLatin1(stream.msg ? stream.msg : zError(code));
}

} // namespace

// Kept out of the header so that only this file needs zlib; the value-initialised z_stream leaves
// the allocator fields null, which makes zlib use its default allocators.
struct ZlibPacketSource::Stream {
    z_stream z {};
};

ZlibPacketSource::ZlibPacketSource(QByteArrayView compressed, qint64 declaredSize)
    : stream_(std::make_unique<Stream>())
    , compressed_(compressed)
    , declared_(declaredSize)
{
    if (declaredSize < 0)
        throw ObjectStreamError::ReadError();
    const int code = inflateInit(&stream_->z);
    if (code != Z_OK)
        throw Error(ZlibMessage(stream_->z, code));
}

ZlibPacketSource::~ZlibPacketSource()
{
    inflateEnd(&stream_->z);
}

qsizetype ZlibPacketSource::Read(char* into, qsizetype max)
{
    z_stream& stream = stream_->z;
    // One byte beyond the declaration is room enough to notice an entry that is too long.
    const qint64 room = std::min<qint64>({ max, declared_ + 1 - produced_, kMaxSlice });
    if (ended_ || room <= 0)
        return 0;
    stream.next_out = reinterpret_cast<Bytef*>(into);
    stream.avail_out = static_cast<uInt>(room);
    // Loops until inflate writes at least one byte or the stream ends, because inflate can consume
    // input such as the stream header without producing output, and returning 0 would read as the
    // end of the entry.
    while (stream.avail_out == uInt(room)) {
        if (stream.avail_in == 0 && offset_ < compressed_.size()) {
            const qint64 slice = std::min(kMaxSlice, compressed_.size() - offset_);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed_.data() + offset_));
            stream.avail_in = static_cast<uInt>(slice);
            offset_ += slice;
        }
        const int code = inflate(&stream, Z_NO_FLUSH);
        if (code == Z_STREAM_END) {
            ended_ = true;
            break;
        }
        // Z_NEED_DICT is reported with zlib's data-error text, since no preset dictionary is ever
        // supplied here.
        if (code == Z_NEED_DICT || code == Z_DATA_ERROR || code == Z_MEM_ERROR || code == Z_STREAM_ERROR)
            throw Error(ZlibMessage(stream, code == Z_NEED_DICT ? Z_DATA_ERROR : code));
        // The data ended before the zlib stream did.
        if (code == Z_BUF_ERROR && stream.avail_in == 0 && offset_ == compressed_.size())
            throw ObjectStreamError::ReadError();
    }
    // E.g. declared 10 with 10 already produced: room is 1, so an eleventh byte makes produced 11
    // and is refused below, and a stream that ends at 9 is refused as well.
    const qint64 got = room - stream.avail_out;
    produced_ += got;
    if (produced_ > declared_ || (ended_ && produced_ != declared_))
        throw ObjectStreamError::ReadError();
    return qsizetype(got);
}

} // namespace dotarix
