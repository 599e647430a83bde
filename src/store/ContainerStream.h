#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class QIODevice;

namespace dotarix {

class ObjectStreamReader;
class ObjectStreamWriter;

// The object stream around a container: one root object without children whose only
// own property is the list of entries. Shared by the dataset list and the stream list.
struct ContainerStreamInfo {
    QString ObjectName;
    qint64 Tag = 0;
};

// Reads one container object stream from the device's current position and leaves the
// device right after it. `readEntries` is called with the reader positioned on the value of
// `listProperty` (its tag not yet read). The generic component properties Name, Tag, Left
// and Top are accepted; any other property is refused.
void ReadContainerStream(QIODevice* device, const QString& listProperty, ContainerStreamInfo& info,
    const std::function<void(ObjectStreamReader&)>& readEntries);

// Writes the signature, class name and object name, then the list property when
// `hasEntries` (the entries written by `writeEntries` between tag 1 and the closing zero).
void WriteContainerStream(QIODevice* device, const QString& className, const QString& listProperty,
    const ContainerStreamInfo& info, bool hasEntries,
    const std::function<void(ObjectStreamWriter&)>& writeEntries);

// One list entry as stored: the name, the unpacked size and the zlib-packed bytes.
struct PackedEntry {
    QString Name;
    qint64 Size = 0;
    QByteArray Packed;
};

// Reads one entry; the packed bytes are not unpacked, so the caller can check the name first.
PackedEntry ReadPackedEntry(ObjectStreamReader& reader);

// The same entry without copying its packed bytes when the stream is read from memory:
// Packed then points into that memory and Owned stays empty.
struct PackedEntryView {
    QString Name;
    qint64 Size = 0;
    QByteArray Owned;
    QByteArrayView Packed;
};
PackedEntryView ReadPackedEntryInPlace(ObjectStreamReader& reader);
// Writes one entry, packing `content` at the given zlib level.
void WritePackedEntry(ObjectStreamWriter& writer, const QString& name, const QByteArray& content, int level);

// An entry name as the toolkit accepts component names: a letter or underscore, then
// letters, digits and underscores (ASCII).
bool IsValidIdentifier(const QString& name);

} // namespace dotarix
