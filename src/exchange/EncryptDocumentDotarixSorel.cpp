/*
 * Chooses the cipher by key name: the monitoring key name uses AES-256 CFB8 with a vector derived
 * from the key itself and permits an empty cipher value, while every other name is handed to
 * TEncryptDocument unchanged. Both directions derive the key the same way, from the passphrase the
 * base class holds for that name.
 */
#include "exchange/EncryptDocumentDotarixSorel.h"

#include "exchange/EncryptDocumentCipher.h"

namespace dotarix {

namespace {

bool IsMonitoringKey(const QString& keyName)
{
    return keyName == QLatin1String(kMonitoringKeyName);
}

// The vector depends on the key alone, so encryption and decryption derive the same one and
// nothing needs to be stored alongside the data.
QByteArray MonitoringVector(const QByteArray& key)
{
    return AesEncryptBlock(key, QByteArray(kAesBlockSize, '\0'));
}

} // namespace

void TEncryptDocumentDotarixSorel::AppendEncrypted(const QString& keyName, QStringView text, QByteArray& out)
{
    if (!IsMonitoringKey(keyName)) {
        TEncryptDocument::AppendEncrypted(keyName, text, out);
        return;
    }
    const QByteArray key = ExchangeKeyFromPassphrase(Passphrase(keyName));
    AppendEncryptedBase64(CipherMode::Cfb8, key, MonitoringVector(key), {}, text, out);
}

// CFB8 of an empty text is empty, so an empty cipher value is a complete encryption for this key
// name.
bool TEncryptDocumentDotarixSorel::EmptyCipherValueAllowed(const QString& keyName) const
{
    return IsMonitoringKey(keyName);
}

QString TEncryptDocumentDotarixSorel::Decrypt(const QString& keyName, QByteArrayView base64)
{
    if (!IsMonitoringKey(keyName))
        return TEncryptDocument::Decrypt(keyName, base64);
    const QByteArray key = ExchangeKeyFromPassphrase(Passphrase(keyName));
    // Base64 is decoded, decrypted with the same derived vector, and read as UTF-8.
    return QString::fromUtf8(AesCfb8Decrypt(key, MonitoringVector(key), DecodeBase64(base64)));
}

} // namespace dotarix
