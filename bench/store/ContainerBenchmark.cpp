// Writing and reading a document-sized container (one 50 MB blob table, one 200,000-row
// table), each against plain zlib on the same packet bytes: compress2 at level 1 for
// writing, uncompress for reading; and opening a whole 100 MB document file through the
// life cycle against uncompress of its two containers' entries. The ratios are printed at
// the end of the run.
#include "document/AppState.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentView.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "store/DocumentFile.h"
#include "store/TNaxClientDatasetList.h"

#include <QBuffer>
#include <QDate>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>

using namespace dotarix;

namespace {

// Holds what the container benchmarks share: the two-table list, each table's packet from
// SaveToPacket, that packet compressed by compress2 at level 1, and the whole container from
// SaveToStream. Packets and compressed are filled in the same order, so entry i of one belongs to
// entry i of the other, and UncompressEach relies on that pairing.
struct Fixture {
    TNaxClientDatasetList list;
    std::vector<QByteArray> packets;
    std::vector<QByteArray> compressed;
    QByteArray container;

    Fixture()
    {
        // A fixed seed gives the same words, amounts and rates on every run, so medians from
        // separate runs measure the same bytes.
        QRandomGenerator random(2005);
        const char* words[] = { "projekt", "obec", "rekonstrukce", "školy", "náklady", "podpora", "žádost",
            "investice", "rozvoj", "infrastruktury", "2005", "Třeboň", "kraj", "opatření" };
        // Appends random words, each followed by a space, until the string has at least length
        // characters, then cuts it to exactly length. For length 55 it may build 61 characters and
        // drop the last 6. The Czech letters are multibyte in UTF-8, so the byte size is larger
        // than length.
        const auto text = [&](qsizetype length) {
            QString result;
            while (result.size() < length)
                result += QString::fromUtf8(words[random.bounded(14)]) + QLatin1Char(' ');
            return result.left(length);
        };

        Dataset* blobs = list.Add(QStringLiteral("APPENDIX"));
        blobs->FieldDefs().Add(QStringLiteral("ID_APPENDIX"), FieldType::Integer);
        blobs->FieldDefs().Add(QStringLiteral("CONTENT"), FieldType::Blob);
        blobs->CreateDataSet();
        QByteArray blob;
        // The buffer is reserved once so the appends do not regrow it. The loop adds
        // 4000-character chunks until the blob reaches 50 MiB, and resize then trims the last
        // chunk, leaving exactly 52,428,800 bytes.
        blob.reserve(50 * 1024 * 1024);
        while (blob.size() < 50 * 1024 * 1024)
            blob += text(4000).toUtf8();
        blob.resize(50 * 1024 * 1024);
        blobs->AppendRecord({ 1, blob });

        Dataset* rows = list.Add(QStringLiteral("PROJECT_COSTS"));
        FieldDefs& defs = rows->FieldDefs();
        defs.Add(QStringLiteral("ID_PROJECT_COSTS"), FieldType::Integer);
        defs.Add(QStringLiteral("NAME"), FieldType::String, 100);
        defs.Add(QStringLiteral("NOTE"), FieldType::Memo);
        defs.Add(QStringLiteral("AMOUNT"), FieldType::BCD);
        defs.Add(QStringLiteral("RATE"), FieldType::Float);
        defs.Add(QStringLiteral("START_DATE"), FieldType::Date);
        defs.Add(QStringLiteral("ELIGIBLE"), FieldType::Boolean);
        rows->CreateDataSet();
        // Amounts are random.bounded(1000000) / 100.0, so 0.00 to 9999.99 with two decimals. Dates
        // cycle through 700 days from 1 January 2005, and every third row is eligible.
        for (int i = 1; i <= 200000; ++i)
            rows->AppendRecord({ i, text(55), text(55), random.bounded(1000000) / 100.0,
                random.generateDouble(), QDate(2005, 1, 1).addDays(i % 700), i % 3 == 0 });

        for (int i = 0; i < list.Count(); ++i) {
            packets.push_back(list.Items(i)->SaveToPacket());
            // compressBound is the largest output zlib can produce for this input. compress2 then
            // lowers size to the bytes it actually wrote, and resize keeps only those. Its return
            // code is not checked.
            uLongf size = compressBound(static_cast<uLong>(packets.back().size()));
            QByteArray out(static_cast<qsizetype>(size), '\0');
            compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(packets.back().constData()),
                static_cast<uLong>(packets.back().size()), 1);
            out.resize(static_cast<qsizetype>(size));
            compressed.push_back(out);
        }
        // The container is written by the same SaveToStream call that BM_ContainerWrite times, so
        // BM_ContainerRead loads exactly what a write produces.
        QBuffer device(&container);
        device.open(QIODevice::WriteOnly);
        list.SaveToStream(&device, false);
    }
};

// A function-local static is built on first call and kept until exit. main calls it before any
// benchmark runs, so the fixture's long build is never timed.
Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

void BM_ContainerWrite(benchmark::State& state)
{
    Fixture& data = Data();
    for (auto _ : state) {
        // Each iteration writes into a new, empty array, so the cost of growing the output buffer
        // is part of every measured write.
        QByteArray bytes;
        QBuffer device(&bytes);
        device.open(QIODevice::WriteOnly);
        data.list.SaveToStream(&device, false);
        benchmark::DoNotOptimize(bytes.data());
    }
    // Throughput counts the uncompressed packet bytes, not the container size, so it matches the
    // input that the compress2 baseline handles.
    qint64 total = 0;
    for (const QByteArray& packet : data.packets)
        total += packet.size();
    state.SetBytesProcessed(state.iterations() * total);
}

void BM_Baseline_Compress2Level1(benchmark::State& state)
{
    Fixture& data = Data();
    for (auto _ : state) {
        for (const QByteArray& packet : data.packets) {
            uLongf size = compressBound(static_cast<uLong>(packet.size()));
            // The buffer is left uninitialized because compress2 writes every byte it reports. The
            // output is discarded; only the work is timed.
            QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
            compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(packet.constData()), static_cast<uLong>(packet.size()), 1);
            benchmark::DoNotOptimize(out.data());
        }
    }
}

void BM_ContainerRead(benchmark::State& state)
{
    Fixture& data = Data();
    for (auto _ : state) {
        QBuffer device;
        device.setData(data.container);
        device.open(QIODevice::ReadOnly);
        // A new list each iteration means every load starts from an empty list.
        TNaxClientDatasetList list;
        list.LoadFromStream(&device);
        benchmark::DoNotOptimize(list.Count());
    }
}

// The baseline of reading: plain zlib inflating each packet into a buffer of its size.
void UncompressEach(const std::vector<QByteArray>& packets, const std::vector<QByteArray>& compressed)
{
    for (size_t i = 0; i < packets.size(); ++i) {
        // The output is sized to the original packet length, which is exactly what uncompress
        // needs to inflate the entry. The result code is ignored, as in the compress baseline.
        QByteArray out(packets[i].size(), Qt::Uninitialized);
        uLongf size = static_cast<uLongf>(out.size());
        uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(compressed[i].constData()),
            static_cast<uLong>(compressed[i].size()));
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Baseline_Uncompress(benchmark::State& state)
{
    Fixture& data = Data();
    for (auto _ : state)
        UncompressEach(data.packets, data.compressed);
}

// A document as the editor keeps it: a 50 MB attachment, 100,000 budget rows and 100,000
// list rows in the tables, a municipality list among the code lists.
struct DocumentFixture {
    // The temporary folder lives as long as the static fixture, so the saved document at path
    // stays on disk for every open.
    QTemporaryDir folder;
    QString path;
    std::vector<QByteArray> packets;
    std::vector<QByteArray> compressed;

    DocumentFixture()
    {
        QRandomGenerator random(2006);
        const char* words[] = { "projekt", "obec", "rekonstrukce", "školy", "náklady", "podpora", "žádost",
            "investice", "rozvoj", "infrastruktury", "2006", "Tábor", "kraj", "opatření" };
        const auto text = [&](qsizetype length) {
            QString result;
            while (result.size() < length)
                result += QString::fromUtf8(words[random.bounded(14)]) + QLatin1Char(' ');
            return result.left(length);
        };
        // The tables and code lists are local: only the saved file, the packets and their
        // compressions outlive the constructor.
        TNaxClientDatasetList tables;
        Dataset* appendix = tables.Add(QStringLiteral("APPENDIX"));
        appendix->FieldDefs().Add(QStringLiteral("ID_APPENDIX"), FieldType::Integer);
        appendix->FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 100);
        appendix->FieldDefs().Add(QStringLiteral("DATA"), FieldType::Blob);
        appendix->CreateDataSet();
        QByteArray blob;
        blob.reserve(50 * 1024 * 1024);
        while (blob.size() < 50 * 1024 * 1024)
            blob += text(4000).toUtf8();
        blob.resize(50 * 1024 * 1024);
        appendix->AppendRecord({ 1, QStringLiteral("Projektová dokumentace.pdf"), blob });

        // Both tables get the same layout and 100,000 rows each. PARENT_ITEM is i / 10, so rows
        // 1–9 have parent 0 and rows 10–19 have parent 1.
        for (const char* name : { "PROJECT_COSTS", "PRJ_LIST" }) {
            Dataset* rows = tables.Add(QLatin1String(name));
            FieldDefs& defs = rows->FieldDefs();
            defs.Add(QStringLiteral("ID"), FieldType::Integer);
            defs.Add(QStringLiteral("PARENT_ITEM"), FieldType::Integer);
            defs.Add(QStringLiteral("NAME"), FieldType::String, 100);
            defs.Add(QStringLiteral("NOTE"), FieldType::Memo);
            defs.Add(QStringLiteral("TOTAL_COSTS"), FieldType::BCD);
            defs.Add(QStringLiteral("RATE"), FieldType::Float);
            defs.Add(QStringLiteral("START_DATE"), FieldType::Date);
            defs.Add(QStringLiteral("ELIGIBLE"), FieldType::Boolean);
            rows->CreateDataSet();
            for (int i = 1; i <= 100000; ++i)
                rows->AppendRecord({ i, i / 10, text(55), text(55), random.bounded(1000000) / 100.0,
                    random.generateDouble(), QDate(2006, 1, 1).addDays(i % 700), i % 3 == 0 });
        }
        TNaxClientDatasetList codeLists;
        Dataset* towns = codeLists.Add(QStringLiteral("ZUJ"));
        towns->FieldDefs().Add(QStringLiteral("ID_ZUJ"), FieldType::Integer);
        towns->FieldDefs().Add(QStringLiteral("NAZEV_C"), FieldType::String, 50);
        towns->FieldDefs().Add(QStringLiteral("KOD_NUTS"), FieldType::String, 12);
        towns->CreateDataSet();
        for (int i = 1; i <= 6300; ++i)
            towns->AppendRecord({ i, text(20), QStringLiteral("CZ%1").arg(i, 10, 10, QLatin1Char('0')) });

        // Entries are gathered table by table, then code list by code list, so the document
        // baseline inflates every entry of both containers.
        for (TNaxClientDatasetList* list : { &tables, &codeLists }) {
            for (int i = 0; i < list->Count(); ++i) {
                packets.push_back(list->Items(i)->SaveToPacket());
                uLongf size = compressBound(static_cast<uLong>(packets.back().size()));
                QByteArray out(static_cast<qsizetype>(size), '\0');
                compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                    reinterpret_cast<const Bytef*>(packets.back().constData()),
                    static_cast<uLong>(packets.back().size()), 1);
                out.resize(static_cast<qsizetype>(size));
                compressed.push_back(out);
            }
        }
        DocumentHeader header;
        header.RequestName = QStringLiteral("Velká žádost");
        header.OPName = QStringLiteral("OPRLZ-GP");
        header.StaticDataUID = QStringLiteral("OPRLZ-GP-2006.1");
        header.KeyName = QStringLiteral("Dotarix05");
        path = folder.filePath(QStringLiteral("Velka_zadost.dtx"));
        DocumentFile::Save(path, header, tables, codeLists);
        // The process-wide configuration is given the header's OPName and StaticDataUID, so the
        // open benchmarks run with a configuration that matches the saved document.
        ProgrammeConfiguration& config = AppState::Instance().Configuration();
        config.OPName = header.OPName;
        config.StaticDataUID = header.StaticDataUID;
    }
};

DocumentFixture& Document()
{
    static DocumentFixture fixture;
    return fixture;
}

// The shell without a window: opening ends in showing, which costs nothing here.
class BenchView : public DocumentView {
public:
    // Showing and command states are only recorded in memory. ShowWarning does nothing, and
    // ChooseGrantSchema returns no choice. CommandEnabled reports false for any command never set.
    void ShowDocument(bool, OpenMode) override { shown_ = true; }
    bool DocumentShown() const override { return shown_; }
    void SetCommandEnabled(DocumentCommand command, bool enabled) override { commands_[command] = enabled; }
    bool CommandEnabled(DocumentCommand command) const override { return commands_.value(command, false); }
    void ShowWarning(const QString&, const QString&, bool) override { }
    std::optional<GrantSchemaEntry> ChooseGrantSchema(const QList<GrantSchemaEntry>&) override
    {
        return std::nullopt;
    }

private:
    bool shown_ = false;
    QMap<DocumentCommand, bool> commands_;
};

// Everything OpenDocument does: reading the file, both containers into the process-wide
// lists, showing, and refreshing the backup copy beside it.
void BM_DocumentOpen(benchmark::State& state)
{
    DocumentFixture& document = Document();
    BenchView view;
    // The view and life cycle are created once, outside the loop, so every iteration reopens the
    // same file through the same object.
    DocumentLifeCycle life(view, document.folder.path());
    for (auto _ : state) {
        // A failed open marks the benchmark as errored, but the loop keeps running its remaining
        // iterations.
        if (!life.OpenDocument(document.path, false))
            state.SkipWithError("the document did not open");
        benchmark::DoNotOptimize(AppState::Instance().DocumentDataList().Count());
    }
}

void BM_Baseline_UncompressDocument(benchmark::State& state)
{
    DocumentFixture& document = Document();
    for (auto _ : state)
        UncompressEach(document.packets, document.compressed);
}

// The open and its baseline one right after the other, fifteen times: the median of the
// fifteen ratios does not move with the load of a shared machine as separate runs do.
void BM_DocumentOpenAgainstUncompress(benchmark::State& state)
{
    DocumentFixture& document = Document();
    BenchView view;
    DocumentLifeCycle life(view, document.folder.path());
    std::vector<double> ratios;
    for (auto _ : state) {
        // The baseline runs first, then the open, each timed on its own. Only the open's time is
        // reported, and the ratio divides it by the baseline's. For example, an open of 300 ms
        // against 200 ms of inflating records 1.5.
        const auto start = std::chrono::steady_clock::now();
        UncompressEach(document.packets, document.compressed);
        const auto between = std::chrono::steady_clock::now();
        if (!life.OpenDocument(document.path, false))
            state.SkipWithError("the document did not open");
        const auto end = std::chrono::steady_clock::now();
        const std::chrono::duration<double> open = end - between;
        state.SetIterationTime(open.count());
        ratios.push_back(open / (between - start));
    }
    // After sorting, index size / 2 is the median. With fifteen ratios that is index 7, the
    // eighth. The empty check covers a loop that never ran.
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty())
        state.counters["median_ratio"] = ratios[ratios.size() / 2];
}

// Each measured five times, the medians compared: a single run on a shared machine varies by
// a third.
void Measured(benchmark::internal::Benchmark* benchmark)
{
    // Three iterations in each of five repetitions. Only the aggregates (mean, median, standard
    // deviation) are reported, and RatioReporter keeps the median row.
    benchmark->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_ContainerWrite)->Apply(Measured);
BENCHMARK(BM_Baseline_Compress2Level1)->Apply(Measured);
BENCHMARK(BM_ContainerRead)->Apply(Measured);
BENCHMARK(BM_Baseline_Uncompress)->Apply(Measured);
BENCHMARK(BM_DocumentOpen)->Apply(Measured);
BENCHMARK(BM_Baseline_UncompressDocument)->Apply(Measured);
// With manual time, the reported time is the open alone, without the uncompress that precedes it
// in each iteration. Having no repetitions, it yields no median row, so the reporter does not pair
// it.
BENCHMARK(BM_DocumentOpenAgainstUncompress)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

// Prints each container figure as a ratio of medians to its zlib baseline after the usual
// table: wall clock and CPU time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints the usual table first, then remembers each median aggregate by function name. Subject
    // and baseline use the same millisecond unit, so their quotient has no unit.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                medians_[run.run_name.function_name]
                    = { run.GetAdjustedRealTime(), run.GetAdjustedCPUTime() };
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ratio = [this](const char* subject, const char* baseline) {
            const auto s = medians_.find(subject);
            const auto b = medians_.find(baseline);
            // A pair is skipped if either median is missing, for example when a filter excluded a
            // benchmark, or if the baseline time is not positive, which would make the division
            // meaningless.
            if (s == medians_.end() || b == medians_.end() || b->second.real <= 0 || b->second.cpu <= 0)
                return;
            std::cout << subject << " / " << baseline << ": wall clock " << s->second.real / b->second.real
                      << ", CPU " << s->second.cpu / b->second.cpu << "\n";
        };
        ratio("BM_ContainerWrite", "BM_Baseline_Compress2Level1");
        ratio("BM_ContainerRead", "BM_Baseline_Uncompress");
        ratio("BM_DocumentOpen", "BM_Baseline_UncompressDocument");
    }

private:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    // Keyed by function name. A later median for the same name overwrites the earlier one.
    std::map<std::string, Times> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Data(); // built once, outside every measurement
    Document();
    // Passing this reporter replaces the default console output, and its Finalize adds the ratio
    // lines after the table.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
