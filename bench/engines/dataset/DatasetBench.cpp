// Filtering and data packets against their baselines in the same run: a hand-written
// loop over the same stored values, memcpy of the same byte count, and zlib level 1
// of the packet alone.

#include "engines/dataset/Dataset.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QLocale>

#include <cstring>
#include <random>

namespace dotarix {
namespace {

// Enough rows that per-row cost dominates fixed overhead.
constexpr int kRows = 200000;

// The hand loop tests exactly these two conditions: column 1 equals S and column 2 equals 1.
const QString kFilter = QStringLiteral("TYPE='S' AND ID_SUBJECT = 1");

// The same rows the engine stores, laid out as the engine keeps them.
struct Table {
    Dataset dataset;
    // Holds the values stored per row in field order. The hand loop reads only column 1 (TYPE, a
    // QString) and column 2 (ID_SUBJECT, an int).
    std::vector<std::vector<QVariant>> rows;
};

Table& RowTable()
{
    // Built on the first call and then shared by every benchmark in the run; it is never freed.
    // The fixed seed 7 gives the same rows on every run. TYPE is one of four letters and
    // ID_SUBJECT is 1..5, so the filter keeps about one row in twenty, around 10,000 rows.
    static Table* table = [] {
        auto* t = new Table;
        auto& defs = t->dataset.FieldDefs();
        defs.Add("ID_ADDRESS", FieldType::Integer);
        defs.Add("TYPE", FieldType::String, 1);
        defs.Add("ID_SUBJECT", FieldType::Integer);
        defs.Add("NAME", FieldType::String, 60);
        defs.Add("AMOUNT", FieldType::BCD);
        defs.Add("VALID_FROM", FieldType::Date);
        t->dataset.CreateDataSet();
        std::mt19937 random(7);
        const QString types = QStringLiteral("SJPA");
        t->dataset.DisableControls();
        for (int i = 0; i < kRows; ++i) {
            const QString type = types.mid(int(random() % 4), 1);
            const int subject = int(random() % 5) + 1;
            const QString name = QStringLiteral("Účastník projektu č. %1").arg(random() % 100000);
            const QDate date = QDate(2005, 1, 1).addDays(int(random() % 1000));
            // The dataset's AMOUNT has two decimals in 0.00..9999.99. The vector's column 4 comes
            // from a separate draw, which the hand loop never reads.
            t->dataset.AppendRecord({ i, type, subject, name, double(random() % 1000000) / 100, date });
            t->rows.push_back({ i, type, subject, name, qint64(random() % 100000000), date });
        }
        t->dataset.EnableControls();
        return t;
    }();
    return *table;
}

Dataset& BlobTable()
{
    // Fifty records of 1 MiB each (1 << 20 bytes), 50 MiB in total, built once with seed 11.
    static Dataset* table = [] {
        auto* ds = new Dataset;
        ds->FieldDefs().Add("ID", FieldType::Integer);
        ds->FieldDefs().Add("DATA", FieldType::Blob);
        ds->CreateDataSet();
        std::mt19937 random(11);
        for (int i = 0; i < 50; ++i) {
            // Half random, half repeated bytes: compressible like attached documents.
            QByteArray blob(1 << 20, Qt::Uninitialized);
            for (int j = 0; j < blob.size(); ++j)
                blob[j] = char(j % 2 ? random() & 0xff : j & 0x0f);
            ds->AppendRecord({ i, blob });
        }
        return ds;
    }();
    return *table;
}

void Filter(benchmark::State& state)
{
    Dataset& ds = RowTable().dataset;
    // Filtering is switched on once. Each iteration then sets the filter text again, so every
    // iteration evaluates it over all rows. Afterwards the filter is cleared and switched off, so
    // later benchmarks see every row.
    ds.SetFiltered(true);
    for (auto _ : state) {
        ds.SetFilter(kFilter);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    ds.SetFilter({});
    ds.SetFiltered(false);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(Filter)->Unit(benchmark::kMillisecond);

void FilterHandLoop(benchmark::State& state)
{
    const auto& rows = RowTable().rows;
    const QString wanted = QStringLiteral("S");
    std::vector<const std::vector<QVariant>*> view;
    for (auto _ : state) {
        view.clear();
        // With the full row count reserved, push_back never reallocates inside the timed loop.
        view.reserve(rows.size());
        for (const auto& row : rows) {
            const QVariant& type = row[1];
            const QVariant& subject = row[2];
            // Reads each QVariant's payload directly. The casts hold only because the rows were
            // built with a QString in column 1 and an int in column 2.
            if (type.isValid() && *static_cast<const QString*>(type.constData()) == wanted
                && subject.isValid() && *static_cast<const int*>(subject.constData()) == 1)
                view.push_back(&row);
        }
        benchmark::DoNotOptimize(view.size());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(FilterHandLoop)->Unit(benchmark::kMillisecond);

void Memcpy(benchmark::State& state, qsizetype size)
{
    QByteArray source(size, 'x');
    QByteArray target(size, Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(target.data(), source.constData(), size_t(size));
        // ClobberMemory keeps the compiler from dropping the copy, since the target is never read.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void SaveRows(benchmark::State& state)
{
    Dataset& ds = RowTable().dataset;
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray packet = ds.SaveToPacket();
        // The size of the last packet gives the bytes per iteration used for throughput.
        size = packet.size();
        benchmark::DoNotOptimize(packet.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(SaveRows)->Unit(benchmark::kMillisecond);

// Into a fresh dataset, as opening a document does; freeing it is not timed.
void LoadRows(benchmark::State& state)
{
    // The packet is made once, so each iteration times only loading it.
    const QByteArray packet = RowTable().dataset.SaveToPacket();
    for (auto _ : state) {
        auto target = std::make_unique<Dataset>();
        target->LoadFromPacket(packet);
        // Destroying the loaded dataset is excluded from the timing by pausing around the reset.
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * packet.size());
}
BENCHMARK(LoadRows)->Unit(benchmark::kMillisecond);

void MemcpyRows(benchmark::State& state)
{
    // A copy of exactly as many bytes as the packet holds: the floor for any save or load.
    Memcpy(state, RowTable().dataset.SaveToPacket().size());
}
BENCHMARK(MemcpyRows)->Unit(benchmark::kMillisecond);

QByteArray Compress(const QByteArray& packet)
{
    // compressBound gives the worst-case output size. compress2 at level 1 then overwrites size
    // with the length it actually wrote, and the buffer is cut to that length.
    uLongf size = compressBound(uLong(packet.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(packet.constData()),
        uLong(packet.size()), 1);
    out.resize(qsizetype(size));
    return out;
}

void SaveAndCompressRows(benchmark::State& state)
{
    Dataset& ds = RowTable().dataset;
    // Save plus compress. Subtracting CompressRowsOnly from this gives the cost of the save alone.
    for (auto _ : state)
        benchmark::DoNotOptimize(Compress(ds.SaveToPacket()).size());
}
BENCHMARK(SaveAndCompressRows)->Unit(benchmark::kMillisecond);

void CompressRowsOnly(benchmark::State& state)
{
    // The packet is built once, so only zlib is timed.
    const QByteArray packet = RowTable().dataset.SaveToPacket();
    for (auto _ : state)
        benchmark::DoNotOptimize(Compress(packet).size());
}
BENCHMARK(CompressRowsOnly)->Unit(benchmark::kMillisecond);

void SaveBlobs(benchmark::State& state)
{
    Dataset& ds = BlobTable();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray packet = ds.SaveToPacket();
        size = packet.size();
        benchmark::DoNotOptimize(packet.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(SaveBlobs)->Unit(benchmark::kMillisecond);

// Into a fresh dataset, as opening a document does; freeing it is not timed.
void LoadBlobs(benchmark::State& state)
{
    // As for the rows, the packet is made once and freeing is not timed.
    const QByteArray packet = BlobTable().SaveToPacket();
    for (auto _ : state) {
        auto target = std::make_unique<Dataset>();
        target->LoadFromPacket(packet);
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * packet.size());
}
BENCHMARK(LoadBlobs)->Unit(benchmark::kMillisecond);

void MemcpyBlobs(benchmark::State& state)
{
    // Byte-count baseline for the blob packet.
    Memcpy(state, BlobTable().SaveToPacket().size());
}
BENCHMARK(MemcpyBlobs)->Unit(benchmark::kMillisecond);

void SaveAndCompressBlobs(benchmark::State& state)
{
    Dataset& ds = BlobTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(Compress(ds.SaveToPacket()).size());
}
BENCHMARK(SaveAndCompressBlobs)->Unit(benchmark::kMillisecond);

void CompressBlobsOnly(benchmark::State& state)
{
    const QByteArray packet = BlobTable().SaveToPacket();
    for (auto _ : state)
        benchmark::DoNotOptimize(Compress(packet).size());
}
BENCHMARK(CompressBlobsOnly)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace dotarix

int main(int argc, char** argv)
{
    // A QCoreApplication is enough because no widgets are made here. The default locale is Czech
    // for every benchmark.
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
