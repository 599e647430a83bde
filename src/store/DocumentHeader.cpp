/*
 * Converts the document header between its fields and a fixed byte record, and moves that record
 * through a device. ToBytes starts from a zero-filled record and places each field at a fixed
 * offset, so any byte not covered by a field stays zero. FromBytes reads the same offsets back.
 * Read and Write only add the device step around them. Numbers are stored little-endian on any
 * host, and the date keeps its exact double bits.
 */
#include "store/DocumentHeader.h"

#include "platform/DelphiDateTime.h"
#include "platform/Error.h"
#include "platform/Windows1250.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace dotarix {

namespace {

// Offsets into the record. A short string takes one length byte plus its maximum length, so each
// field ends at or before the next offset: the request name fills 0 to 200 and stops before 208.
// Any change to a length or an offset has to keep that true.
constexpr int kRequestNameAt = 0;
constexpr int kLastChangeAt = 208;
constexpr int kStateAt = 216;
constexpr int kOPNameAt = 217;
constexpr int kPaymentCountAt = 276;
constexpr int kStaticDataUIDAt = 280;
constexpr int kWindowDefsUIDAt = 321;
constexpr int kKeyNameAt = 362;
constexpr int kKindMarkerAt = 379;

// Writes a length byte, then the Windows-1250 bytes cut to maxLength. Bytes after the text are not
// touched, so they stay zero in a fresh record. For example, "Žádost" puts 6 in the length byte,
// followed by six single-byte codes. Every maxLength used here is at most 200, so the count always
// fits in the length byte.
void PutShortString(QByteArray& record, int offset, int maxLength, const QString& text)
{
    const QByteArray bytes = ToWindows1250(text).left(maxLength);
    record[offset] = static_cast<char>(bytes.size());
    std::memcpy(record.data() + offset + 1, bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString GetShortString(const QByteArray& record, int offset, int maxLength)
{
    // A length beyond the field would reach into the next one; the field is all there is.
    const int length = std::min<int>(static_cast<quint8>(record.at(offset)), maxLength);
    // For example, a length byte of 255 in the 200-byte request name field reads only 200
    // characters.
    return FromWindows1250(record.constData() + offset + 1, length);
}

} // namespace

QDateTime DocumentHeader::LastChangeDateTime() const
{
    return FromDateTimeNumber(LastChange);
}

void DocumentHeader::SetLastChange(const QDateTime& when)
{
    LastChange = ToDateTimeNumber(when);
}

QByteArray DocumentHeader::ToBytes() const
{
    QByteArray record(kSize, '\0');
    PutShortString(record, kRequestNameAt, kRequestNameLength, RequestName);
    quint64 bits;
    // The double's bit pattern is copied into an integer so it can be stored little-endian. The
    // copy is exact, including NaN payloads.
    std::memcpy(&bits, &LastChange, sizeof bits);
    qToLittleEndian(bits, record.data() + kLastChangeAt);
    record[kStateAt] = static_cast<char>(State);
    PutShortString(record, kOPNameAt, kOPNameLength, OPName);
    qToLittleEndian(PaymentCount, record.data() + kPaymentCountAt);
    PutShortString(record, kStaticDataUIDAt, kIdentifierLength, StaticDataUID);
    PutShortString(record, kWindowDefsUIDAt, kIdentifierLength, WindowDefsUID);
    PutShortString(record, kKeyNameAt, kKeyNameLength, KeyName);
    PutShortString(record, kKindMarkerAt, kKindMarkerLength, KindMarker);
    return record;
}

DocumentHeader DocumentHeader::FromBytes(const QByteArray& bytes)
{
    // Only input that is too short is rejected. Longer input is accepted, and bytes after the
    // first 536 are ignored.
    if (bytes.size() < kSize)
        throw Error(QStringLiteral("Soubor není platným dokumentem žádosti: je kratší než jeho hlavička "
                                   "(%1 bajtů místo nejméně %2).")
                        .arg(bytes.size())
                        .arg(kSize));
    DocumentHeader header;
    header.RequestName = GetShortString(bytes, kRequestNameAt, kRequestNameLength);
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + kLastChangeAt);
    std::memcpy(&header.LastChange, &bits, sizeof bits);
    header.State = static_cast<DocumentState>(static_cast<quint8>(bytes.at(kStateAt)));
    header.OPName = GetShortString(bytes, kOPNameAt, kOPNameLength);
    header.PaymentCount = qFromLittleEndian<qint32>(bytes.constData() + kPaymentCountAt);
    header.StaticDataUID = GetShortString(bytes, kStaticDataUIDAt, kIdentifierLength);
    header.WindowDefsUID = GetShortString(bytes, kWindowDefsUIDAt, kIdentifierLength);
    header.KeyName = GetShortString(bytes, kKeyNameAt, kKeyNameLength);
    header.KindMarker = GetShortString(bytes, kKindMarkerAt, kKindMarkerLength);
    return header;
}

DocumentHeader DocumentHeader::Read(QIODevice* device)
{
    // If the device yields fewer than 536 bytes, for example at end of file, FromBytes throws. The
    // device position has still moved past whatever was read.
    return FromBytes(device->read(kSize));
}

void DocumentHeader::Write(QIODevice* device) const
{
    const QByteArray record = ToBytes();
    // A short write, or a failed one that returns -1, raises Error instead of returning normally.
    if (device->write(record) != record.size())
        throw Error(QStringLiteral("Stream write error"));
}

} // namespace dotarix
