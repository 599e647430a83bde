/*
 * Overrides encryption for the monitoring key, which uses AES-256 in CFB8 mode. Its vector is made
 * by encrypting a zero block under the key itself, and no vector is stored in front of the
 * ciphertext. Because the vector follows from the key, the same key and text always give the same
 * Base64. Other key names go to the base class.
 */
#include "store/EncryptDocumentDotarixSorel.h"

#include "store/EncryptDocumentCipher.h"

namespace dotarix {

namespace {

bool IsMonitoringKey(const QString& keyName)
{
    return keyName == QLatin1String(kMonitoringKeyName);
}

QByteArray MonitoringVector(const QByteArray& key)
{
    return AesEncryptBlock(key, QByteArray(kAesBlockSize, '\0'));
}

} // namespace

QByteArray TEncryptDocumentDotarixSorel::Encrypt(const QString& keyName, const QString& text)
{
    if (!IsMonitoringKey(keyName))
        return TEncryptDocument::Encrypt(keyName, text);
    const QByteArray key = ExchangeKeyFromPassphrase(Passphrase(keyName));
    return AesCfb8Encrypt(key, MonitoringVector(key), text.toUtf8()).toBase64();
}

QString TEncryptDocumentDotarixSorel::Decrypt(const QString& keyName, QByteArrayView base64)
{
    if (!IsMonitoringKey(keyName))
        return TEncryptDocument::Decrypt(keyName, base64);
    const QByteArray key = ExchangeKeyFromPassphrase(Passphrase(keyName));
    return QString::fromUtf8(AesCfb8Decrypt(key, MonitoringVector(key), DecodeCipherBase64(base64)));
}

} // namespace dotarix
