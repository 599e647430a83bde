/*
 * Checks the document ciphers through their public calls. TEncryptDocument encrypts and decrypts
 * under a passphrase that is looked up by key name. TEncryptDocumentDotarixSorel switches to a
 * cipher-feedback mode for one exact key name. The file also covers the choice of export key from
 * a header name and the Base64 decoder that the ciphers share. Standard cipher values are taken
 * apart with AesCbcDecryptRaw and ExchangeKeyFromPassphrase to check their layout: a 16-byte
 * vector, then ciphertext blocks carrying the padding. Each test builds its own encryptor and
 * registers keys with AddKey before encrypting; a name that was never registered is encrypted
 * under the empty passphrase.
 */
#include "exchange/EncryptDocument.h"
#include "exchange/EncryptDocumentCipher.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

// A fixed name and passphrase pair that most tests register. ExchangeKeys expects this same pair
// as the fallback export key.
const QString kKey = QStringLiteral("Dotarix05");
const QString kPassphrase = QStringLiteral("Dotarix/KALU 1998");

// Uses Qt's own decoder rather than DecodeBase64, so the layout checks do not rest on the decoder
// under test. The default mode skips characters it does not know and never throws.
QByteArray Decoded(const QByteArray& base64)
{
    return QByteArray::fromBase64(base64);
}

// Plain bytes of a standard cipher value, padding left in place.
QByteArray RawPlain(const QByteArray& base64, const QString& passphrase)
{
    // Splits the decoded value at byte 16 into the CBC vector and the ciphertext. Decrypting them
    // raw keeps the padding bytes, so tests can compare them byte by byte.
    const QByteArray bytes = Decoded(base64);
    return AesCbcDecryptRaw(
        ExchangeKeyFromPassphrase(passphrase), bytes.left(16), QByteArrayView(bytes).sliced(16));
}

} // namespace

TEST(StandardCipher, LayoutOfVectorCipherAndPadding)
{
    struct Case {
        QString text;
        qsizetype base64Length;
    };
    // Worked lengths: the empty text gives 16 vector bytes plus one 16-byte padding block, which
    // is 32 bytes and 44 Base64 characters. A 16-byte text gives 16 + 32 = 48 bytes and 64
    // characters, and 15 bytes fit one block, giving 44. Both 17 and 19 bytes take two blocks,
    // giving 64.
    const Case cases[] = {
        { QString(), 44 }, // vector + one block of sixteen 0x10
        { QStringLiteral("0123456789abcdef"), 64 }, // an exact block gains a whole padding block
        { QStringLiteral("0123456789abcde"), 44 }, { QStringLiteral("0123456789abcdefg"), 64 },
        { QString::fromUtf8("Žluťoučký kůň"), 64 }, // 19 UTF-8 bytes
    };
    TEncryptDocument encryptor;
    encryptor.AddKey(kKey, kPassphrase);
    for (const Case& c : cases) {
        const QByteArray base64 = encryptor.Encrypt(kKey, c.text);
        EXPECT_EQ(base64.size(), c.base64Length) << c.text.toStdString();
        // The vector is the same fixed 16 bytes for every encryption. Equal texts under equal
        // passphrases therefore give equal cipher values, which the later tests compare directly.
        EXPECT_EQ(Decoded(base64).left(16), QByteArray("Bylo jich deset.")) << c.text.toStdString();

        const QByteArray plain = RawPlain(base64, kPassphrase);
        const QByteArray utf8 = c.text.toUtf8();
        // The padding is always 1 to 16 bytes, each holding its own count. A 16-byte text gets a
        // full block of sixteen 0x10 bytes, and a 19-byte text gets thirteen 0x0D bytes.
        const qsizetype padding = 16 - utf8.size() % 16;
        EXPECT_EQ(plain, utf8 + QByteArray(padding, char(padding))) << c.text.toStdString();
        EXPECT_EQ(encryptor.Decrypt(kKey, base64), c.text);
    }
}

TEST(StandardCipher, LastPlainByteDecidesWhatIsRemoved)
{
    // Dropping the padding block of a one-block text leaves a ciphertext whose last plain
    // byte is the text's own last byte; the lenient unpadding looks at nothing else.
    struct Case {
        QString text;
        QString expected;
    };
    // In the third case the last byte is 3, so exactly three bytes are cut: the 0x01 0x02 0x03
    // tail goes, although the first two bytes are not 3. Values of 0 or above 16 cut nothing,
    // while sixteen 0x10 bytes cut the whole block.
    const Case cases[] = {
        { QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("ABCDEFGHIJKLMNOP") }, // 0x50 > 16: all kept
        { QStringLiteral("ABCDEFGHIJKLMNO") + QChar(0),
            QStringLiteral("ABCDEFGHIJKLMNO") + QChar(0) }, // 0 removes nothing
        { QStringLiteral("ABCDEFGHIJKLM\x01\x02\x03"), QStringLiteral("ABCDEFGHIJKLM") },
        { QStringLiteral("ABCDEFGHIJKLMNO\x11"), QStringLiteral("ABCDEFGHIJKLMNO\x11") }, // 17 stays
        { QString(16, QChar(16)), QString() },
    };
    TEncryptDocument encryptor;
    encryptor.AddKey(kKey, kPassphrase);
    for (const Case& c : cases) {
        // Every text must fill exactly one block, so that the first 32 decoded bytes hold the
        // vector and all of the text.
        ASSERT_EQ(c.text.toUtf8().size(), 16);
        // Under CBC the first ciphertext block decrypts the same without the block after it.
        // Dropping the padding block therefore leaves the text's own last byte as the padding
        // count.
        const QByteArray withoutPaddingBlock = Decoded(encryptor.Encrypt(kKey, c.text)).left(32).toBase64();
        EXPECT_EQ(encryptor.Decrypt(kKey, withoutPaddingBlock), c.expected) << c.text.toStdString();
    }
}

TEST(StandardCipher, PassphraseLookup)
{
    TEncryptDocument registered;
    registered.AddKey(kKey, kPassphrase);
    registered.AddKey(QStringLiteral("Other"), QStringLiteral("x"));
    // Registering the same name again adds a list entry, but lookup uses the first registration.
    registered.AddKey(kKey, QStringLiteral("shadowed by the first entry"));
    // Each entry in ExchangeKeyList is written as name=passphrase, and the first registration
    // stays in front.
    EXPECT_EQ(registered.ExchangeKeyList().front(), QStringLiteral("Dotarix05=Dotarix/KALU 1998"));

    const QString text = QStringLiteral("<EXPIMP/>");
    const QByteArray cipher = registered.Encrypt(kKey, text);
    // Names match without regard to letter case. The byte-for-byte comparison works only because
    // the vector is fixed.
    EXPECT_EQ(registered.Encrypt(QStringLiteral("DOTARIX05"), text), cipher);
    EXPECT_EQ(registered.Decrypt(QStringLiteral("dotarix05"), cipher), text);

    // An unregistered name encrypts under the empty passphrase.
    TEncryptDocument empty;
    empty.AddKey(QStringLiteral("Nobody"), QString());
    // An unknown name behaves like a name registered with the empty passphrase.
    EXPECT_EQ(
        registered.Encrypt(QStringLiteral("Nobody"), text), empty.Encrypt(QStringLiteral("Nobody"), text));
    // The cipher under the empty passphrase must differ from the one under the real passphrase, so
    // the fallback really changes the key.
    EXPECT_NE(registered.Encrypt(QStringLiteral("Nobody"), text), cipher);
}

TEST(StandardCipher, WrongPassphraseYieldsOtherTextWithoutError)
{
    TEncryptDocument right;
    right.AddKey(kKey, kPassphrase);
    TEncryptDocument wrong;
    // A different registered passphrase for the same name.
    wrong.AddKey(kKey, QStringLiteral("Dotarix_OUT KpRtNsWq"));
    const QString text = QStringLiteral("<EXPIMP><INI_DTX><UID>1</UID></INI_DTX></EXPIMP>");
    QString read;
    // Decryption cannot tell a wrong key from a right one. Lenient unpadding accepts any last
    // byte, so the call returns other text instead of throwing.
    EXPECT_NO_THROW(read = wrong.Decrypt(kKey, right.Encrypt(kKey, text)));
    EXPECT_NE(read, text);
}

TEST(StandardCipher, BadCipherValuesAreRefused)
{
    // No key is registered, so kKey encrypts under the empty passphrase. Every refusal below comes
    // from the shape of the value, not from the key.
    TEncryptDocument encryptor;
    const QByteArray valid = encryptor.Encrypt(kKey, QStringLiteral("text"));
    struct Case {
        const char* what;
        QByteArray base64;
    };
    // Twelve Base64 characters decode to 9 bytes, fewer than the 16-byte vector. The third case
    // decodes to 24 bytes, and 8 left after the vector is not a whole block. Empty input and
    // blanks decode to zero bytes.
    const Case cases[] = {
        { "characters outside the alphabet", "QnlsbyBqaWNoIGRlc2V0Lg*=" + valid },
        { "shorter than the vector", QByteArray("Ynls").repeated(3) },
        { "vector plus half a block", QByteArray("Bylo jich deset.12345678").toBase64() },
        { "nothing", QByteArray() },
        { "only blanks", "  \r\n\t " },
    };
    for (const Case& c : cases)
        EXPECT_THROW(encryptor.Decrypt(kKey, c.base64), Error) << c.what;
}

TEST(StandardCipher, Base64Tolerance)
{
    TEncryptDocument encryptor;
    const QString text = QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy");
    const QByteArray base64 = encryptor.Encrypt(kKey, text);
    QByteArray wrapped;
    // Splits the value into lines of 76 characters, each ending in CRLF.
    for (qsizetype i = 0; i < base64.size(); i += 76)
        wrapped += base64.mid(i, 76) + "\r\n";
    // Line breaks as other writers put them, and a stray tail after the last group.
    EXPECT_EQ(encryptor.Decrypt(kKey, wrapped), text);
    // "QQ" is an incomplete group, which DecodeBase64 ignores (see the "QUJDQQ" case in
    // DecodingRules), so the decoded bytes are unchanged.
    EXPECT_EQ(encryptor.Decrypt(kKey, base64 + "QQ"), text);
    EXPECT_EQ(encryptor.Decrypt(kKey, "\n  " + base64 + "  \n"), text);
}

TEST(MonitoringCipher, CipherFeedbackUnderExactKeyNameOnly)
{
    TEncryptDocumentDotarixSorel encryptor;
    const QString text = QString::fromUtf8("Monitorovací zpráva č. 1");
    const qsizetype utf8Length = text.toUtf8().size();

    // Only the exact spelling "Dotarix" selects the monitoring cipher, and it needs no AddKey.
    const QByteArray monitoring = encryptor.Encrypt(QStringLiteral("Dotarix"), text);
    // The monitoring cipher writes no vector and no padding, so the decoded length equals the
    // UTF-8 length.
    EXPECT_EQ(Decoded(monitoring).size(), utf8Length); // no vector, no padding
    EXPECT_EQ(encryptor.Decrypt(QStringLiteral("Dotarix"), monitoring), text);

    for (const char* other : { "dotarix", "DOTARIX", "Dotarix05" }) {
        const QByteArray standard = encryptor.Encrypt(QString::fromLatin1(other), text);
        // The text is 27 UTF-8 bytes: 27 / 16 = 1, plus 1 gives 2 blocks of 32 bytes, and the
        // 16-byte vector brings the total to 48.
        EXPECT_EQ(Decoded(standard).size(), 16 + (utf8Length / 16 + 1) * 16) << other;
        EXPECT_EQ(encryptor.Decrypt(QString::fromLatin1(other), standard), text) << other;
    }

    // The base class knows no monitoring cipher.
    TEncryptDocument plain;
    // In the base class "Dotarix" is an ordinary unregistered name, encrypted with the standard
    // cipher.
    EXPECT_NE(plain.Encrypt(QStringLiteral("Dotarix"), text), monitoring);
}

TEST(MonitoringCipher, EmptyText)
{
    TEncryptDocumentDotarixSorel encryptor;
    // Unlike the standard cipher, whose value always holds at least a vector and one block, the
    // monitoring cipher maps empty text to an empty value and back.
    EXPECT_EQ(encryptor.Encrypt(QStringLiteral("Dotarix"), QString()), QByteArray());
    EXPECT_EQ(encryptor.Decrypt(QStringLiteral("Dotarix"), QByteArray()), QString());
}

TEST(ExchangeKeys, HeaderKeyNameChoosesExportKey)
{
    struct Case {
        const char* header;
        const char* key;
        const char* passphrase;
    };
    // Only the export name is matched without regard to case, and then only when spelled exactly.
    // A trailing blank, an empty header or a bare "Dotarix" all fall back to Dotarix05.
    const Case cases[] = {
        { "DotarixOUT", "DotarixOUT", "Dotarix_OUT KpRtNsWq" },
        { "dotarixout", "DotarixOUT", "Dotarix_OUT KpRtNsWq" },
        { "DOTARIXOUT", "DotarixOUT", "Dotarix_OUT KpRtNsWq" },
        { "Dotarix05", "Dotarix05", "Dotarix/KALU 1998" },
        { "", "Dotarix05", "Dotarix/KALU 1998" },
        { "DotarixOUT ", "Dotarix05", "Dotarix/KALU 1998" },
        { "Dotarix", "Dotarix05", "Dotarix/KALU 1998" },
    };
    for (const Case& c : cases) {
        const ExchangeKey key = ExchangeKeyForHeader(QString::fromLatin1(c.header));
        EXPECT_EQ(key.Name, QLatin1String(c.key)) << c.header;
        EXPECT_EQ(key.Passphrase, QLatin1String(c.passphrase)) << c.header;
    }
}

TEST(ExchangeKeys, ExportEnvelopeReadsBackUnderItsKey)
{
    const QString text = QString::fromUtf8("<EXPIMP VERSION=\"1.4\">Žádost</EXPIMP>");
    for (const char* header : { "dotarixOUT", "Dotarix05", "" }) {
        const ExchangeKey key = ExchangeKeyForHeader(QString::fromLatin1(header));
        TEncryptDocument reader;
        reader.AddKey(key.Name, key.Passphrase);
        // The envelope names the chosen key in its canonical spelling: the header "dotarixOUT"
        // yields KeyName DotarixOUT.
        const QByteArray envelope = EncryptExportDocument(QString::fromLatin1(header), text);
        EXPECT_TRUE(envelope.contains("<KeyName>" + key.Name.toLatin1() + "</KeyName>")) << header;
        // The reader knows only the chosen key, so a successful read proves the envelope used that
        // key.
        EXPECT_EQ(reader.DecryptEnvelope(envelope), text) << header;
    }
}

TEST(CipherBase64, DecodingRules)
{
    struct Case {
        const char* input;
        const char* expected; // nullptr: refused
    };
    // Blanks and line breaks are skipped, and a trailing incomplete group is dropped. Padding may
    // appear only at the end and at most twice. Any byte outside the alphabet is refused,
    // including '-' and non-ASCII UTF-8 bytes.
    const Case cases[] = {
        { "QUJD", "ABC" },
        { "QUI=", "AB" },
        { "QQ==", "A" },
        { "QUJDQQ", "ABC" }, // incomplete last group ignored
        { "QU JD\r\nQQ==", "ABCA" },
        { "", "" },
        { "QQ==QUJD", nullptr }, // padding inside
        { "Q===", nullptr },
        { "QQ=A", nullptr },
        { "QU-D", nullptr },
        { "QUJ\xC3\xA9", nullptr },
    };
    for (const Case& c : cases) {
        if (c.expected) {
            EXPECT_EQ(DecodeBase64(c.input), QByteArray(c.expected)) << c.input;
        } else {
            EXPECT_THROW(DecodeBase64(c.input), Error) << c.input;
        }
    }
}

TEST(Ciphers, SurrogatePairAcrossSliceBoundaries)
{
    // Large texts are converted in slices; a character outside the basic plane must
    // survive wherever the slice boundaries fall.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    TEncryptDocumentDotarixSorel encryptor;
    // The four-byte character starts at index 16383, 16384 or 32767. Its two UTF-16 halves
    // therefore straddle or directly follow positions that are multiples of 16384.
    for (const qsizetype before : { 16383, 16384, 32767 }) {
        const QString text = QString(before, QLatin1Char('a')) + face + QString::fromUtf8("ž");
        // Each length is run through both the standard cipher and the monitoring cipher.
        for (const char* key : { "Dotarix05", "Dotarix" }) {
            const QString keyName = QString::fromLatin1(key);
            EXPECT_EQ(encryptor.Decrypt(keyName, encryptor.Encrypt(keyName, text)), text) << before << key;
        }
    }
}
