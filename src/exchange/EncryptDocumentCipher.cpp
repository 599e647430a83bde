/*
 * Wraps OpenSSL's EVP interface for the exchange document's cryptography: SHA-256, Base64 without
 * line breaks, AES-256 encryption in CBC or 8-bit CFB written straight out as Base64, the matching
 * decryptions, and a single-block encryption. Every cipher operation starts in Start, which checks
 * the key and vector lengths and returns a context that CipherContext's deleter frees. Bulk data
 * then goes through Run or the slicing loops, which feed OpenSSL pieces whose lengths fit in int.
 * Any failure reported by the library ends in Fail, which raises Error with one fixed Czech
 * message.
 */
#include "exchange/EncryptDocumentCipher.h"

#include "platform/Error.h"
#include "platform/Windows1250.h"

#include <QStringEncoder>

#include <openssl/evp.h>

#include <memory>

namespace dotarix {

namespace {

// Lets unique_ptr free the context on every path, including when Fail throws between
// initialisation and the final call.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// One message for every library failure; no OpenSSL error detail is passed on to the caller.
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

// A null iv stands for a cipher without vector (ECB) and skips the vector check; a key other than
// 32 bytes or a vector other than 16 fails before any context is made.
void CheckKeyAndVector(const QByteArray& key, const QByteArray* iv)
{
    if (key.size() != kAesKeySize || (iv && iv->size() != kAesBlockSize))
        Fail();
}

// EVP takes int lengths; feed large inputs in slices well below that limit.
constexpr qsizetype kSlice = qsizetype(1) << 30;

// Appends the whole transformation of input to out, finishing the context. extra is room beyond
// the input length that EVP may write; callers pass one block. out is shrunk at the end to what
// EVP reported writing.
void Run(EVP_CIPHER_CTX* context, QByteArrayView input, QByteArray& out, qsizetype extra)
{
    const qsizetype start = out.size();
    // Grown once, before the loop, so target stays valid; resizing inside the loop could move the
    // buffer.
    out.resize(start + input.size() + extra);
    auto* target = reinterpret_cast<unsigned char*>(out.data()) + start;
    qsizetype written = 0;
    for (qsizetype offset = 0; offset < input.size(); offset += kSlice) {
        const int length = static_cast<int>(qMin(kSlice, input.size() - offset));
        int produced = 0;
        // A slice's output may lag its input by up to a block, so the write position is tracked in
        // written, not derived from offset.
        if (EVP_CipherUpdate(context, target + written, &produced, Bytes(input) + offset, length) != 1)
            Fail();
        written += produced;
    }
    int produced = 0;
    // With padding off, the final call writes nothing after whole blocks. CBC input that is not a
    // whole number of blocks fails here, which is why AesCbcDecryptRaw checks the length first.
    if (EVP_CipherFinal_ex(context, target + written, &produced) != 1)
        Fail();
    written += produced;
    out.resize(start + written);
}

CipherContext Start(
    const EVP_CIPHER* cipher, const QByteArray& key, const QByteArray* iv, bool encrypt, bool padding)
{
    // Lengths are checked before the context is allocated, so a bad key costs no allocation.
    CheckKeyAndVector(key, iv);
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context
        || EVP_CipherInit_ex(
               context.get(), cipher, nullptr, Bytes(key), iv ? Bytes(*iv) : nullptr, encrypt ? 1 : 0)
            != 1)
        Fail();
    // Padding is on only when the caller asks for it, which AppendEncryptedBase64 does for CBC;
    // decryptions keep it off and receive any padding bytes themselves.
    EVP_CIPHER_CTX_set_padding(context.get(), padding ? 1 : 0);
    return context;
}

} // namespace

// Sizes the tail for the full text plus EVP's terminator, then trims to the count EVP returns,
// which excludes the terminator. For example, 5 bytes reserve (5 + 2) / 3 * 4 + 1 = 9 characters
// and end as 8. Empty input leaves out unchanged.
void AppendBase64(QByteArrayView bytes, QByteArray& out)
{
    const qsizetype start = out.size();
    // EVP_EncodeBlock writes a terminating zero after the text.
    out.resize(start + (bytes.size() + 2) / 3 * 4 + 1);
    qsizetype written = 0;
    // Slices of a multiple of three bytes keep the lengths within int.
    constexpr qsizetype kEncodeSlice = qsizetype(3) << 28;
    for (qsizetype offset = 0; offset < bytes.size(); offset += kEncodeSlice) {
        const int length = static_cast<int>(qMin(kEncodeSlice, bytes.size() - offset));
        written += EVP_EncodeBlock(
            reinterpret_cast<unsigned char*>(out.data()) + start + written, Bytes(bytes) + offset, length);
    }
    out.resize(start + written);
}

// Strips blanks, drops an incomplete trailing group (10 characters keep 8), checks where "="
// stands, decodes in slices and finally removes the bytes the padding characters produced. Empty
// input yields an empty array.
QByteArray DecodeBase64(QByteArrayView base64)
{
    QByteArray compact;
    compact.reserve(base64.size());
    for (const char c : base64) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            compact.append(c);
    }
    compact.truncate(compact.size() - compact.size() % 4);
    const auto invalid
        = [] { return Error(QStringLiteral("Šifrovaná data nejsou platným textem v kódování Base64.")); };
    // EVP_DecodeBlock decodes "=" like "A" and leaves it to the caller to drop the bytes
    // it stood for; it is allowed only as the last one or two characters.
    const qsizetype firstPad = compact.indexOf('=');
    // Example: "QQ==" has its first "=" at index 2, so padding is 2; EVP returns 3 bytes and the
    // resize keeps 1. "QQ=A" is refused because its last character is not "=". An "=" in an
    // earlier group makes padding exceed 2.
    qsizetype padding = 0;
    if (firstPad >= 0) {
        padding = compact.size() - firstPad;
        if (padding > 2 || (padding == 2 && compact.back() != '='))
            throw invalid();
    }
    // Every group of four characters decodes to exactly three bytes, so the size is known before
    // decoding.
    QByteArray decoded(compact.size() / 4 * 3, Qt::Uninitialized);
    qsizetype written = 0;
    // 1,073,741,824 characters per slice fit in int and are whole groups of four, giving
    // 805,306,368 bytes each.
    constexpr qsizetype kDecodeSlice = qsizetype(4) << 28;
    for (qsizetype offset = 0; offset < compact.size(); offset += kDecodeSlice) {
        const int length = static_cast<int>(qMin(kDecodeSlice, compact.size() - offset));
        // Blanks were taken out above; EVP_DecodeBlock would otherwise skip them at the
        // ends of a slice only.
        const int produced = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()) + written,
            Bytes(QByteArrayView(compact)) + offset, length);
        // EVP_DecodeBlock returns -1 when a character lies outside the Base64 alphabet.
        if (produced < 0)
            throw invalid();
        written += produced;
    }
    // written counts the bytes decoded from "=" as if they were data; subtracting padding removes
    // them.
    decoded.resize(written - padding);
    return decoded;
}

QByteArray Sha256(QByteArrayView bytes)
{
    // Sized for the largest digest EVP supports, then shrunk to the length reported, 32 bytes for
    // SHA-256.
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

// Converts the text to UTF-8 slice by slice, encrypts each slice into pending after the prefix,
// and encodes only whole three-byte groups of pending, so out receives one continuous Base64 text
// with padding only at its end.
void AppendEncryptedBase64(CipherMode mode, const QByteArray& key, const QByteArray& iv,
    QByteArrayView prefix, QStringView text, QByteArray& out)
{
    const bool cbc = mode == CipherMode::Cbc;
    // CBC is padded with PKCS#7, CFB8 runs without padding; any mode other than Cbc takes the CFB8
    // path.
    CipherContext context = Start(cbc ? EVP_aes_256_cbc() : EVP_aes_256_cfb8(), key, &iv, true, cbc);

    // Slices of a multiple of three bytes encode to Base64 without padding in between.
    constexpr qsizetype kSliceChars = 16 * 1024;
    QStringEncoder encoder(QStringEncoder::Utf8);
    // Sized once for a full slice and reused. The encoder carries a high surrogate left at the end
    // of one slice over to the next.
    QByteArray utf8(encoder.requiredSpace(kSliceChars), Qt::Uninitialized);
    // Holds the prefix, then ciphertext not yet encoded; after each encodeWhole(false) fewer than
    // three bytes remain.
    QByteArray pending(prefix.toByteArray());
    pending.reserve(utf8.size() + 2 * kAesBlockSize + 3);

    // Base64 is at least 4/3 of the text's length in UTF-16 units.
    out.reserve(out.size() + (text.size() + prefix.size() + 2 * kAesBlockSize) / 3 * 4 + 8);

    // With 17 pending bytes and last false, 15 are encoded into 20 characters and 2 stay; with
    // last true everything is encoded and "=" padding may follow.
    const auto encodeWhole = [&](bool last) {
        const qsizetype whole = last ? pending.size() : pending.size() - pending.size() % 3;
        AppendBase64(QByteArrayView(pending).first(whole), out);
        pending.remove(0, whole);
    };
    const auto cipherInto = [&](const unsigned char* input, int length) {
        const qsizetype start = pending.size();
        // Room for the input plus one block, since a CBC update may also emit bytes held back from
        // earlier input.
        pending.resize(start + length + kAesBlockSize);
        int produced = 0;
        auto* target = reinterpret_cast<unsigned char*>(pending.data()) + start;
        // A null input means finishing: the final call emits the padding block for CBC and nothing
        // for CFB8.
        const int ok = input ? EVP_EncryptUpdate(context.get(), target, &produced, input, length)
                             : EVP_EncryptFinal_ex(context.get(), target, &produced);
        if (ok != 1)
            Fail();
        pending.resize(start + produced);
    };

    // For empty text the loop is skipped; CBC still produces one full padding block at the final
    // call, CFB8 produces nothing, leaving only the prefix to encode.
    for (qsizetype position = 0; position < text.size(); position += kSliceChars) {
        const QStringView slice = text.sliced(position, qMin(kSliceChars, text.size() - position));
        // The encoder keeps a surrogate pair split across slices together.
        char* end = encoder.appendToBuffer(utf8.data(), slice);
        cipherInto(reinterpret_cast<const unsigned char*>(utf8.constData()),
            static_cast<int>(end - utf8.constData()));
        encodeWhole(false);
    }
    // Must run before the last encodeWhole so the final ciphertext bytes land in the same Base64
    // stream.
    cipherInto(nullptr, 0);
    encodeWhole(true);
}

QByteArray AesCbcDecryptRaw(const QByteArray& key, const QByteArray& iv, QByteArrayView cipher)
{
    // Checked here to give a specific message; an empty input passes and decrypts to an empty
    // array.
    if (cipher.size() % kAesBlockSize != 0)
        throw Error(QStringLiteral("Šifrovaná data mají neplatnou délku."));
    CipherContext context = Start(EVP_aes_256_cbc(), key, &iv, false, false);
    QByteArray plain;
    Run(context.get(), cipher, plain, kAesBlockSize);
    return plain;
}

QByteArray AesCfb8Decrypt(const QByteArray& key, const QByteArray& iv, QByteArrayView cipher)
{
    // Takes input of any length, including empty, and returns exactly as many bytes.
    CipherContext context = Start(EVP_aes_256_cfb8(), key, &iv, false, false);
    QByteArray out;
    Run(context.get(), cipher, out, kAesBlockSize);
    return out;
}

QByteArray AesEncryptBlock(const QByteArray& key, QByteArrayView block)
{
    // Exactly one block is accepted; the result is one 16-byte block, as ECB without padding adds
    // nothing.
    if (block.size() != kAesBlockSize)
        Fail();
    CipherContext context = Start(EVP_aes_256_ecb(), key, nullptr, true, false);
    QByteArray out;
    Run(context.get(), block, out, kAesBlockSize);
    return out;
}

} // namespace dotarix
