#pragma once

#include "store/ObjectNode.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>

#include <optional>

class QIODevice;

namespace dotarix {

// Reads the binary object stream: low-level primitives for readers that consume the stream
// as they go (the containers), and ReadObject() for a whole tree (window definitions).
//
// Reading from a device goes through an 8 KiB read-ahead buffer; Finish() (also run by the
// destructor) gives back what was read ahead, so the device stands right after the last byte
// consumed and a second object stream can follow in the same file.
//
// Every declared length is checked against the bytes really there before anything is
// allocated for it. Failures throw ObjectStreamError.
class ObjectStreamReader {
public:
    explicit ObjectStreamReader(QIODevice* device);
    explicit ObjectStreamReader(const QByteArray& data);
    ~ObjectStreamReader();
    ObjectStreamReader(const ObjectStreamReader&) = delete;
    ObjectStreamReader& operator=(const ObjectStreamReader&) = delete;

    static ObjectNode ReadObject(const QByteArray& data);

    void Finish();
    // Bytes consumed since the reader was created.
    qint64 Position() const { return consumed_; }

    // "TPF0"; anything else is "Invalid stream format".
    void ReadSignature();
    // The optional prefix byte of an object entry: its flags (0 when absent) and the
    // child position that follows when flag 2 is set.
    struct Prefix {
        quint8 Flags = 0;
        qint64 ChildPosition = 0;
    };
    Prefix ReadPrefix();
    QString ReadShortString();
    ValueTag ReadValueTag();
    ValueTag PeekValueTag();
    // True (and the zero byte consumed) at the end of a property, child, list or collection list.
    bool EndOfList();
    void ReadListEnd();

    qint64 ReadInteger(); // tags 2, 3, 4
    qint64 ReadInt64(); // tags 2, 3, 4, 19
    QString ReadString(); // tags 6, 12, 18, 20
    QString ReadIdent(); // tag 7, and False, True, nil, Null by their names
    bool ReadBoolean(); // tags 8, 9
    long double ReadFloat(); // tag 5, and integers
    QByteArray ReadBinary(); // tag 10
    // After a tag 10 already read: the 4-byte length, checked against the bytes available.
    qint64 ReadBinaryLength();
    PropertyValue ReadValue(); // any tag
    void SkipValue();

    // The whole stream: signature and root object with all its children.
    ObjectNode ReadObject();
    // One object entry (prefix, names, properties, children), without the signature.
    ObjectNode ReadObjectEntry();
    // Properties up to and including their closing zero byte.
    std::vector<Property> ReadProperties();

    quint8 ReadByte();
    QByteArray ReadBytes(qint64 count);
    // The next count bytes where they already are in memory (a byte array or a QBuffer),
    // consumed; valid as long as that memory is. Empty for any other device, nothing consumed.
    std::optional<QByteArrayView> ReadBytesInPlace(qint64 count);
    // Bytes that certainly remain, or -1 when the source cannot tell (a sequential device).
    qint64 BytesAvailable() const;

private:
    PropertyValue ReadValueOfTag(ValueTag tag);
    void ReadRaw(char* target, qint64 count);
    template <typename T> T ReadLittleEndian()
    {
        uchar raw[sizeof(T)];
        ReadRaw(reinterpret_cast<char*>(raw), sizeof(T));
        return qFromLittleEndian<T>(raw);
    }
    bool FillBuffer();
    void CheckAvailable(qint64 count) const;
    quint8 PeekByte();

    QIODevice* device_ = nullptr;
    QByteArray buffer_;
    qint64 bufferPos_ = 0;
    qint64 consumed_ = 0;
    int depth_ = 0;
};

} // namespace dotarix
