// Peak memory of adding a 50 MB attachment to a document and saving the document, and of
// opening that document again, as a multiple of the attachment's size (counter "peak_ratio"). The heap is
// counted by the allocation functions of this binary (the kernel's peak resident size is not reliable in
// every sandbox); each run happens in a child process, so what the rest of the benchmark
// holds does not count.
#include "engines/dataset/Dataset.h"
#include "store/DocumentFile.h"
#include "store/DocumentHeader.h"
#include "store/TNaxClientDatasetList.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dotarix;

// Every heap block of the process passes through these, so the live bytes and their peak are
// known at any moment.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

std::atomic<long long> liveBytes { 0 };
std::atomic<long long> peakBytes { 0 };

void Counted(void* block)
{
    if (!block)
        return;
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(block));
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) { }
}

void Uncounted(void* block)
{
    if (block)
        liveBytes -= static_cast<long long>(malloc_usable_size(block));
}

} // namespace

extern "C" {
void* malloc(size_t size)
{
    void* block = __libc_malloc(size);
    Counted(block);
    return block;
}
void* calloc(size_t count, size_t size)
{
    void* block = __libc_calloc(count, size);
    Counted(block);
    return block;
}
void* realloc(void* block, size_t size)
{
    Uncounted(block);
    void* moved = __libc_realloc(block, size);
    Counted(moved ? moved : (size ? block : nullptr));
    return moved;
}
void free(void* block)
{
    Uncounted(block);
    __libc_free(block);
}
void* memalign(size_t alignment, size_t size)
{
    void* block = __libc_memalign(alignment, size);
    Counted(block);
    return block;
}
void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void** result, size_t alignment, size_t size)
{
    *result = memalign(alignment, size);
    return *result ? 0 : ENOMEM;
}
}

namespace {

constexpr qint64 kAttachmentBytes = 50LL * 1024 * 1024;

// In the child: read the file into an attachment row as the dialog does, save the document.
double AddAndSave(const QString& attachment, const QString& document)
{
    TNaxClientDatasetList tables;
    TNaxClientDatasetList codeLists;
    Dataset* appendices = tables.Add(QStringLiteral("APPENDIX"));
    appendices->FieldDefs().Add(QStringLiteral("ID_APPENDIX"), FieldType::Integer);
    appendices->FieldDefs().Add(QStringLiteral("PATH"), FieldType::String, 256);
    appendices->FieldDefs().Add(QStringLiteral("DATA"), FieldType::Blob);
    appendices->CreateDataSet();
    const long long baseline = liveBytes.load();
    peakBytes = baseline;
    {
        QFile file(attachment);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        QByteArray content;
        content.reserve(file.size());
        while (!file.atEnd())
            content.append(file.read(1024 * 1024));
        appendices->AppendRecord({ 1, QStringLiteral("priloha.bin"), content });
    }
    DocumentHeader header;
    DocumentFile::Save(document, header, tables, codeLists);
    return double(peakBytes.load() - baseline) / double(kAttachmentBytes);
}

// In the child: read the document with its attachment back.
double Open(const QString& document)
{
    const long long baseline = liveBytes.load();
    peakBytes = baseline;
    TNaxClientDatasetList tables;
    TNaxClientDatasetList codeLists;
    DocumentFile::Load(document, tables, codeLists);
    return double(peakBytes.load() - baseline) / double(kAttachmentBytes);
}

// Runs measure in a child process and hands its result back.
double InChild(const std::function<double()>& measure)
{
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        double result = -1;
        try {
            result = measure();
        } catch (...) {
        }
        [[maybe_unused]] const auto written = write(channel[1], &result, sizeof result);
        _exit(0);
    }
    close(channel[1]);
    double ratio = -1;
    if (read(channel[0], &ratio, sizeof ratio) != sizeof ratio)
        ratio = -1;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return ratio;
}

void BM_AttachmentAddAndSavePeak(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString attachment = folder.filePath(QStringLiteral("priloha.bin"));
    {
        // Random bytes: an attachment that does not compress (a scan, a packed file).
        QByteArray bytes(kAttachmentBytes, Qt::Uninitialized);
        QRandomGenerator random(58);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        QFile file(attachment);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("cannot write the attachment");
            return;
        }
    }
    const QString document = folder.filePath(QStringLiteral("dokument.dtx"));
    double ratio = -1;
    double openRatio = -1;
    for (auto _ : state) {
        ratio = InChild([&] { return AddAndSave(attachment, document); });
        openRatio = InChild([&] { return Open(document); });
    }
    if (ratio < 0 || openRatio < 0)
        state.SkipWithError("the child could not measure its peak");
    state.counters["peak_ratio"] = ratio;
    state.counters["open_peak_ratio"] = openRatio;
}

} // namespace

BENCHMARK(BM_AttachmentAddAndSavePeak)->Iterations(1)->Unit(benchmark::kMillisecond);
