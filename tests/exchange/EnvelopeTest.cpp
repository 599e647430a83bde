/*
 * Checks the XML encryption envelope around a cipher value. EncryptToEnvelope writes an
 * EncryptedData document holding the method, the key name and a Base64 value in the xmlenc and
 * xmldsig namespaces. DecryptEnvelope reads such a document from bytes or from a QIODevice, finds
 * the key by KeyName and decrypts. Reading accepts other writers' variants but throws Error on
 * malformed, truncated, oversized, too deeply nested or DTD-bearing input. The helpers build
 * envelopes part by part, so each case can leave out or change a single part.
 */
#include "exchange/Envelope.h"
#include "exchange/EncryptDocument.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

const QString kKey = QStringLiteral("Dotarix05");

// The standard cipher with kKey registered. Most refusal tests start from this valid envelope.
QByteArray SampleEnvelope(const QString& text = QStringLiteral("<EXPIMP/>"))
{
    TEncryptDocument encryptor;
    encryptor.AddKey(kKey, QStringLiteral("Dotarix/KALU 1998"));
    return encryptor.EncryptToEnvelope(kKey, text);
}

// Returns the message of a thrown Error, or a marker text when nothing was thrown. Exceptions of
// other types are not caught, so they fail the test.
QString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.Message();
    }
    return QStringLiteral("<no error>");
}

// Assembles a root with the default xmlenc namespace. Passing an empty part leaves that element
// out.
QByteArray Envelope(const QByteArray& method, const QByteArray& keyInfo, const QByteArray& cipherData)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<EncryptedData xmlns=\"http://www.w3.org/2001/04/xmlenc#\">"
        + method + keyInfo + cipherData + "</EncryptedData>";
}

const QByteArray kMethod = "<EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes256-cbc\"/>";
// KeyInfo declares the xmldsig namespace, as the writer does.
const QByteArray kKeyInfo
    = "<KeyInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><KeyName>Dotarix05</KeyName></KeyInfo>";

QByteArray CipherData(const QByteArray& value)
{
    return "<CipherData><CipherValue>" + value + "</CipherValue></CipherData>";
}

} // namespace

TEST(Envelope, ElementsNamespacesAndOrder)
{
    const QByteArray xml = SampleEnvelope();
    ASSERT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    struct Seen {
        QString name;
        QString namespaceUri;
    };
    QList<Seen> elements;
    QString algorithm;
    QString keyName;
    QString cipherValue;
    // Records every start element with its namespace in document order and takes the algorithm,
    // key name and cipher value along the way.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        elements.append({ reader.name().toString(), reader.namespaceUri().toString() });
        if (reader.name() == u"EncryptionMethod")
            algorithm = reader.attributes().value(QStringLiteral("Algorithm")).toString();
        else if (reader.name() == u"KeyName")
            keyName = reader.readElementText();
        else if (reader.name() == u"CipherValue")
            cipherValue = reader.readElementText();
    }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();

    const QString enc = QStringLiteral("http://www.w3.org/2001/04/xmlenc#");
    const QString sig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
    const QList<QPair<QString, QString>> expected = {
        { QStringLiteral("EncryptedData"), enc },
        { QStringLiteral("EncryptionMethod"), enc },
        { QStringLiteral("KeyInfo"), sig },
        { QStringLiteral("KeyName"), sig },
        { QStringLiteral("CipherData"), enc },
        { QStringLiteral("CipherValue"), enc },
    };
    // Exactly six elements are expected, so the writer may add nothing else.
    ASSERT_EQ(elements.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(elements[i].name, expected[i].first);
        EXPECT_EQ(elements[i].namespaceUri, expected[i].second) << expected[i].first.toStdString();
    }
    EXPECT_EQ(algorithm, enc + QStringLiteral("aes256-cbc"));
    EXPECT_EQ(keyName, kKey);
    // The cipher value is bare Base64: no blanks or line breaks inside.
    EXPECT_EQ(cipherValue.toLatin1(), QByteArray::fromBase64(cipherValue.toLatin1()).toBase64());
}

TEST(Envelope, RoundTripBothClasses)
{
    const QString text = QString::fromUtf8("<EXPIMP><NAME_CZ>Oprava mostu &amp; cesty</NAME_CZ></EXPIMP>");
    TEncryptDocument standard;
    EXPECT_EQ(standard.DecryptEnvelope(standard.EncryptToEnvelope(kKey, text)), text);

    TEncryptDocumentDotarixSorel monitoring;
    const QByteArray envelope = monitoring.EncryptToEnvelope(QStringLiteral("Dotarix"), text);
    EXPECT_EQ(monitoring.DecryptEnvelope(envelope), text);

    // The device overload must give the same text as the byte overload.
    QBuffer device;
    device.setData(envelope);
    device.open(QIODevice::ReadOnly);
    EXPECT_EQ(monitoring.DecryptEnvelope(device), text);
}

TEST(Envelope, EveryKeyReadsBackTextsAroundTheBlockSize)
{
    TEncryptDocumentDotarixSorel cipher;
    cipher.AddKey(QStringLiteral("Dotarix05"), QStringLiteral("Dotarix/KALU 1998"));
    cipher.AddKey(QStringLiteral("DotarixOUT"), QStringLiteral("Dotarix_OUT KpRtNsWq"));
    for (const char* key : { "Dotarix", "Dotarix05", "DotarixOUT" }) {
        // The lengths sit just below, at and just above the 16-byte block size. Length 0 under
        // "Dotarix" gives an empty cipher value that still has to read back.
        for (const int length : { 0, 1, 15, 16, 17 }) {
            SCOPED_TRACE(std::string(key) + " length " + std::to_string(length));
            const QString text(length, u'x');
            const QByteArray envelope = cipher.EncryptToEnvelope(QLatin1String(key), text);
            EXPECT_EQ(cipher.DecryptEnvelope(envelope), text);
            QBuffer device;
            device.setData(envelope);
            device.open(QIODevice::ReadOnly);
            EXPECT_EQ(cipher.DecryptEnvelope(device), text);
        }
    }
    // Under the standard cipher an empty value can never be a whole encryption.
    EXPECT_THROW(
        TEncryptDocument().DecryptEnvelope(WriteEnvelope(QStringLiteral("Dotarix05"), QByteArray())), Error);
}

TEST(Envelope, ReadsWhatOtherWritersProduce)
{
    TEncryptDocument encryptor;
    const QString text = QStringLiteral("<EXPIMP/>");
    const QByteArray value = encryptor.Encrypt(kKey, text);
    QByteArray wrapped;
    // Breaks the value every 16 characters with a newline and indentation, the way some other
    // writers lay it out.
    for (qsizetype i = 0; i < value.size(); i += 16)
        wrapped += "\n    " + value.mid(i, 16);

    // The first case uses prefixes in place of default namespaces, so names are matched by local
    // name and namespace rather than by literal tag.
    const QByteArray cases[] = {
        // Prefixed names.
        "<xenc:EncryptedData xmlns:xenc=\"http://www.w3.org/2001/04/xmlenc#\" "
        "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">"
        "<xenc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes256-cbc\"/>"
        "<ds:KeyInfo><ds:KeyName>Dotarix05</ds:KeyName></ds:KeyInfo>"
        "<xenc:CipherData><xenc:CipherValue>"
            + value + "</xenc:CipherValue></xenc:CipherData></xenc:EncryptedData>",
        // Wrapped Base64, comments, no method (the algorithm is then not checked).
        Envelope("<!-- written elsewhere -->", kKeyInfo, CipherData(wrapped + "\n")),
        // Unknown siblings are passed over.
        Envelope(kMethod + "<Other><KeyName>x</KeyName></Other>", kKeyInfo, "<Extra/>" + CipherData(value)),
    };
    for (const QByteArray& xml : cases)
        EXPECT_EQ(encryptor.DecryptEnvelope(xml), text) << xml.constData();
}

TEST(Envelope, BadEnvelopesAreRefusedWithTheirMessage)
{
    const QByteArray value = TEncryptDocument().Encrypt(kKey, QStringLiteral("x"));
    const QString unsupported = QStringLiteral("Unsupported encrypt method.");
    const QString uncomplete = QStringLiteral("Uncomplete data.");
    struct Case {
        const char* what;
        QByteArray xml;
        QString message; // empty: any clear message
    };
    // The method is checked before completeness. An envelope with a wrong algorithm and no other
    // parts therefore reports the method error. A missing Algorithm attribute counts as
    // unsupported, although a missing EncryptionMethod element is accepted. CipherValue must be a
    // direct child of CipherData.
    const Case cases[] = {
        { "other algorithm",
            Envelope("<EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>",
                kKeyInfo, CipherData(value)),
            unsupported },
        { "algorithm missing", Envelope("<EncryptionMethod/>", kKeyInfo, CipherData(value)), unsupported },
        { "method checked before completeness", Envelope("<EncryptionMethod Algorithm=\"x\"/>", "", ""),
            unsupported },
        { "no key info", Envelope(kMethod, "", CipherData(value)), uncomplete },
        { "empty key name", Envelope(kMethod, "<KeyInfo><KeyName></KeyName></KeyInfo>", CipherData(value)),
            uncomplete },
        { "no cipher data", Envelope(kMethod, kKeyInfo, ""), uncomplete },
        { "empty cipher value", Envelope(kMethod, kKeyInfo, CipherData("")), uncomplete },
        { "cipher value one level too deep",
            Envelope(kMethod, kKeyInfo,
                "<CipherData><x><CipherValue>" + value + "</CipherValue></x></CipherData>"),
            uncomplete },
        { "garbage in Base64", Envelope(kMethod, kKeyInfo, CipherData("Ynlsby$qaWNoIGRlc2V0Lg==" + value)),
            {} },
        { "Base64 too short", Envelope(kMethod, kKeyInfo, CipherData("QUJD")), {} },
        { "not XML", "Dotarix05 this is not XML", {} },
        { "empty input", "", {} },
        { "two roots", Envelope(kMethod, kKeyInfo, CipherData(value)) + "<EncryptedData/>", {} },
        { "undeclared entity",
            Envelope(kMethod, "<KeyInfo><KeyName>&x;</KeyName></KeyInfo>", CipherData(value)), {} },
    };
    TEncryptDocument encryptor;
    for (const Case& c : cases) {
        // Cases with an empty expected message only need some non-empty message.
        const QString message = MessageOf([&] { encryptor.DecryptEnvelope(c.xml); });
        if (c.message.isEmpty()) {
            EXPECT_NE(message, QStringLiteral("<no error>")) << c.what;
            EXPECT_FALSE(message.isEmpty()) << c.what;
        } else {
            EXPECT_EQ(message, c.message) << c.what;
        }
    }
}

TEST(Envelope, EveryTruncationIsRefused)
{
    const QByteArray xml = SampleEnvelope();
    TEncryptDocument encryptor;
    // Every length from 0 up to the start of the closing root tag is tried, so each one cuts the
    // document before it is complete.
    const qsizetype end = xml.lastIndexOf("</EncryptedData>");
    for (qsizetype length = 0; length < end; ++length)
        EXPECT_THROW(encryptor.DecryptEnvelope(xml.left(length)), Error) << length;
}

TEST(Envelope, RandomBytesNeverCrash)
{
    // The fixed seed makes every run draw the same bytes.
    QRandomGenerator random(20061);
    TEncryptDocumentDotarixSorel encryptor;
    const QByteArray sample = SampleEnvelope();
    // Even rounds use 1 to 399 random bytes. Odd rounds overwrite 1 to 7 positions of a valid
    // envelope. Only Error may escape.
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        if (round % 2 == 0) {
            bytes.resize(random.bounded(1, 400));
            for (char& b : bytes)
                b = char(random.bounded(256));
        } else {
            bytes = sample;
            for (int flips = random.bounded(1, 8); flips > 0; --flips)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        }
        try {
            encryptor.DecryptEnvelope(bytes);
        } catch (const Error&) {
        }
    }
}

TEST(Envelope, HostileDocumentsAreRefusedCheaply)
{
    // Entity a is 10 characters, and each of b to k references the one before six times. &k; would
    // therefore expand to 10 × 6^10, about 604 million characters, unless the DTD is refused
    // first.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE EncryptedData [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    char previous = 'a';
    for (char name = 'b'; name <= 'k'; ++name) {
        laughs += QByteArray("<!ENTITY ") + name + " \"" + QByteArray("&") + previous + ";" + QByteArray("&")
            + previous + ";&" + previous + ";&" + previous + ";&" + previous + ";&" + previous + ";\">\n";
        previous = name;
    }
    laughs += "]>\n<EncryptedData><KeyInfo><KeyName>&k;</KeyName></KeyInfo></EncryptedData>";

    // 100000 nested levels, both at the root and inside KeyName. The second case shows that depth
    // is also limited while element text is read.
    const QByteArray deep = QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000);
    const QByteArray deepInsideKeyName = "<EncryptedData><KeyInfo><KeyName>"
        + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)
        + "</KeyName></KeyInfo></EncryptedData>";
    // An external DTD gets the same DTD message as the inline one.
    const QByteArray external
        = "<?xml version=\"1.0\"?><!DOCTYPE EncryptedData SYSTEM \"file:///etc/passwd\">"
          "<EncryptedData/>";

    TEncryptDocument encryptor;
    EXPECT_EQ(MessageOf([&] { encryptor.DecryptEnvelope(laughs); }),
        QStringLiteral("XML dokument s definicí typu dokumentu (DTD) nelze zpracovat."));
    EXPECT_EQ(MessageOf([&] { encryptor.DecryptEnvelope(external); }),
        QStringLiteral("XML dokument s definicí typu dokumentu (DTD) nelze zpracovat."));
    EXPECT_EQ(MessageOf([&] { encryptor.DecryptEnvelope(deep); }),
        QStringLiteral("XML dokument je příliš hluboce vnořený."));
    EXPECT_EQ(MessageOf([&] { encryptor.DecryptEnvelope(deepInsideKeyName); }),
        QStringLiteral("XML dokument je příliš hluboce vnořený."));
}

TEST(Envelope, OversizedFileIsRefusedBeforeReading)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("big_E_INI_1.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.write(SampleEnvelope()) > 0);
    // Resizing to 200 MiB makes the file larger than the limit without writing that data.
    ASSERT_TRUE(file.resize(200LL * 1024 * 1024)); // sparse: nothing is written
    ASSERT_TRUE(file.seek(0));

    TEncryptDocument encryptor;
    const QString message = MessageOf([&] { encryptor.DecryptEnvelope(file); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Šifrovaný XML soubor je příliš velký")))
        << message.toStdString();
    // The refusal relies on the size the file reports, so the read position stays at zero.
    EXPECT_EQ(file.pos(), 0); // refused before anything was read
}

namespace {

// A pipe-like device that never ends: it tells no size, so only reading shows the excess.
class EndlessDevice : public QIODevice {
public:
    // Opens itself read-only so that reads are allowed at once.
    EndlessDevice() { open(QIODevice::ReadOnly); }
    // A sequential device reports no total size, so the reader has to count bytes as they arrive.
    bool isSequential() const override { return true; }
    // Counts every byte handed out, to bound how far past the limit the reader went.
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Blanks alone never form a complete document, so only the size limit can end the reading.
        std::fill(data, data + maxSize, ' ');
        bytesRead += maxSize;
        return maxSize;
    }
    // Writing always fails.
    qint64 writeData(const char*, qint64) override { return -1; }
};

} // namespace

TEST(Envelope, EndlessSequentialDeviceIsRefusedAtTheLimit)
{
    EndlessDevice device;
    TEncryptDocument encryptor;
    const QString message = MessageOf([&] { encryptor.DecryptEnvelope(device); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Šifrovaný XML soubor je příliš velký")))
        << message.toStdString();
    // Allows up to 2 MiB beyond kMaxEnvelopeSize, leaving room for the chunk in progress when the
    // limit is hit.
    EXPECT_LE(device.bytesRead, kMaxEnvelopeSize + 2 * 1024 * 1024);
}
