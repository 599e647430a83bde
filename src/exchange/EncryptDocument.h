#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace dotarix {

// Encrypts exchange documents and reads them back. Keys are registered by name with
// their passphrase; the AES key is the SHA-256 of the passphrase. The standard cipher is
// AES-256-CBC with a fixed vector that travels in front of the ciphertext.
class TEncryptDocument : public QObject {
    Q_OBJECT

public:
    explicit TEncryptDocument(QObject* owner = nullptr);
    ~TEncryptDocument() override;

    // Entries "name=passphrase" in the order of registration.
    const QStringList& ExchangeKeyList() const { return exchangeKeyList_; }
    void AddKey(const QString& keyName, const QString& passphrase);

    // Base64 (ASCII) of the encrypted UTF-8 bytes of text.
    QByteArray Encrypt(const QString& keyName, const QString& text);
    // The inverse of Encrypt; plain bytes are decoded as UTF-8.
    virtual QString Decrypt(const QString& keyName, QByteArrayView base64);

    // UTF-8 text of the XML Encryption envelope around Encrypt(keyName, text).
    QByteArray EncryptToEnvelope(const QString& keyName, const QString& text);
    // Reads an envelope and decrypts its cipher value under its key name.
    QString DecryptEnvelope(QByteArrayView xmlDocument);
    QString DecryptEnvelope(QIODevice& xmlDocument);

protected:
    // The cipher of Encrypt and of the envelope, appending the Base64 to out so that an
    // envelope is written without copying a large cipher value. Variants override this
    // together with Decrypt.
    virtual void AppendEncrypted(const QString& keyName, QStringView text, QByteArray& out);

    // An envelope whose cipher value is empty is complete under keyName: the cipher adds
    // neither vector nor padding, so an empty text encrypts to nothing.
    virtual bool EmptyCipherValueAllowed(const QString& keyName) const;

    // The passphrase registered first under keyName (letter case ignored, as names in
    // such lists always were); an unregistered name has the empty passphrase.
    QString Passphrase(const QString& keyName) const;

private:
    QStringList exchangeKeyList_;
};

// The fixed initialisation vector of the standard cipher.
inline constexpr char kStandardCipherVector[] = "Bylo jich deset.";

} // namespace dotarix
