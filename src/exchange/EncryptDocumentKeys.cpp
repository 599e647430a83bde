/*
 * Picks the key name and passphrase for exports and carrier files, and encrypts an export under
 * the chosen key with a single-key encryptor.
 */
#include "exchange/EncryptDocumentKeys.h"

#include "exchange/EncryptDocumentDotarixSorel.h"

namespace dotarix {

ExchangeKey ExchangeKeyForHeader(const QString& headerKeyName)
{
    // The returned name is the constant's spelling, not the header's, so "dotarixout" becomes
    // "DotarixOUT".
    if (headerKeyName.compare(QLatin1String(kExchangeKeyDotarixOut), Qt::CaseInsensitive) == 0)
        return { QString::fromLatin1(kExchangeKeyDotarixOut), QStringLiteral("Dotarix_OUT KpRtNsWq") };
    return CarrierExchangeKey();
}

ExchangeKey CarrierExchangeKey()
{
    return { QString::fromLatin1(kExchangeKeyDotarix05), QStringLiteral("Dotarix/KALU 1998") };
}

QByteArray EncryptExportDocument(const QString& headerKeyName, const QString& xmlText)
{
    const ExchangeKey key = ExchangeKeyForHeader(headerKeyName);
    // Neither exchange key name equals the monitoring key name exactly, so these exports take the
    // standard cipher.
    TEncryptDocumentDotarixSorel encryptor;
    encryptor.AddKey(key.Name, key.Passphrase);
    return encryptor.EncryptToEnvelope(key.Name, xmlText);
}

} // namespace dotarix
