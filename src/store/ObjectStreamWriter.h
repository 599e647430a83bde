#pragma once

#include "store/ObjectNode.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace dotarix {

// Writes the binary object stream through an 8 KiB buffer; Flush() (also run by the
// destructor) hands what is buffered to the device. Integers take the smallest tag of
// 2, 3, 4 or 19 that holds them, strings tag 6 up to 255 bytes and 12 beyond. A string
// with characters that Windows-1250 cannot hold is written as UTF-8 (tag 20) rather than
// with question marks in their place.
class ObjectStreamWriter {
public:
    explicit ObjectStreamWriter(QIODevice* device);
    ~ObjectStreamWriter();
    ObjectStreamWriter(const ObjectStreamWriter&) = delete;
    ObjectStreamWriter& operator=(const ObjectStreamWriter&) = delete;

    static QByteArray ToBytes(const ObjectNode& root);

    void Flush();

    void WriteSignature();
    void WritePrefix(quint8 flags, qint64 childPosition = 0);
    // Names and set elements: at most 255 bytes in Windows-1250.
    void WriteShortString(const QString& text);
    void WriteValueTag(ValueTag tag);
    void WriteListEnd() { WriteByte(0); }

    void WriteInteger(qint64 value);
    void WriteString(const QString& text);
    void WriteWideString(const QString& text);
    void WriteUtf8String(const QString& text);
    void WriteIdent(const QString& identifier);
    void WriteBoolean(bool value);
    void WriteFloat(long double value);
    void WriteSingle(float value);
    void WriteCurrency(qint64 scaledBy10000);
    void WriteDate(double days);
    void WriteBinary(const QByteArray& bytes);
    // Tag 10 and a length, for writers that then stream the payload with WriteBytes.
    void WriteBinaryHeader(qint64 length);
    // Tag 10 and a payload of a length not known in advance: produce writes it with
    // WriteBytes, then the length is written in front of it. Needs a device that can seek
    // back; false (nothing written) on a sequential one.
    bool WriteBinaryOfUnknownLength(const std::function<void()>& produce);
    void WriteValue(const PropertyValue& value);
    void WriteProperty(const QString& name, const PropertyValue& value);

    // Signature and the root object with all its children.
    void WriteObject(const ObjectNode& root);
    void WriteObjectEntry(const ObjectNode& node);

    void WriteByte(quint8 byte);
    void WriteBytes(const char* data, qint64 count);
    void WriteBytes(const QByteArray& bytes) { WriteBytes(bytes.constData(), bytes.size()); }

    qint64 Position() const { return written_; }

private:
    void WriteLength(qint64 length);
    void WriteProperties(const std::vector<Property>& properties);

    QIODevice* device_;
    QByteArray buffer_;
    qint64 written_ = 0;
};

} // namespace dotarix
