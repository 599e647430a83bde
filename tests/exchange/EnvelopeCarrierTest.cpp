/*
 * Checks how carrier documents are read when they arrive either as plain XML or as an encrypted
 * envelope. CarrierText turns raw bytes into text and decrypts when it recognises an envelope.
 * HasCarrierStructure then decides whether that text is a carrier, and ReadCarrierValues or
 * CarrierElementValue take single element values from it. Unreadable input mostly yields text that
 * fails the structure check. A recognised but damaged envelope throws Error instead.
 */
#include "exchange/EnvelopeCarrier.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

// The sample carries an &amp; entity, an empty TITLE_AFTER and a lowercase name tag. These
// exercise entity decoding, empty values and tag matching without regard to case.
const QString kCarrier = QString::fromUtf8(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<EXPIMP VERSION=\"1.4\"><INI_DTX>\n"
    "<UID>{0D1C5E7A-1111-2222-3333-444455556666}</UID><HASH>kx4uzB</HASH>\n"
    "<NAME_CZ>Oprava mostu &amp; lávky</NAME_CZ><ID_MEASURE>312</ID_MEASURE><ID_PRIORITY>31</ID_PRIORITY>\n"
    "<MEASURE_NO>3.1.2</MEASURE_NO><MEASURE_NAME>Obnova</MEASURE_NAME><APPLICANT>Obec Lhota</APPLICANT>\n"
    "<name>Jan</name><SURNAME>Novák</SURNAME><TITLE>Ing.</TITLE><TITLE_AFTER></TITLE_AFTER>\n"
    "</INI_DTX></EXPIMP>");

// Registers only the given passphrase under the name. A wrong pair yields an envelope that
// decrypts to other text without error.
QByteArray Envelope(const QString& keyName, const QString& passphrase, const QString& text)
{
    TEncryptDocumentDotarixSorel encryptor;
    encryptor.AddKey(keyName, passphrase);
    return encryptor.EncryptToEnvelope(keyName, text);
}

} // namespace

TEST(Carrier, PlainAndEncryptedCarriersGiveTheSameValues)
{
    const QByteArray plain = kCarrier.toUtf8();
    const QByteArray encrypted
        = Envelope(QStringLiteral("Dotarix05"), QStringLiteral("Dotarix/KALU 1998"), kCarrier);
    // Plain and encrypted bytes go through the same calls and must give identical values.
    for (const QByteArray& bytes : { plain, encrypted }) {
        const QString text = CarrierText(bytes);
        ASSERT_TRUE(HasCarrierStructure(text));
        const CarrierValues values = ReadCarrierValues(text);
        EXPECT_EQ(values.UID, QStringLiteral("{0D1C5E7A-1111-2222-3333-444455556666}"));
        EXPECT_EQ(values.HASH, QStringLiteral("kx4uzB"));
        EXPECT_EQ(values.NAME_CZ, QString::fromUtf8("Oprava mostu & lávky"));
        EXPECT_EQ(values.ID_MEASURE, QStringLiteral("312"));
        EXPECT_EQ(values.NAME, QStringLiteral("Jan")); // tags in any letter case
        EXPECT_EQ(values.SURNAME, QString::fromUtf8("Novák"));
        EXPECT_EQ(values.TITLE_AFTER, QString());
        EXPECT_EQ(values.APPLICANT, QStringLiteral("Obec Lhota"));
    }
}

TEST(Carrier, UnreadableCarriersGiveNoText)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // A wrong passphrase decrypts to unreadable text. A key name appearing in plain or broken XML
    // does not make it an envelope. An envelope that carries a DTD is not accepted as one.
    const Case cases[] = {
        { "wrong passphrase",
            Envelope(QStringLiteral("Dotarix05"), QStringLiteral("Dotarix_OUT KpRtNsWq"), kCarrier) },
        { "plain XML mentioning the key", (kCarrier + QStringLiteral("<!-- Dotarix05 -->")).toUtf8() },
        { "broken XML mentioning the key", "<EncryptedData>Dotarix05" },
        { "DTD in an envelope",
            "<!DOCTYPE EncryptedData [<!ENTITY a "
            "\"b\">]><EncryptedData><KeyName>Dotarix05</KeyName></EncryptedData>" },
    };
    for (const Case& c : cases)
        EXPECT_FALSE(HasCarrierStructure(CarrierText(c.bytes))) << c.what;

    // A recognised envelope that is damaged is an error, not an empty carrier.
    EXPECT_THROW(
        CarrierText("<EncryptedData><KeyInfo><KeyName>Dotarix05</KeyName></KeyInfo></EncryptedData>"), Error);
}

TEST(Carrier, ElementValues)
{
    struct Case {
        const char* text;
        const char* element;
        const char* value;
    };
    // "&amp;lt;" becomes "&lt;", which shows the ampersand is decoded after the other entities and
    // not decoded twice. Only the first element counts. An unmatched or reversed tag pair gives
    // empty text. NAME does not match the longer tag NAME_CZ.
    const Case cases[] = {
        { "<A>x &amp;lt; y</A>", "A", "x &lt; y" }, // the ampersand entity is resolved last
        { "<A>&lt;&gt;&quot;&apos;&amp;</A>", "A", "<>\"'&" },
        { "<a>lower</A>", "A", "lower" },
        { "<A>first</A><A>second</A>", "A", "first" },
        { "<A>open only", "A", "" },
        { "</A>closing first<A>", "A", "" },
        { "<NAME_CZ>x</NAME_CZ>", "NAME", "" },
        { "<B>ß</B><A>after</A>", "A", "after" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CarrierElementValue(QString::fromUtf8(c.text), QLatin1String(c.element)),
            QString::fromUtf8(c.value))
            << c.text;
    }
}
