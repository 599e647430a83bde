/*
 * Encrypts and decrypts texts under named passphrases, and wraps the result in an XML envelope.
 * AddKey registers a key and Passphrase looks it up by name. Encrypt hashes the passphrase into an
 * AES key and returns Base64 of the fixed vector followed by the CBC ciphertext; Decrypt reverses
 * this. The envelope methods pass the key name and the Base64 text through WriteEnvelope and
 * ReadEnvelope, so the key named in an envelope has to be added before that envelope is opened.
 */
#include "store/EncryptDocument.h"

#include "platform/Error.h"
#include "store/EncryptDocumentCipher.h"
#include "store/Envelope.h"

namespace dotarix {

namespace {

QByteArray StandardVector()
{
    return QByteArray(kStandardCipherVector, kAesBlockSize);
}

bool IsXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Accepts Base64 as it appears inside XML. Blanks and line breaks are dropped first. Trailing
// characters that do not fill a group of four are then cut off, so 18 remaining characters decode
// as the first 16. Any other invalid character raises Error.
QByteArray DecodeCipherBase64(QByteArrayView base64)
{
    QByteArray compact;
    compact.reserve(base64.size());
    for (const char c : base64) {
        if (!IsXmlBlank(c))
            compact.append(c);
    }
    compact.truncate(compact.size() - compact.size() % 4);
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw Error(QStringLiteral("Šifrovaná data nejsou platným textem v kódování Base64."));
    return std::move(decoded.decoded);
}

TEncryptDocument::TEncryptDocument(QObject* owner)
    : QObject(owner)
{
}

TEncryptDocument::~TEncryptDocument() = default;

// Entries are kept as "name=passphrase" in insertion order. Adding the same name twice keeps both
// entries, and Passphrase returns the first.
void TEncryptDocument::AddKey(const QString& keyName, const QString& passphrase)
{
    exchangeKeyList_.append(keyName + QLatin1Char('=') + passphrase);
}

QString TEncryptDocument::Passphrase(const QString& keyName) const
{
    for (const QString& entry : exchangeKeyList_) {
        // Splits at the first '=', so a passphrase may contain '=', but a key name containing '='
        // can never match. Names are compared without regard to case.
        const qsizetype separator = entry.indexOf(QLatin1Char('='));
        if (separator >= 0 && QStringView(entry).left(separator).compare(keyName, Qt::CaseInsensitive) == 0)
            return entry.mid(separator + 1);
    }
    // An unknown key name gives an empty passphrase. Callers hash it like any other passphrase; no
    // error is raised.
    return {};
}

QByteArray TEncryptDocument::Encrypt(const QString& keyName, const QString& text)
{
    const QByteArray key = ExchangeKeyFromPassphrase(Passphrase(keyName));
    const QByteArray plain = text.toUtf8();
    const QByteArray vector = StandardVector();
    QByteArray vectorAndCipher;
    // Reserves room for the vector plus the ciphertext, which PKCS#7 makes up to one block longer
    // than the text. For example, 20 UTF-8 bytes give 16 + 32 = 48 bytes, which is 64 Base64
    // characters.
    vectorAndCipher.reserve(plain.size() + 2 * kAesBlockSize);
    vectorAndCipher.append(vector);
    AesCbcEncryptAppend(key, vector, plain, vectorAndCipher);
    return vectorAndCipher.toBase64();
}

QString TEncryptDocument::Decrypt(const QString& keyName, QByteArrayView base64)
{
    const QByteArray bytes = DecodeCipherBase64(base64);
    // At least the 16-byte vector must be present. A ciphertext that is not a whole number of
    // blocks is rejected later by AesCbcDecryptRaw.
    if (bytes.size() < kAesBlockSize)
        throw Error(QStringLiteral("Šifrovaná data mají neplatnou délku."));
    const QByteArray key = ExchangeKeyFromPassphrase(Passphrase(keyName));
    QByteArray plain
        = AesCbcDecryptRaw(key, bytes.left(kAesBlockSize), QByteArrayView(bytes).sliced(kAesBlockSize));
    // Lenient on purpose: only the last byte is looked at, so texts from writers with a
    // sloppier padding still read.
    if (!plain.isEmpty()) {
        const auto padding = static_cast<unsigned char>(plain.back());
        // A last byte of 0, or one above 16, chops nothing, so the text is returned with its tail
        // exactly as decrypted.
        if (padding <= kAesBlockSize)
            plain.chop(padding);
    }
    return QString::fromUtf8(plain);
}

QByteArray TEncryptDocument::EncryptToEnvelope(const QString& keyName, const QString& text)
{
    return WriteEnvelope(keyName, Encrypt(keyName, text));
}

QString TEncryptDocument::DecryptEnvelope(QByteArrayView xmlDocument)
{
    const EnvelopeContent content = ReadEnvelope(xmlDocument);
    return Decrypt(content.KeyName, content.CipherValue);
}

QString TEncryptDocument::DecryptEnvelope(QIODevice& xmlDocument)
{
    const EnvelopeContent content = ReadEnvelope(xmlDocument);
    return Decrypt(content.KeyName, content.CipherValue);
}

} // namespace dotarix
