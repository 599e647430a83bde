/*
 * Checks the fixed 536-byte header record: where each field sits, how texts are stored as a length
 * byte followed by Windows-1250 bytes, how overlong texts and oversized length bytes are cut to
 * their field, and that any input shorter than the record is refused.
 */
#include "StoreTestSupport.h"

#include "platform/Error.h"
#include "platform/Windows1250.h"
#include "store/DocumentHeader.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

DocumentHeader CzechHeader()
{
    DocumentHeader header;
    header.RequestName = QString::fromUtf8("Rekonstrukce školy v Třeboni – přístavba");
    header.SetLastChange(QDateTime(QDate(2005, 2, 28), QTime(6, 0)));
    header.State = DocumentState::FinallySaved;
    header.OPName = QStringLiteral("OPRLZ-GP");
    header.PaymentCount = 3;
    header.StaticDataUID = QStringLiteral("{0A1B2C3D-0000-1111-2222-333344445555}");
    header.WindowDefsUID = QStringLiteral("WD-2005-01");
    header.KeyName = QStringLiteral("Dotarix05");
    header.KindMarker = QStringLiteral("DummyPayment");
    return header;
}

// Decodes a length-prefixed text: the byte at the offset gives the count, and the characters
// follow it.
QString ShortAt(const QByteArray& record, int offset)
{
    return FromWindows1250(record.constData() + offset + 1, static_cast<quint8>(record.at(offset)));
}

} // namespace

TEST(DocumentHeader, FieldsSitAtTheirOffsets)
{
    const DocumentHeader header = CzechHeader();
    const QByteArray record = header.ToBytes();
    ASSERT_EQ(record.size(), 536);
    EXPECT_EQ(ShortAt(record, 0), header.RequestName);
    // "Rekonstrukce " is 13 characters, so š is the 14th text byte, right after the length byte.
    EXPECT_EQ(static_cast<quint8>(record.at(1 + 13)), 0x9A); // š in Windows-1250
    // The last change is stored as a little-endian double; its fraction 0.25 is the quarter day
    // that gives 06:00.
    EXPECT_DOUBLE_EQ(qFromLittleEndian<double>(record.constData() + 208), 38411.25);
    // FinallySaved is stored as the single byte 1.
    EXPECT_EQ(record.at(216), 1);
    // Field starts differ by capacity plus one length byte: 217 + 51 leaves room for 50
    // characters, 362 + 17 for 16, and 379 + 13 for 12.
    EXPECT_EQ(ShortAt(record, 217), QStringLiteral("OPRLZ-GP"));
    EXPECT_EQ(qFromLittleEndian<qint32>(record.constData() + 276), 3);
    EXPECT_EQ(ShortAt(record, 280), header.StaticDataUID);
    EXPECT_EQ(ShortAt(record, 321), QStringLiteral("WD-2005-01"));
    EXPECT_EQ(ShortAt(record, 362), QStringLiteral("Dotarix05"));
    EXPECT_EQ(ShortAt(record, 379), QStringLiteral("DummyPayment"));
    // Padding, bytes after the texts and the reserved tail are zeros.
    EXPECT_EQ(record.mid(1 + header.RequestName.size(), 208 - 1 - header.RequestName.size()),
        QByteArray(208 - 1 - header.RequestName.size(), '\0'));
    EXPECT_EQ(record.mid(392), QByteArray(144, '\0'));
    EXPECT_EQ(DocumentHeader::FromBytes(record), header);
}

TEST(DocumentHeader, OverlongTextsAreCutToTheirFields)
{
    DocumentHeader header;
    header.RequestName = QString(250, QChar(0x010D)); // č
    header.OPName = QString(60, QLatin1Char('O'));
    header.KindMarker = QStringLiteral("DummyPaymentAndMore");
    const QByteArray record = header.ToBytes();
    ASSERT_EQ(record.size(), 536);
    // 250 characters are cut to the 200 the field holds, the length byte says 200, and the padding
    // after the text stays zero.
    EXPECT_EQ(static_cast<quint8>(record.at(0)), 200);
    EXPECT_EQ(record.mid(201, 7), QByteArray(7, '\0'));
    const DocumentHeader back = DocumentHeader::FromBytes(record);
    EXPECT_EQ(back.RequestName, QString(200, QChar(0x010D)));
    EXPECT_EQ(back.OPName, QString(50, QLatin1Char('O')));
    EXPECT_EQ(back.KindMarker, QStringLiteral("DummyPayment"));
}

TEST(DocumentHeader, LengthBytesBeyondTheirFieldsStayInside)
{
    QByteArray record = CzechHeader().ToBytes();
    // Length bytes larger than their field are clamped. 255 yields the 50 characters of the
    // programme-code field, and 200 yields the 12 of the last text, which "DummyPayment" fills
    // exactly.
    record[217] = char(255); // programme code claims more than its 50 bytes
    record[379] = char(200);
    const DocumentHeader back = DocumentHeader::FromBytes(record);
    EXPECT_EQ(back.OPName.size(), 50);
    EXPECT_TRUE(back.OPName.startsWith(QStringLiteral("OPRLZ-GP")));
    EXPECT_EQ(back.KindMarker.size(), 12);
}

TEST(DocumentHeader, ShortInputIsRefusedInCzech)
{
    // 535 is one byte short of the record, while a zero-filled 536-byte input is accepted.
    for (const int size : { 0, 100, 535 }) {
        try {
            DocumentHeader::FromBytes(QByteArray(size, '\0'));
            ADD_FAILURE() << size;
        } catch (const Error& error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8("kratší než jeho hlavička"))) << size;
        }
    }
    EXPECT_NO_THROW(DocumentHeader::FromBytes(QByteArray(536, '\0')));
}
