// Enveloping a large export against the bare cryptography it is made of: the envelope
// should cost little beyond AES-256-CBC and Base64 of the same bytes.

#include "exchange/EncryptDocumentKeys.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

namespace {

// The size the repeated export text aims for.
constexpr qsizetype kExportBytes = 50 * 1024 * 1024;

const QString& ExportText()
{
    // Built once. The record is repeated as many whole times as fit in 50 MiB of UTF-8, so the
    // result is a little under 50 MiB. The record has non-ASCII letters, so its UTF-8 size rather
    // than its QString length is what counts.
    static const QString text = [] {
        const QString record = QString::fromUtf8(
            "<TABLE><PROJECT_COSTS><UID>{6F9619FF-8B86-D011-B42D-00C04FC964FF}</UID><ID_PROJECT_COSTS>17"
            "</ID_PROJECT_COSTS><NAZEV>Stavební úpravy objektu č. p. 128, Žďár nad Sázavou</NAZEV>"
            "<CASTKA>1250000.5</CASTKA><DATUM>2006-03-01T00:00:00</DATUM></PROJECT_COSTS></TABLE>\n");
        QString result = record.repeated(kExportBytes / record.toUtf8().size());
        return result;
    }();
    return text;
}

void EnvelopeExport(benchmark::State& state)
{
    const QString& text = ExportText();
    for (auto _ : state) {
        QByteArray envelope = dotarix::EncryptExportDocument(QStringLiteral("Dotarix05"), text);
        benchmark::DoNotOptimize(envelope.data());
    }
    // Throughput is counted in UTF-8 bytes of the text, converted after the timed loop.
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
}

// Baseline: the same UTF-8 bytes through EVP AES-256-CBC and EVP Base64, nothing else.
void RawAesAndBase64(benchmark::State& state)
{
    const QByteArray plain = ExportText().toUtf8();
    const unsigned char key[32] = { 1, 2, 3 };
    const unsigned char iv[16] = { 4, 5, 6 };
    for (auto _ : state) {
        // CBC padding adds at most one 16-byte block, so plain plus 16 bytes always fits the
        // cipher text.
        QByteArray cipher(plain.size() + 16, Qt::Uninitialized);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key, iv);
        int n = 0;
        int tail = 0;
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()), &n,
            reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size()));
        EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(cipher.data()) + n, &tail);
        EVP_CIPHER_CTX_free(context);
        cipher.resize(n + tail);
        // Base64 takes 4 characters for every 3 bytes, rounded up, plus one for the terminating
        // NUL that EVP_EncodeBlock writes. Example: 100 cipher bytes need 4 * 34 + 1 = 137.
        QByteArray base64(4 * ((cipher.size() + 2) / 3) + 1, Qt::Uninitialized);
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
            reinterpret_cast<const unsigned char*>(cipher.constData()), int(cipher.size()));
        benchmark::DoNotOptimize(base64.data());
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
}

} // namespace

BENCHMARK(RawAesAndBase64)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EnvelopeExport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Provides main; no Qt application object is created for these benchmarks.
BENCHMARK_MAIN();
