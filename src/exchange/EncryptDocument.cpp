/*
 * Encrypts texts under named passphrases and decrypts them, either as bare Base64 or wrapped in an
 * XML envelope. Keys are kept as "name=passphrase" entries, and each operation turns the
 * passphrase found for its key name into the AES key. Encrypt and EncryptToEnvelope both go
 * through the virtual AppendEncrypted. Decrypt takes the vector from the first block of the
 * decoded bytes. Both DecryptEnvelope overloads end in the virtual Decrypt, so a variant
 * overriding both methods covers every path.
 */
#include "exchange/EncryptDocument.h"

#include "exchange/EncryptDocumentCipher.h"
#include "exchange/Envelope.h"
#include "platform/Error.h"

namespace dotarix {

namespace {

QByteArray StandardVector()
{
    // Copies exactly kAesBlockSize bytes of the constant.
    return QByteArray(kStandardCipherVector, kAesBlockSize);
}

} // namespace

TEncryptDocument::TEncryptDocument(QObject* owner)
    : QObject(owner)
{
}

TEncryptDocument::~TEncryptDocument() = default;

void TEncryptDocument::AddKey(const QString& keyName, const QString& passphrase)
{
    // A repeated name adds a second entry that Passphrase never reaches, because the first match
    // wins.
    exchangeKeyList_.append(keyName + QLatin1Char('=') + passphrase);
}

QString TEncryptDocument::Passphrase(const QString& keyName) const
{
    for (const QString& entry : exchangeKeyList_) {
        const qsizetype separator = entry.indexOf(QLatin1Char('='));
        // For entry "Bank=secret" and keyName "bank", separator is 4, "Bank" matches and "secret"
        // is returned.
        if (separator >= 0 && QStringView(entry).left(separator).compare(keyName, Qt::CaseInsensitive) == 0)
            return entry.mid(separator + 1);
    }
    return {};
}

QByteArray TEncryptDocument::Encrypt(const QString& keyName, const QString& text)
{
    QByteArray base64;
    AppendEncrypted(keyName, text, base64);
    return base64;
}

void TEncryptDocument::AppendEncrypted(const QString& keyName, QStringView text, QByteArray& out)
{
    const QByteArray vector = StandardVector();
    AppendEncryptedBase64(
        CipherMode::Cbc, ExchangeKeyFromPassphrase(Passphrase(keyName)), vector, vector, text, out);
}

QString TEncryptDocument::Decrypt(const QString& keyName, QByteArrayView base64)
{
    const QByteArray bytes = DecodeBase64(base64);
    // Without a whole first block there is no vector to read; 10 decoded bytes throw.
    if (bytes.size() < kAesBlockSize)
        throw Error(QStringLiteral("Šifrovaná data mají neplatnou délku."));
    const QByteArray key = ExchangeKeyFromPassphrase(Passphrase(keyName));
    QByteArray plain
        = AesCbcDecryptRaw(key, bytes.left(kAesBlockSize), QByteArrayView(bytes).sliced(kAesBlockSize));
    // Lenient on purpose: only the last byte is looked at, so texts from writers with a
    // sloppier padding still read.
    if (!plain.isEmpty()) {
        const auto padding = static_cast<unsigned char>(plain.back());
        // A last byte of 4 drops four bytes; a byte above the block size leaves the text as it is.
        if (padding <= kAesBlockSize)
            plain.chop(padding);
    }
    return QString::fromUtf8(plain);
}

QByteArray TEncryptDocument::EncryptToEnvelope(const QString& keyName, const QString& text)
{
    return WriteEnvelope(keyName, [&](QByteArray& out) { AppendEncrypted(keyName, text, out); });
}

bool TEncryptDocument::EmptyCipherValueAllowed(const QString&) const
{
    // The base cipher rejects an empty cipher value under every key name.
    return false;
}

QString TEncryptDocument::DecryptEnvelope(QByteArrayView xmlDocument)
{
    const EnvelopeContent content = ReadEnvelope(
        xmlDocument, [this](const QString& keyName) { return EmptyCipherValueAllowed(keyName); });
    return Decrypt(content.KeyName, content.CipherValue);
}

QString TEncryptDocument::DecryptEnvelope(QIODevice& xmlDocument)
{
    const EnvelopeContent content = ReadEnvelope(
        xmlDocument, [this](const QString& keyName) { return EmptyCipherValueAllowed(keyName); });
    // Same path as the QByteArrayView overload.
    return Decrypt(content.KeyName, content.CipherValue);
}

} // namespace dotarix
