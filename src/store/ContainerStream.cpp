/*
 * Reads and writes the binary object stream that frames a container. The stream holds a signature,
 * the class name, the object name, a list of properties, then one list end closing the properties
 * and one closing the children. The entries themselves are left to callbacks. These use
 * ReadPackedEntry or ReadPackedEntryInPlace and WritePackedEntry, so that each entry is a name,
 * its unpacked size and zlib-packed binary data. Readers never unpack the data; the in-place
 * reader also avoids copying it when the reader can hand out a view.
 */
#include "store/ContainerStream.h"

#include "store/ObjectStreamError.h"
#include "store/ObjectStreamReader.h"
#include "store/ObjectStreamWriter.h"
#include "store/ZlibCodec.h"

namespace dotarix {

void ReadContainerStream(QIODevice* device, const QString& listProperty, ContainerStreamInfo& info,
    const std::function<void(ObjectStreamReader&)>& readEntries)
{
    ObjectStreamReader reader(device);
    reader.ReadSignature();
    reader.ReadPrefix();
    reader.ReadShortString(); // the class name is not checked
    // The object name from the header is kept unless a later Name property overrides it.
    info.ObjectName = reader.ReadShortString();
    // Consumes properties until the end marker of the property list.
    while (!reader.EndOfList()) {
        const QString property = reader.ReadShortString();
        if (property.compare(listProperty, Qt::CaseInsensitive) == 0) {
            readEntries(reader);
        } else if (property.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
            info.ObjectName = reader.ReadString();
        } else if (property.compare(QLatin1String("Tag"), Qt::CaseInsensitive) == 0) {
            info.Tag = reader.ReadInteger();
        } else if (property.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0
            || property.compare(QLatin1String("Top"), Qt::CaseInsensitive) == 0) {
            reader.ReadInteger(); // designer position, of no use at run time
        } else {
            // Any property other than the list and the generic ones aborts the whole read with an
            // error.
            throw ObjectStreamError::PropertyDoesNotExist(property);
        }
    }
    // After the properties, a second list end must close the children. Anything else is a child
    // object: its prefix and class name are read only to name it in the error.
    if (!reader.EndOfList()) {
        reader.ReadPrefix();
        throw ObjectStreamError(QStringLiteral("Class %1 not found").arg(reader.ReadShortString()));
    }
    reader.Finish();
}

void WriteContainerStream(QIODevice* device, const QString& className, const QString& listProperty,
    const ContainerStreamInfo& info, bool hasEntries,
    const std::function<void(ObjectStreamWriter&)>& writeEntries)
{
    ObjectStreamWriter writer(device);
    writer.WriteSignature();
    writer.WriteShortString(className);
    writer.WriteShortString(info.ObjectName);
    // Without entries the list property is left out entirely, so a reader never calls its
    // readEntries callback for such a stream.
    if (hasEntries) {
        writer.WriteShortString(listProperty);
        writer.WriteValueTag(ValueTag::List);
        writeEntries(writer);
        writer.WriteListEnd();
    }
    writer.WriteListEnd(); // properties
    writer.WriteListEnd(); // children
    writer.Flush();
}

bool IsValidIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        // Only ASCII letters and the underscore count, so a name with an accented letter is
        // refused.
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        // Digits are allowed only after the first character: "a1" passes, "1a" fails.
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

PackedEntry ReadPackedEntry(ObjectStreamReader& reader)
{
    PackedEntry entry;
    entry.Name = reader.ReadString();
    // Tag 19 only appears for entries beyond 2 GiB, which the writer can produce.
    entry.Size = reader.ReadInt64();
    if (reader.ReadValueTag() != ValueTag::Binary)
        throw ObjectStreamError::InvalidPropertyValue();
    // The length comes first, then exactly that many packed bytes are read.
    entry.Packed = reader.ReadBytes(reader.ReadBinaryLength());
    return entry;
}

PackedEntryView ReadPackedEntryInPlace(ObjectStreamReader& reader)
{
    PackedEntryView entry;
    entry.Name = reader.ReadString();
    entry.Size = reader.ReadInt64();
    if (reader.ReadValueTag() != ValueTag::Binary)
        throw ObjectStreamError::InvalidPropertyValue();
    const qint64 length = reader.ReadBinaryLength();
    if (const std::optional<QByteArrayView> inPlace = reader.ReadBytesInPlace(length)) {
        // The view points into the reader's memory and is valid only as long as that memory is.
        entry.Packed = *inPlace;
    } else {
        entry.Owned = reader.ReadBytes(length);
        // When the reader cannot hand out a view, the bytes are copied into Owned and Packed
        // points at its data.
        entry.Packed = entry.Owned;
    }
    return entry;
}

void WritePackedEntry(ObjectStreamWriter& writer, const QString& name, const QByteArray& content, int level)
{
    writer.WriteString(name);
    // The unpacked size is stored ahead of the data; the reader reads it back with ReadInt64.
    writer.WriteInteger(content.size());
    // Straight into the device where it can seek back for the length: the packed bytes of
    // a large attachment are then never held beside the unpacked ones.
    const bool streamed = writer.WriteBinaryOfUnknownLength([&] {
        ZlibCompressTo(
            content, level, [&writer](const char* bytes, qint64 count) { writer.WriteBytes(bytes, count); });
    });
    // Falls back when the writer cannot stream with a length of unknown size: the whole content is
    // packed in memory first and then written with its length known.
    if (!streamed)
        writer.WriteBinary(ZlibCompress(content, level));
}

} // namespace dotarix
