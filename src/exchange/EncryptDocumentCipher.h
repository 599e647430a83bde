#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace dotarix {

// The cryptographic building blocks of the exchange document, all on OpenSSL's EVP
// interface. Keys are 32 bytes, vectors 16 bytes; failures of the library raise Error.

inline constexpr qsizetype kAesBlockSize = 16;
inline constexpr qsizetype kAesKeySize = 32;

QByteArray Sha256(QByteArrayView bytes);

// Base64 with the standard alphabet and "=" padding, no line breaks.
void AppendBase64(QByteArrayView bytes, QByteArray& out);

// Decoding as the exchange documents need it: blanks and line breaks are skipped,
// characters after the last complete group of four are ignored, anything outside the
// alphabet (or padding other than at the end) raises Error.
QByteArray DecodeBase64(QByteArrayView base64);

// The AES key of a passphrase: SHA-256 of its Windows-1250 bytes.
QByteArray ExchangeKeyFromPassphrase(const QString& passphrase);

enum class CipherMode {
    Cbc, // AES-256-CBC with PKCS#7 padding: an exact multiple of the block gains a whole block
    Cfb8, // AES-256 in 8-bit cipher feedback, no padding
};

// Encrypts the UTF-8 bytes of text and appends the Base64 of prefix + ciphertext to out.
// Works through the text in slices that stay in the cache, so a large export costs
// little more than the cipher and the encoding themselves and needs no full-size
// intermediate copies.
void AppendEncryptedBase64(CipherMode mode, const QByteArray& key, const QByteArray& iv,
    QByteArrayView prefix, QStringView text, QByteArray& out);

// AES-256-CBC decryption leaving the padding in place; the ciphertext must be a whole
// number of blocks.
QByteArray AesCbcDecryptRaw(const QByteArray& key, const QByteArray& iv, QByteArrayView cipher);

// AES-256 in 8-bit cipher feedback; output as long as the input.
QByteArray AesCfb8Decrypt(const QByteArray& key, const QByteArray& iv, QByteArrayView cipher);

// One block through the bare AES-256 permutation.
QByteArray AesEncryptBlock(const QByteArray& key, QByteArrayView block);

} // namespace dotarix
