/*
 * Builds a fixed two-page report, exports it to PDF bytes through the PDF filter, and checks those
 * bytes in two ways: by parsing them directly and by handing them to the external qpdf, pdftotext
 * and pdftoppm tools. ConfigureFilter sets image format, resolutions, fonts, time zone and
 * creation time to constants rather than to the current time or machine. Every external check
 * follows one pattern: the bytes are written to out.pdf in a fresh temporary directory, the tool
 * runs with its output channels merged, and the directory is deleted when the function returns.
 * SoundnessProblems joins the in-process cross-reference check with the tool checks, and runs the
 * tool checks only when all three tools are found.
 */
#include "PrintFixtures.h"

#include "engines/report/ReportObjects.h"

#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace dotarix::test {

void ConfigureFilter(TNaxPDFFilter& filter)
{
    filter.Creator = QStringLiteral("Dotarix");
    filter.SetExportImageFormat(ifJPG);
    filter.ImageDPI = 200;
    filter.JPEGQuality = 80;
    filter.SetScreenDpi(96);
    // The filter is given the address of the table returned by ReportFontTable(), the same table
    // the other print tests use.
    filter.SetFontTable(&ReportFontTable());
    filter.TimeZone = QTimeZone("Europe/Prague");
    // The date is built in the filter's own time zone, so the stamp does not follow the zone of
    // the machine running the test.
    filter.CreationDate = QDateTime(QDate(2026, 6, 15), QTime(10, 20, 30), filter.TimeZone);
}

namespace {

// A 64×40 gradient where red rises by 4 per column and green by 6 per row, with blue fixed at 160.
// The last pixel (63, 39) is (252, 234, 160), so every channel stays within 0–255.
QImage TestPicture()
{
    QImage image(64, 40, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 4, y * 6, 160));
    return image;
}

} // namespace

TPreparedReport FixedReport()
{
    const QString family = ReportFamily();
    TPreparedReport report;
    report.title = QStringLiteral("Žádost (zkušební)");
    // All objects go on this first page, and page is not used again once the empty second page is
    // added at the end.
    TPreparedPage& page = report.AddPage();

    auto& heading = page.Add<TReportMemo>();
    heading.name = QStringLiteral("Nadpis");
    heading.bounds = QRectF(40, 40, 600, 30);
    heading.font.name = family;
    heading.font.size = 16;
    heading.font.style = fsBold;
    heading.font.charset = 238;
    heading.frameSides = frAll;
    heading.lines << QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");

    // Its lines hold parentheses and a backslash, which PDF literal strings must escape. The blue
    // frame covers only the top and left sides.
    auto& body = page.Add<TReportMemo>();
    body.name = QStringLiteral("Text");
    body.bounds = QRectF(40, 90, 600, 60);
    body.font.name = family;
    body.font.size = 10;
    body.font.charset = 238;
    body.frameSides = frTop | frLeft;
    body.frameColor = QColor(0, 0, 160);
    body.lines << QStringLiteral("Řeřicha (v závorce) a zpětné \\ lomítko")
               << QStringLiteral("Číslo projektu: CZ.1.07/2.3.00");

    // Underlined in a coloured font and without a frame, unlike the two memos above.
    auto& underlined = page.Add<TReportMemo>();
    underlined.name = QStringLiteral("Podtrzeny");
    underlined.bounds = QRectF(40, 160, 400, 20);
    underlined.font.name = family;
    underlined.font.size = 12;
    underlined.font.style = fsUnderline;
    underlined.font.color = QColor(255, 0, 128);
    underlined.lines << QStringLiteral("Podtržený text ěščřžýáíé");

    // No text and no font are set, only a fill colour, so this object exercises the background
    // rectangle on its own.
    auto& filled = page.Add<TReportMemo>();
    filled.name = QStringLiteral("Vypln");
    filled.bounds = QRectF(40, 200, 200, 40);
    filled.fillColor = QColor(230, 230, 200);

    // The 64×40 image is placed in a 96×60 box.
    auto& picture = page.Add<TReportPicture>();
    picture.name = QStringLiteral("Logo");
    picture.bounds = QRectF(480, 200, 96, 60);
    picture.image = TestPicture();

    auto& box = page.Add<TReportCheckBox>();
    box.name = QStringLiteral("Souhlas");
    box.bounds = QRectF(40, 280, 16, 16);
    box.frameSides = frAll;
    // The header describes this box as ticked, and value "A" is what makes it so here.
    box.value = QStringLiteral("A");

    report.AddPage();
    return report;
}

QByteArray WritePdf(const TPreparedReport& report, TNaxPDFFilter& filter)
{
    // The buffer writes straight into bytes, so once ExportReport returns, bytes holds the whole
    // document.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ExportReport(report, filter, buffer);
    return bytes;
}

// Uses a filter set up by ConfigureFilter. The overload above lets a test change the filter before
// exporting.
QByteArray WritePdf(const TPreparedReport& report)
{
    TNaxPDFFilter filter;
    ConfigureFilter(filter);
    return WritePdf(report, filter);
}

namespace {

// When started is false the program could not be launched; exitCode then stays at -1 and output
// stays empty.
struct ToolResult {
    bool started = false;
    int exitCode = -1;
    QByteArray output;
};

// Waits up to 10 s for the start and up to 60 s for the end. Because the channels are merged,
// error text also lands in output, which QpdfProblems returns as its complaint.
ToolResult Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForStarted(10000))
        return result;
    result.started = true;
    process.waitForFinished(60000);
    result.exitCode = process.exitCode();
    result.output = process.readAll();
    return result;
}

// The file name never changes, so each caller needs its own QTemporaryDir. That directory, and the
// file in it, is deleted when dir goes out of scope, so it must live until the tool has finished.
QString SaveTemporary(QTemporaryDir& dir, const QByteArray& pdf)
{
    const QString path = dir.filePath(QStringLiteral("out.pdf"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    return path;
}

} // namespace

bool ToolsAvailable()
{
    // True only when all three programs are found on the executable search path.
    return !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

QString QpdfProblems(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const ToolResult result
        = Run(QStringLiteral("qpdf"), { QStringLiteral("--check"), SaveTemporary(dir, pdf) });
    // A tool that could not start counts as a problem rather than as acceptance. A nonzero exit
    // returns qpdf's merged output.
    if (!result.started)
        return QStringLiteral("qpdf did not start");
    return result.exitCode == 0 ? QString() : QString::fromUtf8(result.output);
}

QString PdfToText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    const QString input = SaveTemporary(dir, pdf);
    const QString output = dir.filePath(QStringLiteral("out.txt"));
    // The exit code is ignored. Success is judged only by whether the text file can be opened
    // afterwards, and an empty string is returned when it cannot.
    Run(QStringLiteral("pdftotext"), { QStringLiteral("-enc"), QStringLiteral("UTF-8"), input, output });
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool RenderFirstPage(const QByteArray& pdf, const QString& pngPath, int dpi)
{
    QTemporaryDir dir;
    const QString input = SaveTemporary(dir, pdf);
    const QString prefix = dir.filePath(QStringLiteral("page"));
    // With -f 1 and -singlefile, pdftoppm writes only prefix.png, with no page-number suffix. That
    // is why the copy below reads prefix + ".png".
    const ToolResult result = Run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
            QStringLiteral("1"), QStringLiteral("-singlefile"), input, prefix });
    if (!result.started || result.exitCode != 0)
        return false;
    // QFile::copy does not overwrite an existing file, so any earlier PNG at pngPath is removed
    // first.
    QFile::remove(pngPath);
    return QFile::copy(prefix + QStringLiteral(".png"), pngPath);
}

} // namespace dotarix::test

namespace dotarix::test {

// Finds the stream by searching the text. The (pageIndex+1)-th "<< /Length " is taken to open that
// page's content stream, so the result is right only when content streams are the first streams
// written and appear in page order. Stepping one byte past each match makes the next search find
// the following one. For pageIndex 1, the loop stops at the second match, and the data starts
// after the next "stream\r\n". Fewer matches than needed give an empty result.
QByteArray PageContent(const QByteArray& pdf, int pageIndex)
{
    qsizetype at = 0;
    for (int i = 0; i <= pageIndex; ++i) {
        at = pdf.indexOf("<< /Length ", at);
        if (at < 0)
            return {};
        at += 1;
    }
    // 8 is the length of "stream\r\n". The data ends just before the CRLF that comes before
    // endstream.
    const qsizetype start = pdf.indexOf("stream\r\n", at) + 8;
    const qsizetype end = pdf.indexOf("\r\nendstream", start);
    return pdf.mid(start, end - start);
}

QString XrefProblems(const QByteArray& pdf)
{
    // The last startxref is used, and the file must end exactly in %%EOF.
    const qsizetype startxref = pdf.lastIndexOf("startxref\r\n");
    if (startxref < 0 || !pdf.endsWith("%%EOF"))
        return QStringLiteral("no trailer");
    // 11 is the length of "startxref\r\n". The offset is the text from there up to the next CR.
    const qsizetype offset = pdf.mid(startxref + 11).split('\r').first().toLongLong();
    if (pdf.mid(offset, 6) != "xref\r\n")
        return QStringLiteral("startxref does not point at the table");
    const QList<QByteArray> lines = pdf.mid(offset).split('\n');
    const int count = lines[1].split(' ')[1].trimmed().toInt();
    QString problems;
    for (int number = 0; number < count; ++number) {
        // Splitting removed the LF, so it is added back. A well-formed entry is a 10-digit offset,
        // a space, a 5-digit generation, a space, n or f, then CR LF: 10+1+5+1+1+2 = 20 bytes.
        const QByteArray entry = lines[2 + number] + '\n';
        if (entry.size() != 20)
            problems += QStringLiteral("entry %1 is not 20 bytes; ").arg(number);
        // Byte 17 (10+1+5+1) is the type letter. Free entries have no object to check.
        if (entry.mid(17, 1) != "n")
            continue;
        const qsizetype at = entry.left(10).toLongLong();
        // Only generation 0 is expected, so entry 3 must point at text that starts with "3 0 obj".
        const QByteArray expected = QByteArray::number(number) + " 0 obj";
        if (pdf.mid(at, expected.size()) != expected)
            problems += QStringLiteral("object %1 is not at %2; ").arg(number).arg(at);
    }
    // Empty when every in-use entry matches; otherwise the findings joined by "; ".
    return problems;
}

QString SoundnessProblems(const QByteArray& pdf)
{
    QString problems = XrefProblems(pdf);
    // Without the tools only the byte-level check runs, so an empty result then says less.
    if (!ToolsAvailable())
        return problems;
    problems += QpdfProblems(pdf);
    QTemporaryDir dir;
    // The PNG goes into a directory that is deleted on return; only whether rendering succeeded is
    // kept.
    if (!RenderFirstPage(pdf, dir.filePath(QStringLiteral("page.png"))))
        problems += QStringLiteral("pdftoppm could not render it");
    return problems;
}

} // namespace dotarix::test
