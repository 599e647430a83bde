/*
 * Keeps an ordered list of named byte streams and moves it to and from a container object stream.
 * Each entry is made by the subclass's CreateStream, filled through AddFrom and given up through
 * FreeStream; the memory list makes every entry a read-write QBuffer. Saving reads each stream
 * whole from its start and compresses it at level 9; loading decompresses each entry whole and
 * adds it with AddFrom.
 */
#include "store/TNaxStreamList.h"

#include "platform/BusyCursor.h"
#include "store/ContainerStream.h"
#include "store/ObjectStreamError.h"
#include "store/ObjectStreamReader.h"
#include "store/ObjectStreamWriter.h"
#include "store/ZlibCodec.h"

#include <QBuffer>
#include <QFile>

namespace dotarix {

namespace {
constexpr qint64 kCopyChunk = 61440;

// Reads from the start whatever the current position is, then puts the position back, so a caller
// in the middle of the stream is not moved.
QByteArray ReadWhole(QIODevice* stream)
{
    const qint64 position = stream->pos();
    stream->seek(0);
    QByteArray content = stream->readAll();
    stream->seek(position);
    return content;
}
} // namespace

TNaxStreamList::TNaxStreamList(QObject* owner)
    : QObject(owner)
{
}

TNaxStreamList::~TNaxStreamList() = default;

QIODevice* TNaxStreamList::Append(const QString& name)
{
    std::unique_ptr<QIODevice> stream = CreateStream();
    QIODevice* raw = stream.get();
    entries_.push_back(Entry { name, std::move(stream) });
    return raw;
}

QIODevice* TNaxStreamList::Add(const QString& name)
{
    // Names are not checked, so a repeated name is kept and Find returns the earliest entry under
    // it.
    return Append(name);
}

QIODevice* TNaxStreamList::AddFrom(const QString& name, QIODevice* source, qint64 count)
{
    source->seek(0);
    if (count < 0)
        count = source->size();
    // Copy first, so that a short source leaves no half-filled entry behind.
    QByteArray bytes;
    qint64 done = 0;
    while (done < count) {
        // The buffer grows one chunk at a time, so a count larger than the source does not reserve
        // all of it before the read comes up short.
        const qint64 step = std::min(kCopyChunk, count - done);
        bytes.resize(done + step);
        const qint64 got = source->read(bytes.data() + done, step);
        // A source that ends early or fails gives 0 or -1 here; without this check the loop would
        // never finish.
        if (got <= 0)
            throw ObjectStreamError::ReadError();
        done += got;
    }
    bytes.resize(done);
    return AddFrom(name, bytes);
}

QIODevice* TNaxStreamList::AddFrom(const QString& name, const QByteArray& bytes)
{
    QIODevice* stream = Append(name);
    if (stream->write(bytes) != bytes.size()) {
        // Closes and drops the new entry, so a failed write leaves the list as it was.
        FreeStream(stream);
        entries_.pop_back();
        throw Error(QStringLiteral("Stream write error"));
    }
    // Rewound, so a caller reads the content from its start.
    stream->seek(0);
    return stream;
}

void TNaxStreamList::FreeStream(QIODevice* stream)
{
    stream->close();
}

void TNaxStreamList::Clear()
{
    // Each stream is closed through FreeStream before the entries destroy it, giving subclasses
    // their own step.
    for (Entry& entry : entries_)
        FreeStream(entry.stream.get());
    entries_.clear();
}

const QString& TNaxStreamList::Names(int index) const
{
    return entries_.at(static_cast<size_t>(index)).name;
}

QIODevice* TNaxStreamList::Streams(int index) const
{
    return entries_.at(static_cast<size_t>(index)).stream.get();
}

QIODevice* TNaxStreamList::Find(const QString& name) const
{
    for (const Entry& entry : entries_) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.stream.get();
    }
    return nullptr;
}

QByteArray TNaxStreamList::Content(int index) const
{
    return ReadWhole(Streams(index));
}

void TNaxStreamList::LoadFromStream(QIODevice* device)
{
    BusyCursor busy;
    ContainerStreamInfo info;
    info.ObjectName = objectName();
    ReadContainerStream(device, QStringLiteral("Streams"), info, [this](ObjectStreamReader& reader) {
        // Checked before Clear, so a Streams value that is not a list leaves the entries
        // untouched.
        if (reader.ReadValueTag() != ValueTag::List)
            throw ObjectStreamError::InvalidPropertyValue();
        Clear();
        while (!reader.EndOfList()) {
            const PackedEntry entry = ReadPackedEntry(reader);
            // Each entry is decompressed whole into memory, then copied into a new stream.
            AddFrom(entry.Name, ZlibDecompress(entry.Packed, entry.Size));
        }
    });
    setObjectName(info.ObjectName);
}

void TNaxStreamList::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    LoadFromStream(&file);
}

void TNaxStreamList::SaveToStream(QIODevice* device)
{
    ContainerStreamInfo info;
    info.ObjectName = objectName();
    WriteContainerStream(device, StreamClassName(), QStringLiteral("Streams"), info, !entries_.empty(),
        [this](ObjectStreamWriter& writer) {
            for (const Entry& entry : entries_) {
                WritePackedEntry(writer, entry.name, ReadWhole(entry.stream.get()), 9);
            }
        });
}

TNaxMemoryStreamList::TNaxMemoryStreamList(QObject* owner)
    : TNaxStreamList(owner)
{
}

TNaxMemoryStreamList::~TNaxMemoryStreamList() = default;

std::unique_ptr<QIODevice> TNaxMemoryStreamList::CreateStream()
{
    auto buffer = std::make_unique<QBuffer>();
    // Opened at once, so AddFrom can write into it and ReadWhole can seek in it.
    buffer->open(QIODevice::ReadWrite);
    return buffer;
}

QBuffer* TNaxMemoryStreamList::Buffer(int index) const
{
    // The cast holds because Append is the only way entries come in, and this class's CreateStream
    // always makes a QBuffer.
    return static_cast<QBuffer*>(Streams(index));
}

QBuffer* TNaxMemoryStreamList::FindBuffer(const QString& name) const
{
    return static_cast<QBuffer*>(Find(name));
}

} // namespace dotarix
