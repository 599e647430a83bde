// Cross-checks against the openssl command, an implementation independent of the
// library calls the program makes.

#include "exchange/EncryptDocument.h"
#include "exchange/EncryptDocumentDotarixSorel.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

// The name the passphrase is registered under with AddKey, and the name Encrypt and Decrypt are
// then called with.
const QString kKey = QStringLiteral("Dotarix05");
// Hashed by KeyHex into the 32-byte AES-256 key that openssl is given with -K.
const QString kPassphrase = QStringLiteral("Dotarix/KALU 1998");

// ok is set only after a normal exit with code zero; out gathers standard output across every
// read, and err is read once at the end.
struct CommandResult {
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

// Runs openssl with the given arguments, feeding input in chunks of at most 65536 bytes. After
// each chunk it waits until the chunk has left the buffer and drains standard output meanwhile, so
// neither side blocks on a full pipe. If the process does not start or a write fails, it returns
// at once with ok false.
CommandResult Openssl(const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    CommandResult run;
    if (!process.waitForStarted())
        return run;
    // Write and read in turn so that a megabyte on each side cannot dead-lock the pipes.
    qsizetype written = 0;
    while (written < input.size()) {
        const qint64 n
            = process.write(input.constData() + written, qMin<qsizetype>(65536, input.size() - written));
        if (n < 0)
            return run;
        written += n;
        while (process.bytesToWrite() > 0) {
            process.waitForBytesWritten(1000);
            run.out += process.readAllStandardOutput();
        }
    }
    // Closing the input signals end of data, which openssl needs before it writes its last block.
    process.closeWriteChannel();
    // The final read picks up whatever output arrived after the input was closed.
    process.waitForFinished(60000);
    run.out += process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return run;
}

// Lower-case hex, the form openssl takes for -K and -iv.
QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex();
}

// The key the passphrase stands for, computed by the command itself.
QByteArray KeyHex(const QString& passphrase)
{
    // The passphrase goes in as Latin-1 bytes; the binary SHA-256 digest is 32 bytes, so a working
    // command gives 64 hex characters and a failed one gives an empty key.
    const CommandResult run
        = Openssl({ QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-binary") },
            passphrase.toLatin1());
    return Hex(run.out);
}

// Encrypts one all-zero 16-byte block under the key with ECB and no padding, and returns the
// 16-byte result as 32 hex characters for use as the CFB8 vector.
QByteArray MonitoringVectorHex(const QByteArray& keyHex)
{
    const CommandResult run
        = Openssl({ QStringLiteral("enc"), QStringLiteral("-aes-256-ecb"), QStringLiteral("-nopad"),
                      QStringLiteral("-K"), QString::fromLatin1(keyHex) },
            QByteArray(16, '\0'));
    return Hex(run.out);
}

// Builds an openssl enc argument list with an explicit key and vector. With nopad, openssl neither
// adds nor checks PKCS#7 padding.
QStringList Enc(
    const char* cipher, bool decrypt, const QByteArray& keyHex, const QByteArray& ivHex, bool nopad)
{
    QStringList arguments { QStringLiteral("enc"), QLatin1String(cipher),
        decrypt ? QStringLiteral("-d") : QStringLiteral("-e"), QStringLiteral("-K"),
        QString::fromLatin1(keyHex), QStringLiteral("-iv"), QString::fromLatin1(ivHex) };
    if (nopad)
        arguments << QStringLiteral("-nopad");
    return arguments;
}

// Returns text whose UTF-8 form is exactly utf8Length bytes. The pattern repeats only as many
// times as fit into utf8Length minus 64, so the ASCII top-up is never negative. For 15, for
// example, there are no repeats and the text is fifteen 'x'; for 0 it is empty.
QString CzechText(qsizetype utf8Length)
{
    const QString pattern = QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy. ");
    const qsizetype patternLength = pattern.toUtf8().size();
    QString text = pattern.repeated(qMax<qsizetype>(0, utf8Length - 64) / patternLength);
    // Top up with ASCII to hit the byte length exactly.
    text += QString(utf8Length - text.toUtf8().size(), QLatin1Char('x'));
    return text;
}

// Every test of the fixture is skipped when no openssl executable is found on the search path.
class OpensslInterop : public testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            GTEST_SKIP() << "openssl command not installed";
    }
};

// Zero, one short of an AES block, exactly one block and one over probe the padding edges. The
// megabyte exercises the chunked pipe loop.
const qsizetype kLengths[] = { 0, 15, 16, 17, 1024 * 1024 };

} // namespace

TEST_F(OpensslInterop, StandardCipherBothWays)
{
    const QByteArray keyHex = KeyHex(kPassphrase);
    ASSERT_EQ(keyHex.size(), 64);
    // These 16 ASCII bytes are the vector, and the decoded output of Encrypt starts with them.
    const QByteArray ivHex = Hex("Bylo jich deset.");
    TEncryptDocument encryptor;
    encryptor.AddKey(kKey, kPassphrase);

    for (const qsizetype length : kLengths) {
        const QString text = CzechText(length);
        ASSERT_EQ(text.toUtf8().size(), length);

        // Ours -> openssl, whose PKCS#7 unpadding is strict.
        const QByteArray ours = QByteArray::fromBase64(encryptor.Encrypt(kKey, text));
        ASSERT_EQ(ours.left(16), QByteArray("Bylo jich deset."));
        const CommandResult decrypted
            = Openssl(Enc("-aes-256-cbc", true, keyHex, ivHex, false), ours.mid(16));
        ASSERT_TRUE(decrypted.ok) << length << " " << decrypted.err.constData();
        EXPECT_TRUE(decrypted.out == text.toUtf8()) << length;

        // openssl -> ours.
        const CommandResult encrypted
            = Openssl(Enc("-aes-256-cbc", false, keyHex, ivHex, false), text.toUtf8());
        ASSERT_TRUE(encrypted.ok) << encrypted.err.constData();
        // Decrypt takes the same layout, the vector prefix then the ciphertext in Base64, so
        // openssl's output is prefixed by hand.
        EXPECT_EQ(encryptor.Decrypt(kKey, (QByteArray("Bylo jich deset.") + encrypted.out).toBase64()), text)
            << length;
    }
}

TEST_F(OpensslInterop, UnpaddedTextsFromOtherWriters)
{
    // A writer that pads with blanks instead: the last byte is above 16, nothing is removed.
    const QByteArray keyHex = KeyHex(kPassphrase);
    const QByteArray ivHex = Hex("Bylo jich deset.");
    TEncryptDocument encryptor;
    encryptor.AddKey(kKey, kPassphrase);

    // The UTF-8 text is extended with blanks to 32 bytes, exactly two blocks, which openssl
    // accepts under -nopad.
    const QByteArray plain = QString::fromUtf8("Žádost č. 17 ").toUtf8().leftJustified(32, ' ');
    const CommandResult encrypted = Openssl(Enc("-aes-256-cbc", false, keyHex, ivHex, true), plain);
    ASSERT_TRUE(encrypted.ok) << encrypted.err.constData();
    // The expected text keeps the trailing blanks, because Decrypt leaves them in place.
    EXPECT_EQ(encryptor.Decrypt(kKey, (QByteArray("Bylo jich deset.") + encrypted.out).toBase64()),
        QString::fromUtf8(plain));
}

TEST_F(OpensslInterop, MonitoringCipherBothWays)
{
    // No passphrase is registered under the monitoring key: the key is SHA-256 of nothing.
    const QByteArray keyHex = KeyHex(QString());
    ASSERT_EQ(keyHex, QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // The vector is the key's encryption of a zero block: 16 bytes, hence 32 hex characters.
    const QByteArray ivHex = MonitoringVectorHex(keyHex);
    ASSERT_EQ(ivHex.size(), 32);
    // This encryptor is called with the name "Dotarix", for which nothing is added with AddKey.
    TEncryptDocumentDotarixSorel encryptor;
    const QString key = QStringLiteral("Dotarix");

    for (const qsizetype length : kLengths) {
        const QString text = CzechText(length);
        const QByteArray ours = QByteArray::fromBase64(encryptor.Encrypt(key, text));
        // CFB8 works one byte at a time with no padding or vector prefix, so the ciphertext is
        // exactly as long as the UTF-8 text.
        ASSERT_EQ(ours.size(), length);
        const CommandResult decrypted = Openssl(Enc("-aes-256-cfb8", true, keyHex, ivHex, false), ours);
        ASSERT_TRUE(decrypted.ok) << decrypted.err.constData();
        EXPECT_TRUE(decrypted.out == text.toUtf8()) << length;

        const CommandResult encrypted
            = Openssl(Enc("-aes-256-cfb8", false, keyHex, ivHex, false), text.toUtf8());
        ASSERT_TRUE(encrypted.ok) << encrypted.err.constData();
        // Key and vector are fixed, so encryption is deterministic and openssl's ciphertext must
        // match ours byte for byte.
        EXPECT_TRUE(encrypted.out == ours) << length;
        EXPECT_EQ(encryptor.Decrypt(key, encrypted.out.toBase64()), text) << length;
    }
}
