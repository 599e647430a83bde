#pragma once

#include "exchange/EncryptDocument.h"

namespace dotarix {

// The monitoring system's variant: under the key name "Dotarix" (exact letter case) it
// uses AES-256 in 8-bit cipher feedback without padding, the register starting as the
// encryption of sixteen zero bytes; every other key name takes the standard cipher.
class TEncryptDocumentDotarixSorel : public TEncryptDocument {
    Q_OBJECT

public:
    using TEncryptDocument::TEncryptDocument;

    QString Decrypt(const QString& keyName, QByteArrayView base64) override;

protected:
    void AppendEncrypted(const QString& keyName, QStringView text, QByteArray& out) override;
    bool EmptyCipherValueAllowed(const QString& keyName) const override;
};

inline constexpr char kMonitoringKeyName[] = "Dotarix";

} // namespace dotarix
