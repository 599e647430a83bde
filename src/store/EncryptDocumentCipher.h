#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace dotarix {

// The cryptographic building blocks of the exchange document, all on OpenSSL's EVP
// interface. Keys are 32 bytes, vectors 16 bytes; failures of the library raise Error.

inline constexpr qsizetype kAesBlockSize = 16;
inline constexpr qsizetype kAesKeySize = 32;

QByteArray Sha256(QByteArrayView bytes);

// The AES key of a passphrase: SHA-256 of its Windows-1250 bytes.
QByteArray ExchangeKeyFromPassphrase(const QString& passphrase);

// AES-256-CBC with PKCS#7 padding (an exact multiple of the block gains a whole block);
// the ciphertext is appended to out so that callers can put the vector in front of it
// without another copy.
void AesCbcEncryptAppend(const QByteArray& key, const QByteArray& iv, QByteArrayView plain, QByteArray& out);

// AES-256-CBC decryption leaving the padding in place; the ciphertext must be a whole
// number of blocks.
QByteArray AesCbcDecryptRaw(const QByteArray& key, const QByteArray& iv, QByteArrayView cipher);

// AES-256 in 8-bit cipher feedback; no padding, output as long as the input.
QByteArray AesCfb8Encrypt(const QByteArray& key, const QByteArray& iv, QByteArrayView plain);
QByteArray AesCfb8Decrypt(const QByteArray& key, const QByteArray& iv, QByteArrayView cipher);

// One block through the bare AES-256 permutation.
QByteArray AesEncryptBlock(const QByteArray& key, QByteArrayView block);

} // namespace dotarix
