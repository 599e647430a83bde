#pragma once

#include <QByteArray>
#include <QString>

namespace dotarix {

inline constexpr char kExchangeKeyDotarix05[] = "Dotarix05";
inline constexpr char kExchangeKeyDotarixOut[] = "DotarixOUT";

struct ExchangeKey {
    QString Name;
    QString Passphrase;
};

// The key an export is encrypted under: "DotarixOUT" when the document header names it
// (in any letter case), "Dotarix05" for every other or empty name.
ExchangeKey ExchangeKeyForHeader(const QString& headerKeyName);

// The key carrier files from the monitoring system are encrypted under.
ExchangeKey CarrierExchangeKey();

// The UTF-8 exchange envelope of an export text, encrypted under the key chosen by the
// header's key name.
QByteArray EncryptExportDocument(const QString& headerKeyName, const QString& xmlText);

} // namespace dotarix
