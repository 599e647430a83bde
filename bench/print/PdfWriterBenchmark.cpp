// Writing a long report through the PDF filter, against QPdfWriter painting the same page
// objects in the same run; and printing a large application (2,000 budget items, 100
// partners) from its template: layout and PDF together, against QPdfWriter painting the
// pages that layout prepared.
#include "engines/report/ReportEngine.h"
#include "engines/report/ReportObjects.h"
#include "engines/report/ReportTemplateReader.h"
#include "print/FontTable.h"
#include "print/PdfFilter.h"
#include "print/ReportTextMeasure.h"
#include "print/TtfInfo.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryFile>

#include <fstream>
#include <map>
#include <string>

using namespace dotarix;

namespace {

const QString FontyFolder = QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/fonty");

// Reads the family name declared inside the bundled TTF file, so the reports use exactly the name
// that font reports. The file is read on every call.
QString Family()
{
    TNaxTtfInfo info;
    info.SetFileName(FontyFolder + QStringLiteral("/arialcopy.ttf"));
    return info.FamilyName();
}

const TNaxFontTable& Table()
{
    // Built on the first call only: the table scans the font folder, and the file's own family is
    // set as the substitute.
    static const TNaxFontTable table = [] {
        TNaxFontTable t;
        t.Build({ FontyFolder });
        t.substituteFamily = Family();
        return t;
    }();
    return table;
}

// 100 A4 pages, each with a bold heading, 60 lines of Czech text and a picture.
const TPreparedReport& DenseReport()
{
    // Built once and shared by both PDF benchmarks, so each one writes the same report.
    static const TPreparedReport report = [] {
        const QString family = Family();
        const QStringList words = QStringLiteral(
            "Příliš žluťoučký kůň úpěl ďábelské ódy; žadatel předkládá projekt rozvoje obce, "
            "způsobilé výdaje činí 1 250 000 Kč, z toho spolufinancování 12,5 %.")
                                      .split(QLatin1Char(' '));
        QImage picture(160, 100, QImage::Format_RGB32);
        // Fills the picture with a pixel pattern that varies by position, so the image is not a
        // single flat colour.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor((x * 3) % 256, (y * 5) % 256, (x + y) % 256));

        TPreparedReport r;
        r.title = QStringLiteral("Žádost");
        // Each page gets a heading, a picture and 60 one-line memos.
        for (int p = 0; p < 100; ++p) {
            TPreparedPage& page = r.AddPage();
            auto& heading = page.Add<TReportMemo>();
            heading.bounds = QRectF(40, 30, 700, 30);
            heading.font.name = family;
            heading.font.size = 14;
            heading.font.style = fsBold;
            heading.frameSides = frBottom;
            heading.lines << QStringLiteral("Část %1: Popis projektu a jeho cíle").arg(p + 1);
            auto& logo = page.Add<TReportPicture>();
            logo.name = QStringLiteral("Obrazek%1").arg(p);
            logo.bounds = QRectF(600, 70, 150, 94);
            logo.image = picture;
            for (int line = 0; line < 60; ++line) {
                auto& memo = page.Add<TReportMemo>();
                // Lines are 17 units apart from y = 70. The first six span y 70 to 172 and stop at
                // a width of 550, short of the picture that starts at x = 600; the rest are 714
                // wide. The last line starts at 70 + 59 × 17 = 1073.
                memo.bounds = QRectF(40, 70 + line * 17, line < 6 ? 550 : 714, 17);
                memo.font.name = family;
                memo.font.size = 10;
                memo.font.style = line % 10 == 0 ? unsigned(fsBold) : 0u;
                if (line % 15 == 0)
                    memo.frameSides = frAll;
                QString text;
                for (int w = 0; text.size() < (line < 6 ? 80 : 110); ++w)
                    text += words[(p + line * 7 + w) % words.size()] + QLatin1Char(' ');
                memo.lines << text.trimmed();
            }
        }
        return r;
    }();
    return report;
}

// A new buffer and filter are made in each iteration. Images are exported as JPEG at 200 DPI and
// quality 80; bytes is the size from the last iteration.
void BM_TNaxPDFFilter(benchmark::State& state)
{
    const TPreparedReport& report = DenseReport();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        TNaxPDFFilter filter;
        filter.Creator = QStringLiteral("Dotarix");
        filter.SetExportImageFormat(ifJPG);
        filter.ImageDPI = 200;
        filter.JPEGQuality = 80;
        filter.SetScreenDpi(96);
        filter.SetFontTable(&Table());
        ExportReport(report, filter, buffer);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_TNaxPDFFilter)->Unit(benchmark::kMillisecond);

// The same prepared pages are painted through QPdfWriter at 96 DPI with no margins, matching the
// filter's screen DPI. A new page is started before every page except the first.
void BM_QPdfWriter(benchmark::State& state)
{
    const TPreparedReport& report = DenseReport();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Dotarix"));
        QPainter painter(&writer);
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            report.pages[i].Paint(painter);
        }
        // Ending the painter finishes the PDF, so its size is complete when read.
        painter.end();
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_QPdfWriter)->Unit(benchmark::kMillisecond);

// --- a large application ----------------------------------------------------------------

class MemoryTable : public TReportDataSource {
public:
    // Holds rows in memory under the given field names.
    MemoryTable(const QString& name, QStringList fields)
        : TReportDataSource(name)
        , fields_(std::move(fields))
    {
    }
    void Add(QVariantList row) { rows_.push_back(std::move(row)); }
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    int FieldIndex(const QString& field) const override
    {
        // The requested name is upper-cased and looked up, so the field list must be given in
        // upper case, as every list here is. A name not found gives -1.
        return static_cast<int>(fields_.indexOf(field.toUpper()));
    }
    QVariant Value(int row, int field) const override
    {
        // A row out of range or a negative field gives a null value; QVariantList::value also
        // gives a null value for a field past the end of the row.
        if (row < 0 || row >= RowCount() || field < 0)
            return {};
        return rows_[static_cast<std::size_t>(row)].value(field);
    }

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
};

// The data sources of an application with 2,000 budget items in 20 groups and 100 partners,
// each with an address and a contact person.
void AddLargeApplication(TReportEngine& engine)
{
    auto project = std::make_unique<MemoryTable>(QStringLiteral("dsPROJECT"),
        QStringList { QStringLiteral("NAME_CZ"), QStringLiteral("NAME_SHORT"), QStringLiteral("HASH") });
    project->Add({ QStringLiteral("Rozsáhlý projekt s dlouhým rozpočtem"), QStringLiteral("VELKY"),
        QStringLiteral("AB12CD") });
    engine.AddDataSource(std::move(project));
    auto subject = std::make_unique<MemoryTable>(QStringLiteral("dsSUBJECT_MAIN"),
        QStringList { QStringLiteral("SUBJECT_NAME"), QStringLiteral("ICO") });
    subject->Add({ QStringLiteral("Město Žadatelov"), QStringLiteral("00012345") });
    engine.AddDataSource(std::move(subject));

    auto costs = std::make_unique<MemoryTable>(QStringLiteral("dsTEMP_COSTS"),
        QStringList { QStringLiteral("LABEL"), QStringLiteral("UNIT"), QStringLiteral("ITEMS_COUNT"),
            QStringLiteral("ITEM_COSTS"), QStringLiteral("TOTAL_COSTS"), QStringLiteral("LEVEL"),
            QStringLiteral("ROOT_ID"), QStringLiteral("ROOT_TOTAL") });
    // Twenty groups, each a level-0 header totalling 99 × 1500 = 148,500 followed by 99 level-1
    // items at 3 × 500 = 1500. That makes 20 × 100 = 2,000 rows, with each row's ROOT_ID being its
    // group number.
    for (int g = 1; g <= 20; ++g) {
        costs->Add({ QStringLiteral("%1. Skupina nákladů %1").arg(g), QStringLiteral("Kč"), QVariant(),
            QVariant(), 99 * 1500.0, 0, g, 99 * 1500.0 });
        for (int i = 1; i <= 99; ++i)
            costs->Add({ QStringLiteral("  %1.%2. Položka rozpočtu číslo %2 skupiny %1").arg(g).arg(i),
                QStringLiteral("ks"), 3.0, 500.0, 1500.0, 1, g, 99 * 1500.0 });
    }
    engine.AddDataSource(std::move(costs));

    auto partners = std::make_unique<MemoryTable>(QStringLiteral("dsSUBJECT_PART"),
        QStringList { QStringLiteral("ID_SUBJECT"), QStringLiteral("SUBJECT_NAME"), QStringLiteral("ICO"),
            QStringLiteral("TEMP_TOTAL_COSTS") });
    auto addresses = std::make_unique<MemoryTable>(QStringLiteral("dsADDRESS_PART"),
        QStringList { QStringLiteral("ID_ADDRESS"), QStringLiteral("ID_SUBJECT"), QStringLiteral("STREET"),
            QStringLiteral("BUILDING_NAME"), QStringLiteral("TOWN"), QStringLiteral("PSC"),
            QStringLiteral("KRAJ") });
    auto persons = std::make_unique<MemoryTable>(QStringLiteral("dsPERSONS"),
        QStringList { QStringLiteral("ID_ADDRESS"), QStringLiteral("NAME"), QStringLiteral("SURNAME"),
            QStringLiteral("TEL") });
    // Partner, address and person p share the key 1000 + p: the address's ID_SUBJECT is the
    // partner's ID, and the person's ID_ADDRESS is the address's ID.
    for (int p = 0; p < 100; ++p) {
        partners->Add({ 1000 + p, QStringLiteral("Partnerská organizace č. %1").arg(p + 1),
            QString::number(70000000 + p), 25000.0 });
        addresses->Add({ 1000 + p, 1000 + p, QStringLiteral("Dlouhá"), QString::number(p + 1),
            QStringLiteral("Obec %1").arg(p), QStringLiteral("38%1").arg(p % 1000, 3, 10, QLatin1Char('0')),
            QStringLiteral("Jihočeský kraj") });
        persons->Add({ 1000 + p, QStringLiteral("Jan"), QStringLiteral("Novák %1").arg(p),
            QStringLiteral("380 000 %1").arg(p, 3, 10, QLatin1Char('0')) });
    }
    engine.AddDataSource(std::move(partners));
    engine.AddDataSource(std::move(addresses));
    engine.AddDataSource(std::move(persons));
}

// The OPRLZ/JPD3 family's template with the shared parts from the source tree, in the report
// font family.
TReportEngine& LargeApplicationEngine()
{
    // Built on the first call only. The template is loaded with the common report folder for its
    // shared parts, and every object's font is set to the bundled family so that measurement and
    // output use that font.
    static TReportEngine engine;
    static bool ready = false;
    if (!ready) {
        engine.Template() = LoadReportTemplate(
            QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/oprlz-jpd3/reports/Zadost.rtp"),
            { QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/common/reports") });
        for (TTemplateBand& band : engine.Template().bands)
            for (TTemplateObject& object : band.objects)
                object.font.name = Family();
        AddLargeApplication(engine);
        ready = true;
    }
    return engine;
}

// Peak resident memory in bytes since the last reset.
qint64 PeakResident()
{
    // Reads the VmHWM line, given in kB, and converts it to bytes. stoll skips the leading spaces
    // and stops at " kB". When no such line is found, the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

void ResetPeakResident()
{
    // On Linux, writing 5 to clear_refs resets the peak resident size to the current resident
    // size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_ApplicationPrint(benchmark::State& state)
{
    TReportEngine& engine = LargeApplicationEngine();
    // The engine keeps a pointer to this local measure, so each benchmark sets its own before
    // using the engine.
    TNaxReportTextMeasure measure(Table(), 96);
    engine.SetTextMeasure(&measure);
    qint64 bytes = 0;
    qint64 pages = 0;
    qint64 peak = 0;
    for (auto _ : state) {
        // As the print writes it: into a file, so that only the run's own memory counts.
        QTemporaryFile file;
        file.open();
        ResetPeakResident();
        const qint64 base = PeakResident();
        TNaxPDFFilter filter;
        filter.Creator = QStringLiteral("Dotarix");
        filter.SetScreenDpi(96);
        filter.SetFontTable(&Table());
        pages = static_cast<qint64>(engine.PrepareReport().pages.size());
        engine.Export(filter, file);
        file.flush();
        bytes = file.size();
        // Later runs reuse memory the allocator kept from the first: only the first one shows
        // how much a print needs.
        static qint64 firstPeak = PeakResident() - base;
        peak = firstPeak;
    }
    state.counters["pages"] = double(pages);
    state.counters["bytes"] = double(bytes);
    state.counters["peak_growth"] = double(peak);
    state.counters["peak_per_pdf_byte"] = bytes > 0 ? double(peak) / double(bytes) : 0.0;
    // An iteration-invariant rate multiplies the page count by the number of iterations and
    // divides by the time, which gives pages per second.
    state.counters["pages_per_s"]
        = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ApplicationPrint)->Unit(benchmark::kMillisecond);

void BM_ApplicationQPdfWriter(benchmark::State& state)
{
    TReportEngine& engine = LargeApplicationEngine();
    TNaxReportTextMeasure measure(Table(), 96);
    engine.SetTextMeasure(&measure);
    // Layout is done once, outside the loop, so only painting is timed; the reference points into
    // the engine's prepared result.
    const TPreparedReport& report = engine.PrepareReport();
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            report.pages[i].Paint(painter);
        }
        painter.end();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages_per_s"]
        = benchmark::Counter(double(report.pages.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ApplicationQPdfWriter)->Unit(benchmark::kMillisecond);

// Prints the ratio of the two runs after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps the adjusted real time of each iteration run by benchmark name and skips aggregate
    // runs; a later run with the same name overwrites the earlier time.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ours = times.find("BM_TNaxPDFFilter");
        const auto qt = times.find("BM_QPdfWriter");
        // A ratio is printed only when both runs were recorded and the divisor is positive.
        if (ours != times.end() && qt != times.end() && qt->second > 0)
            std::printf("ratio TNaxPDFFilter / QPdfWriter = %.3f\n", ours->second / qt->second);
        const auto print = times.find("BM_ApplicationPrint");
        const auto painted = times.find("BM_ApplicationQPdfWriter");
        if (print != times.end() && painted != times.end() && painted->second > 0)
            std::printf("ratio application print (layout + PDF) / QPdfWriter of the same pages = %.3f\n",
                print->second / painted->second);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform unless one is already set, so the benchmark can run without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The GUI application is created before any fonts or PDF painting are used, and the two
    // bundled font files are registered so that QPainter can find the family.
    QGuiApplication app(argc, argv);
    QFontDatabase::addApplicationFont(FontyFolder + QStringLiteral("/arialcopy.ttf"));
    QFontDatabase::addApplicationFont(FontyFolder + QStringLiteral("/arialcopybd.ttf"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
