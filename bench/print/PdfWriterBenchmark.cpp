// Writing a long report through the PDF filter, against QPdfWriter painting the same page
// objects in the same run.
#include "engines/report/ReportObjects.h"
#include "print/FontTable.h"
#include "print/PdfFilter.h"
#include "print/TtfInfo.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <map>

using namespace dotarix;

namespace {

const QString FontyFolder = QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/fonty");

QString Family()
{
    TNaxTtfInfo info;
    info.SetFileName(FontyFolder + QStringLiteral("/arialcopy.ttf"));
    return info.FamilyName();
}

const TNaxFontTable& Table()
{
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
    static const TPreparedReport report = [] {
        const QString family = Family();
        const QStringList words = QStringLiteral(
            "Příliš žluťoučký kůň úpěl ďábelské ódy; žadatel předkládá projekt rozvoje obce, "
            "způsobilé výdaje činí 1 250 000 Kč, z toho spolufinancování 12,5 %.")
                                      .split(QLatin1Char(' '));
        QImage picture(160, 100, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixelColor(x, y, QColor((x * 3) % 256, (y * 5) % 256, (x + y) % 256));

        TPreparedReport r;
        r.title = QStringLiteral("Žádost");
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
                memo.bounds = QRectF(40, 70 + line * 17, line < 6 ? 550 : 714, 17);
                memo.font.name = family;
                memo.font.size = 10;
                memo.font.style = line % 10 == 0 ? int(fsBold) : 0;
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
        painter.end();
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_QPdfWriter)->Unit(benchmark::kMillisecond);

// Prints the ratio of the two runs after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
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
        if (ours != times.end() && qt != times.end() && qt->second > 0)
            std::printf("ratio TNaxPDFFilter / QPdfWriter = %.3f\n", ours->second / qt->second);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFontDatabase::addApplicationFont(FontyFolder + QStringLiteral("/arialcopy.ttf"));
    QFontDatabase::addApplicationFont(FontyFolder + QStringLiteral("/arialcopybd.ttf"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
