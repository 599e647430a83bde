/*
 * Writes the binary object stream through an in-memory buffer_ in front of a QIODevice; written_
 * counts every byte passed in, including blocks that go straight to the device. WriteObject writes
 * the signature and recurses through WriteObjectEntry, WriteProperties and WriteValue, which
 * dispatches on the value's tag and picks integer and string encodings from the value itself.
 * Flush must run before the device position is used directly, as WriteBinaryOfUnknownLength does.
 * The destructor flushes but swallows errors, so callers that need write failures call Flush
 * themselves.
 */
#include "store/ObjectStreamWriter.h"

#include "platform/Windows1250.h"
#include "store/ExtendedFloat.h"
#include "store/ObjectStreamError.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace dotarix {

namespace {

// Buffered bytes are flushed once they reach this size; blocks that would reach it bypass the
// buffer.
constexpr qint64 kWriteBuffer = 8192;

// Windows-1250 bytes of text, or nothing when a character would be lost on the way.
std::optional<QByteArray> EncodeLossless(const QString& text)
{
    QByteArray bytes = ToWindows1250(text);
    if (bytes.size() != text.size() || FromWindows1250(bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace

ObjectStreamWriter::ObjectStreamWriter(QIODevice* device)
    : device_(device)
{
    buffer_.reserve(kWriteBuffer);
}

ObjectStreamWriter::~ObjectStreamWriter()
{
    try {
        Flush();
    } catch (...) {
    }
}

// The writer sits in its own scope so its destructor runs before bytes is returned; the explicit
// Flush inside lets a write error propagate instead of being swallowed there.
QByteArray ObjectStreamWriter::ToBytes(const ObjectNode& root)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        ObjectStreamWriter writer(&buffer);
        writer.WriteObject(root);
        writer.Flush();
    }
    return bytes;
}

// buffer_ is cleared before the size check, so a failed write drops the buffered bytes instead of
// keeping them for a retry.
void ObjectStreamWriter::Flush()
{
    if (buffer_.isEmpty())
        return;
    const qint64 size = buffer_.size();
    const qint64 done = device_->write(buffer_.constData(), size);
    buffer_.clear();
    if (done != size)
        throw Error(QStringLiteral("Stream write error"));
}

void ObjectStreamWriter::WriteByte(quint8 byte)
{
    buffer_.append(static_cast<char>(byte));
    ++written_;
    if (buffer_.size() >= kWriteBuffer)
        Flush();
}

// Appends when the total stays under kWriteBuffer; otherwise flushes the buffer and writes the
// block directly, which keeps the order, e.g. 8000 buffered plus 500 flushes 8000 and then writes
// 500.
void ObjectStreamWriter::WriteBytes(const char* data, qint64 count)
{
    if (count <= 0)
        return;
    written_ += count;
    if (buffer_.size() + count < kWriteBuffer) {
        buffer_.append(data, count);
        return;
    }
    Flush();
    if (device_->write(data, count) != count)
        throw Error(QStringLiteral("Stream write error"));
}

// Four bytes, unsigned little-endian; the range check keeps a length from wrapping around.
void ObjectStreamWriter::WriteLength(qint64 length)
{
    if (length < 0 || length > 0xFFFFFFFFLL)
        throw ObjectStreamError::InvalidPropertyValue();
    uchar raw[4];
    qToLittleEndian(static_cast<quint32>(length), raw);
    WriteBytes(reinterpret_cast<const char*>(raw), 4);
}

void ObjectStreamWriter::WriteSignature()
{
    WriteBytes("TPF0", 4);
}

// Flags of zero write nothing, which a reader sees as no prefix. Only the low nibble fits in the
// prefix byte.
void ObjectStreamWriter::WritePrefix(quint8 flags, qint64 childPosition)
{
    if (flags == 0)
        return;
    WriteByte(0xF0 | (flags & 0x0F));
    if (flags & ObjectChildPosition)
        WriteInteger(childPosition);
}

void ObjectStreamWriter::WriteShortString(const QString& text)
{
    const QByteArray bytes = ToWindows1250(text);
    // A name the stream's code page cannot hold would come back as another name.
    if (FromWindows1250(bytes) != text)
        throw ObjectStreamError(
            QStringLiteral("Jméno %1 nelze zapsat ve znakové sadě Windows-1250.").arg(text.left(40)));
    // The limit is in encoded bytes, so it is checked after encoding.
    if (bytes.size() > 255)
        throw ObjectStreamError(QStringLiteral("Name longer than 255 characters: %1").arg(text.left(40)));
    WriteByte(static_cast<quint8>(bytes.size()));
    WriteBytes(bytes);
}

void ObjectStreamWriter::WriteValueTag(ValueTag tag)
{
    WriteByte(static_cast<quint8>(tag));
}

// Picks the smallest tag that holds the value, e.g. 200 is beyond Int8 and becomes tag 3 with
// bytes C8 00.
void ObjectStreamWriter::WriteInteger(qint64 value)
{
    uchar raw[8];
    if (value >= -128 && value <= 127) {
        WriteValueTag(ValueTag::Int8);
        WriteByte(static_cast<quint8>(static_cast<qint8>(value)));
    } else if (value >= -32768 && value <= 32767) {
        WriteValueTag(ValueTag::Int16);
        qToLittleEndian(static_cast<qint16>(value), raw);
        WriteBytes(reinterpret_cast<const char*>(raw), 2);
    } else if (value >= INT32_MIN && value <= INT32_MAX) {
        WriteValueTag(ValueTag::Int32);
        qToLittleEndian(static_cast<qint32>(value), raw);
        WriteBytes(reinterpret_cast<const char*>(raw), 4);
    } else {
        WriteValueTag(ValueTag::Int64);
        qToLittleEndian(value, raw);
        WriteBytes(reinterpret_cast<const char*>(raw), 8);
    }
}

// Tag 6 for up to 255 bytes, tag 12 beyond that, and tag 20 for text the code page cannot hold, so
// a value read as tag 6 or 12 may come back under another tag.
void ObjectStreamWriter::WriteString(const QString& text)
{
    const std::optional<QByteArray> bytes = EncodeLossless(text);
    if (!bytes) {
        WriteUtf8String(text);
        return;
    }
    if (bytes->size() <= 255) {
        WriteValueTag(ValueTag::String);
        WriteByte(static_cast<quint8>(bytes->size()));
    } else {
        WriteValueTag(ValueTag::LString);
        WriteLength(bytes->size());
    }
    WriteBytes(*bytes);
}

// The length counts UTF-16 units, not bytes; each unit becomes two little-endian bytes.
void ObjectStreamWriter::WriteWideString(const QString& text)
{
    WriteValueTag(ValueTag::WString);
    WriteLength(text.size());
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian(text.at(i).unicode(), bytes.data() + 2 * i);
    WriteBytes(bytes);
}

void ObjectStreamWriter::WriteUtf8String(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    WriteValueTag(ValueTag::Utf8String);
    WriteLength(bytes.size());
    WriteBytes(bytes);
}

void ObjectStreamWriter::WriteIdent(const QString& identifier)
{
    // The four names with tags of their own are written the way readers expect them.
    if (identifier.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        WriteValueTag(ValueTag::False);
    else if (identifier.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        WriteValueTag(ValueTag::True);
    else if (identifier.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
        WriteValueTag(ValueTag::Nil);
    else if (identifier.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0)
        WriteValueTag(ValueTag::Null);
    else {
        WriteValueTag(ValueTag::Ident);
        WriteShortString(identifier);
    }
}

void ObjectStreamWriter::WriteBoolean(bool value)
{
    WriteValueTag(value ? ValueTag::True : ValueTag::False);
}

void ObjectStreamWriter::WriteFloat(long double value)
{
    uchar raw[10];
    ExtendedToBytes(value, raw);
    WriteValueTag(ValueTag::Extended);
    WriteBytes(reinterpret_cast<const char*>(raw), 10);
}

void ObjectStreamWriter::WriteSingle(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    uchar raw[4];
    qToLittleEndian(bits, raw);
    WriteValueTag(ValueTag::Single);
    WriteBytes(reinterpret_cast<const char*>(raw), 4);
}

void ObjectStreamWriter::WriteCurrency(qint64 scaledBy10000)
{
    uchar raw[8];
    qToLittleEndian(scaledBy10000, raw);
    WriteValueTag(ValueTag::Currency);
    WriteBytes(reinterpret_cast<const char*>(raw), 8);
}

void ObjectStreamWriter::WriteDate(double days)
{
    quint64 bits;
    std::memcpy(&bits, &days, sizeof bits);
    uchar raw[8];
    qToLittleEndian(bits, raw);
    WriteValueTag(ValueTag::Date);
    WriteBytes(reinterpret_cast<const char*>(raw), 8);
}

void ObjectStreamWriter::WriteBinaryHeader(qint64 length)
{
    WriteValueTag(ValueTag::Binary);
    WriteLength(length);
}

// Needs seeking, so a sequential device gets false with nothing written. After the tag, a flush
// makes device_->pos() the true offset of a zero placeholder length; produce writes the payload
// through this writer, a second flush settles it, and the length is patched in place. E.g.
// written_ 120 after the placeholder and 5120 afterwards gives 5000.
bool ObjectStreamWriter::WriteBinaryOfUnknownLength(const std::function<void()>& produce)
{
    if (device_->isSequential())
        return false;
    WriteValueTag(ValueTag::Binary);
    Flush();
    const qint64 lengthAt = device_->pos();
    WriteLength(0);
    const qint64 payloadFrom = written_;
    produce();
    Flush();
    const qint64 length = written_ - payloadFrom;
    if (length > 0xFFFFFFFFLL)
        throw ObjectStreamError::InvalidPropertyValue();
    // The device is returned to this end position after the patch so that later writes follow the
    // payload.
    const qint64 end = device_->pos();
    uchar raw[4];
    qToLittleEndian(static_cast<quint32>(length), raw);
    if (!device_->seek(lengthAt) || device_->write(reinterpret_cast<const char*>(raw), 4) != 4
        || !device_->seek(end))
        throw Error(QStringLiteral("Stream write error"));
    return true;
}

void ObjectStreamWriter::WriteBinary(const QByteArray& bytes)
{
    WriteBinaryHeader(bytes.size());
    WriteBytes(bytes);
}

// Tags 6 and 12 are re-chosen by WriteString, while tags 18 and 20 are written as they are.
void ObjectStreamWriter::WriteValue(const PropertyValue& value)
{
    switch (value.Tag()) {
    case ValueTag::Null:
        WriteValueTag(ValueTag::Null);
        return;
    case ValueTag::List:
        WriteValueTag(ValueTag::List);
        for (const PropertyValue& item : value.ToList())
            WriteValue(item);
        WriteListEnd();
        return;
    case ValueTag::Int8:
    case ValueTag::Int16:
    case ValueTag::Int32:
    case ValueTag::Int64:
        WriteInteger(value.ToInteger());
        return;
    case ValueTag::Extended:
        WriteFloat(value.ToExtended());
        return;
    case ValueTag::String:
    case ValueTag::LString:
        WriteString(value.ToString());
        return;
    case ValueTag::Ident:
        WriteValueTag(ValueTag::Ident);
        WriteShortString(value.ToIdent());
        return;
    case ValueTag::False:
    case ValueTag::True:
        WriteBoolean(value.ToBoolean());
        return;
    case ValueTag::Binary:
        WriteBinary(value.ToBinary());
        return;
    case ValueTag::Set:
        WriteValueTag(ValueTag::Set);
        // An empty element would read back as the end of the set.
        for (const QString& element : value.ToSet()) {
            if (element.isEmpty())
                throw ObjectStreamError::InvalidPropertyValue();
            WriteShortString(element);
        }
        WriteByte(0);
        return;
    case ValueTag::Nil:
        WriteValueTag(ValueTag::Nil);
        return;
    case ValueTag::Collection:
        WriteValueTag(ValueTag::Collection);
        for (const CollectionItem& item : value.ToCollection()) {
            if (item.Index) {
                // Readers take the index from tags 2 to 4 only.
                if (*item.Index < INT32_MIN || *item.Index > INT32_MAX)
                    throw ObjectStreamError::InvalidPropertyValue();
                WriteInteger(*item.Index);
            }
            // Every item needs its List tag, with or without an index.
            WriteValueTag(ValueTag::List);
            WriteProperties(item.Properties);
        }
        WriteListEnd();
        return;
    case ValueTag::Single:
        WriteSingle(value.ToSingle());
        return;
    case ValueTag::Currency:
        WriteCurrency(value.ToCurrencyScaled());
        return;
    case ValueTag::Date:
        WriteDate(value.ToDate());
        return;
    case ValueTag::WString:
        WriteWideString(value.ToString());
        return;
    case ValueTag::Utf8String:
        WriteUtf8String(value.ToString());
        return;
    }
}

// An empty name would read back as the zero that ends the property list.
void ObjectStreamWriter::WriteProperty(const QString& name, const PropertyValue& value)
{
    if (name.isEmpty())
        throw ObjectStreamError::InvalidPropertyValue();
    WriteShortString(name);
    WriteValue(value);
}

void ObjectStreamWriter::WriteProperties(const std::vector<Property>& properties)
{
    for (const Property& property : properties)
        WriteProperty(property.Name, property.Value);
    WriteListEnd();
}

void ObjectStreamWriter::WriteObject(const ObjectNode& root)
{
    WriteSignature();
    WriteObjectEntry(root);
}

void ObjectStreamWriter::WriteObjectEntry(const ObjectNode& node)
{
    // An empty class name would read back as the end of the child list, and one of 240 bytes
    // or more as a prefix byte.
    const qsizetype classLength = ToWindows1250(node.ClassName).size();
    // With flags set, the prefix byte comes first, so a long class name is no longer mistaken for
    // one.
    if (classLength == 0 || (node.Flags == 0 && classLength >= 0xF0))
        throw ObjectStreamError(QStringLiteral("Invalid class name for object %1").arg(node.Name));
    WritePrefix(node.Flags, node.ChildPosition);
    WriteShortString(node.ClassName);
    WriteShortString(node.Name);
    WriteProperties(node.Properties);
    for (const ObjectNode& child : node.Children)
        WriteObjectEntry(child);
    WriteListEnd();
}

} // namespace dotarix
