/*
 * Wraps OpenSSL's EVP calls for SHA-256 and for the AES-256 modes the exchange document uses. Each
 * cipher helper first calls Start, which checks the key and vector sizes and creates a context
 * owned by a unique_ptr. It then calls Run, which feeds the input and the final step into an
 * output buffer. Because of the unique_ptr, the context is freed on every path, exceptions
 * included.
 */
#include "store/EncryptDocumentCipher.h"

#include "platform/Error.h"
#include "platform/Windows1250.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace dotarix {

namespace {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Every library failure maps to this single Error, so callers cannot tell a wrong key size from a
// failed update.
[[noreturn]] void Fail()
{
    throw Error(QStringLiteral("Chyba šifrovací knihovny při zpracování šifrovaných dat."));
}

const unsigned char* Bytes(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

const unsigned char* Bytes(QByteArrayView bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

void CheckKeyAndVector(const QByteArray& key, const QByteArray* iv)
{
    // A null vector skips the vector check. Only AesEncryptBlock passes null, for ECB.
    if (key.size() != kAesKeySize || (iv && iv->size() != kAesBlockSize))
        Fail();
}

// EVP takes int lengths; feed large inputs in slices well below that limit.
constexpr qsizetype kSlice = qsizetype(1) << 30;

// Appends to out after its current contents. The buffer is first grown by the input size plus
// extra bytes, enough for whatever the final step adds, then cut back to what EVP actually wrote.
// For example, encrypting 20 bytes with padding grows it by 36; the update writes 16, the final
// step writes 16, and out ends 32 bytes longer.
void Run(EVP_CIPHER_CTX* context, QByteArrayView input, QByteArray& out, qsizetype extra)
{
    const qsizetype start = out.size();
    out.resize(start + input.size() + extra);
    auto* target = reinterpret_cast<unsigned char*>(out.data()) + start;
    qsizetype written = 0;
    // Slices of 2^30 bytes keep each length within int. With an empty input the loop is skipped
    // and only the final step runs.
    for (qsizetype offset = 0; offset < input.size(); offset += kSlice) {
        const int length = static_cast<int>(qMin(kSlice, input.size() - offset));
        int produced = 0;
        if (EVP_CipherUpdate(context, target + written, &produced, Bytes(input) + offset, length) != 1)
            Fail();
        written += produced;
    }
    int produced = 0;
    if (EVP_CipherFinal_ex(context, target + written, &produced) != 1)
        Fail();
    written += produced;
    out.resize(start + written);
}

CipherContext Start(
    const EVP_CIPHER* cipher, const QByteArray& key, const QByteArray* iv, bool encrypt, bool padding)
{
    CheckKeyAndVector(key, iv);
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_CipherInit_ex(
               context.get(), cipher, nullptr, Bytes(key), iv ? Bytes(*iv) : nullptr, encrypt ? 1 : 0)
            != 1)
        Fail();
    // With padding off, ECB and CBC input must be whole blocks, or EVP_CipherFinal_ex fails and
    // Fail raises Error. CFB8 has no such requirement.
    EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0);
    return context;
}

} // namespace

QByteArray Sha256(QByteArrayView bytes)
{
    // Reserves EVP_MAX_MD_SIZE bytes, enough for any digest, then cuts the buffer to the reported
    // length, which is 32 for SHA-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), static_cast<size_t>(bytes.size()),
            reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_sha256(), nullptr)
        != 1)
        Fail();
    digest.resize(length);
    return digest;
}

QByteArray ExchangeKeyFromPassphrase(const QString& passphrase)
{
    return Sha256(ToWindows1250(passphrase));
}

void AesCbcEncryptAppend(const QByteArray& key, const QByteArray& iv, QByteArrayView plain, QByteArray& out)
{
    CipherContext context = Start(EVP_aes_256_cbc(), key, &iv, true, true);
    Run(context.get(), plain, out, kAesBlockSize);
}

QByteArray AesCbcDecryptRaw(const QByteArray& key, const QByteArray& iv, QByteArrayView cipher)
{
    // Checked here so that a wrong length produces the length message instead of the generic
    // library one. An empty ciphertext passes the check and decrypts to an empty result.
    if (cipher.size() % kAesBlockSize != 0)
        throw Error(QStringLiteral("Šifrovaná data mají neplatnou délku."));
    // Padding is off, so the final step writes nothing and the padding bytes stay at the end of
    // the result for the caller to remove.
    CipherContext context = Start(EVP_aes_256_cbc(), key, &iv, false, false);
    QByteArray plain;
    Run(context.get(), cipher, plain, kAesBlockSize);
    return plain;
}

QByteArray AesCfb8Encrypt(const QByteArray& key, const QByteArray& iv, QByteArrayView plain)
{
    // CFB8 works byte by byte, so the output is exactly as long as the input and no padding is
    // needed.
    CipherContext context = Start(EVP_aes_256_cfb8(), key, &iv, true, false);
    QByteArray out;
    Run(context.get(), plain, out, kAesBlockSize);
    return out;
}

QByteArray AesCfb8Decrypt(const QByteArray& key, const QByteArray& iv, QByteArrayView cipher)
{
    CipherContext context = Start(EVP_aes_256_cfb8(), key, &iv, false, false);
    QByteArray out;
    Run(context.get(), cipher, out, kAesBlockSize);
    return out;
}

QByteArray AesEncryptBlock(const QByteArray& key, QByteArrayView block)
{
    // Takes exactly one 16-byte block. ECB needs no vector, and with padding off it returns 16
    // bytes.
    if (block.size() != kAesBlockSize)
        Fail();
    CipherContext context = Start(EVP_aes_256_ecb(), key, nullptr, true, false);
    QByteArray out;
    Run(context.get(), block, out, kAesBlockSize);
    return out;
}

} // namespace dotarix
