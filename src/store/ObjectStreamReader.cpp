/*
 * Reads the binary object stream either from a byte array held directly in buffer_ (no device) or
 * from a QIODevice through a read-ahead buffer. PeekByte, ReadByte and ReadRaw are the primitives
 * every typed reader builds on; ReadValueOfTag dispatches on the one-byte tag, and ReadObjectEntry
 * recurses through properties and children, each list closed by a zero byte. bufferPos_ marks the
 * next unread byte of buffer_, while consumed_ counts every byte handed out, including bytes read
 * straight from the device. DepthGuard shares depth_ across lists, collections and object entries
 * to bound recursion.
 */
#include "store/ObjectStreamReader.h"

#include "platform/Windows1250.h"
#include "store/ExtendedFloat.h"
#include "store/ObjectStreamError.h"

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace dotarix {

namespace {

// Size of each device read into buffer_; ReadRaw also uses it as the threshold above which a
// request skips the buffer.
constexpr qint64 kReadAhead = 8192;
// Large reads from a device whose size is unknown grow by this much at a time, so that a
// declared length never turns into an allocation before the bytes have arrived.
constexpr qint64 kGrowthStep = 1 << 20;
// Nested lists, collections and objects; far beyond any real window definition.
constexpr int kMaxDepth = 512;

// Counts one level of nesting in the reader's depth_ for as long as a list, collection or object
// entry is being read. Past kMaxDepth the constructor undoes its own increment before throwing,
// because the destructor does not run for an object whose constructor threw.
class DepthGuard {
public:
    explicit DepthGuard(int& depth)
        : depth_(depth)
    {
        if (++depth_ > kMaxDepth) {
            --depth_;
            throw ObjectStreamError::InvalidFormat();
        }
    }
    ~DepthGuard() { --depth_; }

private:
    int& depth_;
};

} // namespace

ObjectStreamReader::ObjectStreamReader(QIODevice* device)
    : device_(device)
{
}

ObjectStreamReader::ObjectStreamReader(const QByteArray& data)
    : buffer_(data)
{
}

// Any exception from Finish is swallowed so that the destructor never throws.
ObjectStreamReader::~ObjectStreamReader()
{
    try {
        Finish();
    } catch (...) {
    }
}

// Reads a whole stream from memory; the reader exists only for this call.
ObjectNode ObjectStreamReader::ReadObject(const QByteArray& data)
{
    ObjectStreamReader reader(data);
    return reader.ReadObject();
}

// A byte-array reader has nothing to give back. On a seekable device the unread part of the
// read-ahead is undone by seeking back, e.g. 8192 bytes read ahead with 100 consumed moves the
// device back by 8092; on a sequential device those bytes are just dropped.
void ObjectStreamReader::Finish()
{
    if (!device_)
        return;
    const qint64 unread = buffer_.size() - bufferPos_;
    if (unread > 0 && !device_->isSequential())
        device_->seek(device_->pos() - unread);
    buffer_.clear();
    bufferPos_ = 0;
}

// Buffered bytes plus what the device still holds; e.g. size 10000, position 8192 and 3000 unread
// buffered bytes give 3000 + 1808 = 4808. qMax keeps a device position past its size from
// subtracting.
qint64 ObjectStreamReader::BytesAvailable() const
{
    const qint64 buffered = buffer_.size() - bufferPos_;
    if (!device_)
        return buffered;
    if (device_->isSequential())
        return -1;
    return buffered + qMax<qint64>(0, device_->size() - device_->pos());
}

// Negative counts are always rejected. A count is compared only when the source can tell its size,
// so on a sequential device an overlong length shows up later as a failed read instead.
void ObjectStreamReader::CheckAvailable(qint64 count) const
{
    if (count < 0)
        throw ObjectStreamError::ReadError();
    const qint64 available = BytesAvailable();
    if (available >= 0 && count > available)
        throw ObjectStreamError::ReadError();
}

// Callers reach this only once buffer_ is used up, since it overwrites the buffer. On end of data
// or an error it leaves buffer_ empty and bufferPos_ at zero, so later checks see no buffered
// bytes.
bool ObjectStreamReader::FillBuffer()
{
    if (!device_)
        return false;
    buffer_.resize(kReadAhead);
    const qint64 got = device_->read(buffer_.data(), kReadAhead);
    if (got <= 0) {
        buffer_.clear();
        bufferPos_ = 0;
        return false;
    }
    buffer_.resize(got);
    bufferPos_ = 0;
    return true;
}

// Buffered bytes are always drained first, which keeps the byte order. Once the buffer is empty, a
// remaining request of at least kReadAhead bytes is read directly into target; smaller ones refill
// the buffer. A byte-array reader has no device, so FillBuffer fails and reading past its end
// throws ReadError.
void ObjectStreamReader::ReadRaw(char* target, qint64 count)
{
    while (count > 0) {
        qint64 buffered = buffer_.size() - bufferPos_;
        if (buffered == 0) {
            if (device_ && count >= kReadAhead) {
                // Large blocks go straight from the device.
                const qint64 got = device_->read(target, count);
                // A short read only advances; the loop asks again for the rest, and only zero or
                // an error fails.
                if (got <= 0)
                    throw ObjectStreamError::ReadError();
                target += got;
                count -= got;
                consumed_ += got;
                continue;
            }
            if (!FillBuffer())
                throw ObjectStreamError::ReadError();
            buffered = buffer_.size();
        }
        const qint64 take = qMin(buffered, count);
        std::memcpy(target, buffer_.constData() + bufferPos_, static_cast<size_t>(take));
        bufferPos_ += take;
        consumed_ += take;
        target += take;
        count -= take;
    }
}

// Returns the next byte without consuming it, refilling the buffer when it is used up; tag
// look-ahead and end-of-list checks rely on it.
quint8 ObjectStreamReader::PeekByte()
{
    if (bufferPos_ >= buffer_.size() && !FillBuffer())
        throw ObjectStreamError::ReadError();
    return static_cast<quint8>(buffer_.at(bufferPos_));
}

quint8 ObjectStreamReader::ReadByte()
{
    const quint8 byte = PeekByte();
    ++bufferPos_;
    ++consumed_;
    return byte;
}

// CheckAvailable runs before any allocation. A byte array is sliced, a device whose size is known
// gets the whole count allocated at once because the check bounded it, and a sequential device
// grows the result by kGrowthStep per read, e.g. 3 MiB arrives in three 1 MiB steps, so a false
// length fails after at most one extra step of memory.
QByteArray ObjectStreamReader::ReadBytes(qint64 count)
{
    CheckAvailable(count);
    QByteArray result;
    if (!device_) {
        // CheckAvailable already proved that count unread bytes remain in buffer_.
        result = buffer_.mid(bufferPos_, count);
        bufferPos_ += count;
        consumed_ += count;
        return result;
    }
    if (BytesAvailable() >= 0) {
        result.resize(count);
        ReadRaw(result.data(), count);
        return result;
    }
    qint64 done = 0;
    while (done < count) {
        const qint64 step = qMin(kGrowthStep, count - done);
        result.resize(done + step);
        ReadRaw(result.data() + done, step);
        done += step;
    }
    return result;
}

// For a byte-array reader the view points into buffer_, so it stays valid as long as the reader.
// For an open QBuffer the offset of the next unread byte is the device position minus the unread
// read-ahead, e.g. position 8192 with 8000 unread gives offset 192. Other devices get nullopt
// before anything is consumed.
std::optional<QByteArrayView> ObjectStreamReader::ReadBytesInPlace(qint64 count)
{
    CheckAvailable(count);
    if (!device_) {
        const QByteArrayView view(buffer_.constData() + bufferPos_, count);
        bufferPos_ += count;
        consumed_ += count;
        return view;
    }
    const auto* memory = qobject_cast<const QBuffer*>(device_);
    if (!memory || !memory->isOpen())
        return std::nullopt;
    // The read-ahead is dropped: the bytes are taken from the buffer's own memory, and the
    // device stands right after them.
    const qint64 at = device_->pos() - (buffer_.size() - bufferPos_);
    // Checked against the QBuffer's own data, because the read-ahead may hold only part of the
    // range.
    if (at < 0 || at + count > memory->data().size())
        throw ObjectStreamError::ReadError();
    buffer_.clear();
    bufferPos_ = 0;
    if (!device_->seek(at + count))
        throw ObjectStreamError::ReadError();
    consumed_ += count;
    return QByteArrayView(memory->data().constData() + at, count);
}

// A stream too short for four bytes is reported as InvalidFormat, the same as a wrong signature,
// rather than as a read error.
void ObjectStreamReader::ReadSignature()
{
    char signature[4];
    try {
        ReadRaw(signature, 4);
    } catch (const ObjectStreamError&) {
        throw ObjectStreamError::InvalidFormat();
    }
    if (std::memcmp(signature, "TPF0", 4) != 0)
        throw ObjectStreamError::InvalidFormat();
}

// A prefix byte is any byte whose high nibble is all ones, and its low nibble carries the flags.
// Anything else is left unread as the class name's length byte. The child position goes through
// ReadInteger, so only tags 2 to 4 are accepted for it.
ObjectStreamReader::Prefix ObjectStreamReader::ReadPrefix()
{
    Prefix prefix;
    const quint8 byte = PeekByte();
    if ((byte & 0xF0) != 0xF0)
        return prefix;
    ReadByte();
    prefix.Flags = byte & 0x0F;
    if (prefix.Flags & ObjectChildPosition)
        prefix.ChildPosition = ReadInteger();
    return prefix;
}

// The length byte is at most 255, so the stack array always holds the text.
QString ObjectStreamReader::ReadShortString()
{
    const quint8 length = ReadByte();
    char text[255];
    ReadRaw(text, length);
    return FromWindows1250(text, length);
}

// Bytes above kMaxValueTag are rejected so that the cast always lands on a declared enumerator.
ValueTag ObjectStreamReader::ReadValueTag()
{
    const quint8 tag = ReadByte();
    if (tag > kMaxValueTag)
        throw ObjectStreamError::InvalidPropertyValue();
    return static_cast<ValueTag>(tag);
}

ValueTag ObjectStreamReader::PeekValueTag()
{
    const quint8 tag = PeekByte();
    if (tag > kMaxValueTag)
        throw ObjectStreamError::InvalidPropertyValue();
    return static_cast<ValueTag>(tag);
}

// Consumes the byte only when it is zero, leaving any other byte for the caller to read.
bool ObjectStreamReader::EndOfList()
{
    if (PeekByte() != 0)
        return false;
    ReadByte();
    return true;
}

// For places where the list must end here; any other byte is an error.
void ObjectStreamReader::ReadListEnd()
{
    if (ReadByte() != 0)
        throw ObjectStreamError::InvalidPropertyValue();
}

// Only tags 2 to 4; each payload is sign-extended to qint64, e.g. an Int8 byte 0xFF reads as -1.
// Tag 19 is handled by ReadInt64.
qint64 ObjectStreamReader::ReadInteger()
{
    const quint8 tag = ReadByte();
    switch (static_cast<ValueTag>(tag)) {
    case ValueTag::Int8:
        return static_cast<qint8>(ReadByte());
    case ValueTag::Int16:
        return ReadLittleEndian<qint16>();
    case ValueTag::Int32:
        return ReadLittleEndian<qint32>();
    default:
        throw ObjectStreamError::InvalidPropertyValue();
    }
}

// Peeks first so that any other tag stays unread for ReadInteger to consume and check.
qint64 ObjectStreamReader::ReadInt64()
{
    if (PeekByte() != static_cast<quint8>(ValueTag::Int64))
        return ReadInteger();
    ReadByte();
    return ReadLittleEndian<qint64>();
}

// The tag is consumed and checked here; ReadValueOfTag then reads the payload for that tag.
QString ObjectStreamReader::ReadString()
{
    const ValueTag tag = ReadValueTag();
    if (!IsStringTag(tag))
        throw ObjectStreamError::InvalidPropertyValue();
    return ReadValueOfTag(tag).ToString();
}

// The four tags with no payload are accepted as well, and PropertyValue::ToIdent turns each into
// its text.
QString ObjectStreamReader::ReadIdent()
{
    const ValueTag tag = ReadValueTag();
    switch (tag) {
    case ValueTag::Ident:
    case ValueTag::False:
    case ValueTag::True:
    case ValueTag::Nil:
    case ValueTag::Null:
        return ReadValueOfTag(tag).ToIdent();
    default:
        throw ObjectStreamError::InvalidPropertyValue();
    }
}

bool ObjectStreamReader::ReadBoolean()
{
    const ValueTag tag = ReadValueTag();
    if (tag != ValueTag::False && tag != ValueTag::True)
        throw ObjectStreamError::InvalidPropertyValue();
    return tag == ValueTag::True;
}

// Only peeks, because ReadValue consumes the tag itself; integer tags are widened by ToExtended.
long double ObjectStreamReader::ReadFloat()
{
    const ValueTag tag = PeekValueTag();
    if (tag != ValueTag::Extended && !IsIntegerTag(tag))
        throw ObjectStreamError::InvalidPropertyValue();
    return ReadValue().ToExtended();
}

// The unsigned 4-byte length goes into qint64, so values up to 4294967295 stay positive for the
// availability check.
qint64 ObjectStreamReader::ReadBinaryLength()
{
    const qint64 length = ReadLittleEndian<quint32>();
    CheckAvailable(length);
    return length;
}

QByteArray ObjectStreamReader::ReadBinary()
{
    if (ReadValueTag() != ValueTag::Binary)
        throw ObjectStreamError::InvalidPropertyValue();
    return ReadBytes(ReadBinaryLength());
}

PropertyValue ObjectStreamReader::ReadValue()
{
    return ReadValueOfTag(ReadValueTag());
}

void ObjectStreamReader::SkipValue()
{
    ReadValue();
}

// Lists and collections recurse, each level holding a DepthGuard. Integers keep the tag they were
// read with through IntegerWithTag. The throw after the switch is reached only for a tag that
// matches no case.
PropertyValue ObjectStreamReader::ReadValueOfTag(ValueTag tag)
{
    switch (tag) {
    case ValueTag::Null:
        return PropertyValue();
    case ValueTag::List: {
        DepthGuard guard(depth_);
        std::vector<PropertyValue> items;
        while (!EndOfList())
            items.push_back(ReadValue());
        return PropertyValue::List(items);
    }
    case ValueTag::Int8: {
        const qint64 value = static_cast<qint8>(ReadByte());
        return PropertyValue::IntegerWithTag(value, tag);
    }
    case ValueTag::Int16:
        return PropertyValue::IntegerWithTag(ReadLittleEndian<qint16>(), tag);
    case ValueTag::Int32:
        return PropertyValue::IntegerWithTag(ReadLittleEndian<qint32>(), tag);
    case ValueTag::Int64:
        return PropertyValue::IntegerWithTag(ReadLittleEndian<qint64>(), tag);
    case ValueTag::Extended: {
        uchar raw[10];
        ReadRaw(reinterpret_cast<char*>(raw), 10);
        return PropertyValue::Extended(ExtendedFromBytes(raw));
    }
    case ValueTag::String:
    case ValueTag::Ident: {
        const QString text = ReadShortString();
        return tag == ValueTag::Ident ? PropertyValue::Ident(text) : PropertyValue::String(text);
    }
    case ValueTag::LString: {
        const qint64 length = ReadLittleEndian<quint32>();
        return PropertyValue::StringWithTag(FromWindows1250(ReadBytes(length)), tag);
    }
    case ValueTag::WString: {
        // The length counts UTF-16 units, so the byte count is twice it, e.g. 3 units take 6
        // bytes; ReadBytes checks that many bytes before the QString is sized.
        const qint64 units = ReadLittleEndian<quint32>();
        const QByteArray bytes = ReadBytes(units * 2);
        QString text(units, Qt::Uninitialized);
        for (qint64 i = 0; i < units; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
        return PropertyValue::WideString(text);
    }
    case ValueTag::Utf8String: {
        const qint64 length = ReadLittleEndian<quint32>();
        return PropertyValue::Utf8String(QString::fromUtf8(ReadBytes(length)));
    }
    case ValueTag::False:
        return PropertyValue::Boolean(false);
    case ValueTag::True:
        return PropertyValue::Boolean(true);
    case ValueTag::Binary:
        return PropertyValue::Binary(ReadBytes(ReadBinaryLength()));
    // Elements are short strings up to the first empty one, which ends the set.
    case ValueTag::Set: {
        QStringList elements;
        for (;;) {
            const QString element = ReadShortString();
            if (element.isEmpty())
                break;
            elements.append(element);
        }
        return PropertyValue::Set(elements);
    }
    case ValueTag::Nil:
        return PropertyValue::Nil();
    // Each item is an optional index of tag 2 to 4, then a List tag and properties closed by a
    // zero byte; another zero ends the items.
    case ValueTag::Collection: {
        DepthGuard guard(depth_);
        std::vector<CollectionItem> items;
        while (!EndOfList()) {
            CollectionItem item;
            const ValueTag next = PeekValueTag();
            if (next == ValueTag::Int8 || next == ValueTag::Int16 || next == ValueTag::Int32)
                item.Index = ReadInteger();
            if (ReadValueTag() != ValueTag::List)
                throw ObjectStreamError::InvalidPropertyValue();
            item.Properties = ReadProperties();
            items.push_back(std::move(item));
        }
        return PropertyValue::Collection(items);
    }
    case ValueTag::Single: {
        // The bits are copied with memcpy so that the IEEE layout is kept without aliasing casts.
        const quint32 bits = ReadLittleEndian<quint32>();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return PropertyValue::Single(value);
    }
    case ValueTag::Currency:
        return PropertyValue::Currency(ReadLittleEndian<qint64>());
    case ValueTag::Date: {
        const quint64 bits = ReadLittleEndian<quint64>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return PropertyValue::Date(value);
    }
    }
    throw ObjectStreamError::InvalidPropertyValue();
}

// A zero length byte where a name would start is taken as the end, so a property name is never
// empty.
std::vector<Property> ObjectStreamReader::ReadProperties()
{
    std::vector<Property> properties;
    while (!EndOfList()) {
        Property property;
        property.Name = ReadShortString();
        property.Value = ReadValue();
        properties.push_back(std::move(property));
    }
    return properties;
}

ObjectNode ObjectStreamReader::ReadObject()
{
    ReadSignature();
    return ReadObjectEntry();
}

// Layout: optional prefix, class name, object name, properties closed by zero, then child entries
// up to another zero. A child begins with a prefix byte or a nonzero class-name length, which lets
// EndOfList tell the two apart.
ObjectNode ObjectStreamReader::ReadObjectEntry()
{
    DepthGuard guard(depth_);
    ObjectNode node;
    const Prefix prefix = ReadPrefix();
    node.Flags = prefix.Flags;
    node.ChildPosition = prefix.ChildPosition;
    node.ClassName = ReadShortString();
    node.Name = ReadShortString();
    node.Properties = ReadProperties();
    while (!EndOfList())
        node.Children.push_back(ReadObjectEntry());
    return node;
}

} // namespace dotarix
