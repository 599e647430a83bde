/*
 * Drives the PDF writer end to end. Each test builds a TPreparedReport of memos, shapes, lines,
 * pictures or rich text, writes it through WritePdf or ExportReport with a TNaxPDFFilter set up by
 * ConfigureFilter, and checks exact bytes in the file or in one page's content stream. Most tests
 * also run SoundnessProblems or XrefProblems, and some use external readers when they are
 * installed. Expected coordinates follow 0.75 point per report pixel, with y measured down from
 * the top of an 842.25-point page.
 */
#include "PrintFixtures.h"

#include "engines/report/ReportObjects.h"
#include "platform/Error.h"
#include "print/PdfFormat.h"
#include "print/TextMeasurer.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Adds a one-line memo in the report family. The memo is returned by reference so a caller can
// change its font afterwards.
TReportMemo& AddMemo(
    TPreparedPage& page, const QString& text, QRectF bounds = { 40, 40, 500, 24 }, unsigned style = 0)
{
    auto& memo = page.Add<TReportMemo>();
    memo.bounds = bounds;
    memo.font.name = ReportFamily();
    memo.font.style = style;
    memo.lines << text;
    return memo;
}

int Occurrences(const QByteArray& haystack, const QByteArray& needle)
{
    int count = 0;
    // Searching again from at + 1 also counts overlapping matches.
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(PdfWriter, A4MediaBoxAtAnyScreenDensity)
{
    // 794 × 1123 pixels times 0.75 give 595.5 × 842.25 points at every density, so the screen dpi
    // does not change the page size.
    for (const int dpi : { 72, 96, 120, 144 }) {
        TPreparedReport report;
        report.AddPage(QSizeF(794, 1123));
        TNaxPDFFilter filter;
        ConfigureFilter(filter);
        filter.SetScreenDpi(dpi);
        const QByteArray pdf = WritePdf(report, filter);
        EXPECT_TRUE(pdf.contains("/MediaBox [0 0 595.5000 842.2500]")) << dpi;
        EXPECT_EQ(SoundnessProblems(pdf), QString()) << dpi;
    }
}

TEST(PdfWriter, ReportWithoutTextStillHasOneFont)
{
    struct Case {
        bool exportImages;
        const char* procSet;
    };
    // A shape alone still yields one font, F0, described as Arial. The image procedure set and the
    // XObject entry appear only when images are exported.
    for (const Case c : { Case { true, "[/PDF /Text /ImageC]" }, Case { false, "[/PDF /Text]" } }) {
        TPreparedReport report;
        auto& shape = report.AddPage().Add<TReportShape>();
        shape.bounds = QRectF(100, 100, 50, 50);
        TNaxPDFFilter filter;
        ConfigureFilter(filter);
        filter.ExportImages = c.exportImages;
        const QByteArray pdf = WritePdf(report, filter);
        EXPECT_TRUE(pdf.contains("/Font <<\r\n/F0 ")) << c.procSet;
        EXPECT_FALSE(pdf.contains("/F1 "));
        EXPECT_TRUE(pdf.contains("/BaseFont /Arial\r\n"));
        EXPECT_TRUE(pdf.contains(QByteArray(c.procSet) + "\r\nendobj"));
        EXPECT_EQ(pdf.contains("/XObject"), c.exportImages);
        // No Arial file here: described, not embedded, and no number left without its object.
        EXPECT_FALSE(pdf.contains("/FontFile2"));
        EXPECT_EQ(SoundnessProblems(pdf), QString());
    }
}

TEST(PdfWriter, TextIsEscapedAndWrittenInWindows1250)
{
    TPreparedReport report;
    AddMemo(report.AddPage(), QStringLiteral("(a) \\ ř"));
    const QByteArray pdf = WritePdf(report);
    // "ř" is written as the single byte 0xF8, and the parentheses and backslash are escaped inside
    // the string.
    EXPECT_TRUE(PageContent(pdf, 0).contains("Td (\\(a\\) \\\\ \xF8) Tj"));

    // Byte 248 is shown through the encoding's differences as "rcaron".
    const QByteArray differences = Windows1250Differences();
    // Splitting on '/' leaves the text before the first name as element zero. The remaining 128
    // names cover bytes 128 to 255, so byte b sits at index b − 128.
    QList<QByteArray> names = differences.split('/');
    names.removeFirst();
    ASSERT_EQ(names.size(), 128);
    EXPECT_EQ(names[248 - 128].trimmed(), "rcaron");
    EXPECT_EQ(names[138 - 128].trimmed(), "Scaron");
    EXPECT_EQ(names[129 - 128].trimmed(), "space");
    EXPECT_EQ(names[255 - 128].trimmed(), "dotaccent");
    EXPECT_TRUE(pdf.contains("/Differences \r\n[128 /Euro/space/quotesinglbase"));
    EXPECT_EQ(SoundnessProblems(pdf), QString());
    if (ToolsAvailable()) {
        EXPECT_EQ(PdfToText(pdf).trimmed(), QStringLiteral("(a) \\ ř"));
    }
}

TEST(PdfWriter, FontsAreSharedByKey)
{
    TPreparedReport report;
    TPreparedPage& page = report.AddPage();
    AddMemo(page, QStringLiteral("první"), { 40, 40, 500, 24 });
    AddMemo(page, QStringLiteral("druhý"), { 40, 80, 500, 24 }).font.size = 14;
    AddMemo(page, QStringLiteral("tučný"), { 40, 120, 500, 24 }, fsBold);
    AddMemo(report.AddPage(), QStringLiteral("na druhé straně"));
    const QByteArray pdf = WritePdf(report);
    // The three regular memos, sizes 10 and 14, share one font object, and the bold memo adds a
    // second; each has its file embedded. Size appears only in the Tf operator, and the second
    // page reuses F0.
    EXPECT_EQ(Occurrences(pdf, "/Type /Font\r\n"), 2);
    EXPECT_EQ(Occurrences(pdf, "/FontFile2 "), 2);
    EXPECT_TRUE(pdf.contains("/BaseFont /LiberationSans\r\n"));
    EXPECT_TRUE(pdf.contains("/BaseFont /LiberationSans,Bold\r\n"));
    const QByteArray first = PageContent(pdf, 0);
    EXPECT_EQ(Occurrences(first, "/F0 10 Tf"), 1);
    EXPECT_EQ(Occurrences(first, "/F0 14 Tf"), 1);
    EXPECT_EQ(Occurrences(first, "/F1 10 Tf"), 1);
    EXPECT_TRUE(PageContent(pdf, 1).contains("/F0 10 Tf"));
    EXPECT_EQ(SoundnessProblems(pdf), QString());
}

TEST(PdfWriter, EmptyPageHasLengthZero)
{
    TPreparedReport report;
    report.AddPage();
    const QByteArray pdf = WritePdf(report);
    // An empty page still gets a content stream, whose length is a separate object holding 0.
    EXPECT_TRUE(pdf.contains(
        "<< /Length 9 0 R >>\r\nstream\r\n\r\nendstream\r\nendobj\r\n9 0 obj\r\n0\r\nendobj\r\n"));
    EXPECT_TRUE(pdf.contains("/Count 1\r\n"));
    EXPECT_EQ(SoundnessProblems(pdf), QString());
}

TEST(PdfWriter, CreationDateUsesTheStandardOffset)
{
    struct Case {
        const char* zone;
        QDate date;
        const char* expected;
    };
    // Each date is noon local time. Prague gives +01'00' in both July and January, and New York
    // gives −05'00' in July, so the standard offset is written, not the summer one.
    const Case cases[] = {
        { "Europe/Prague", QDate(2026, 7, 1), "(D:20260701120000+01'00')" },
        { "Europe/Prague", QDate(2026, 1, 5), "(D:20260105120000+01'00')" },
        { "America/New_York", QDate(2026, 7, 1), "(D:20260701120000-05'00')" },
        { "Asia/Kolkata", QDate(2026, 7, 1), "(D:20260701120000+05'30')" },
        { "UTC", QDate(2026, 7, 1), "(D:20260701120000+00'00')" },
    };
    for (const Case& c : cases) {
        TPreparedReport report;
        report.AddPage();
        TNaxPDFFilter filter;
        ConfigureFilter(filter);
        filter.TimeZone = QTimeZone(c.zone);
        filter.CreationDate = QDateTime(c.date, QTime(12, 0), filter.TimeZone);
        const QByteArray pdf = WritePdf(report, filter);
        EXPECT_TRUE(pdf.contains(QByteArray("/CreationDate ") + c.expected)) << c.zone;
        EXPECT_EQ(XrefProblems(pdf), QString()) << c.zone;
    }
}

TEST(PdfWriter, InformationStringsBeyondAsciiAreUtf16WithByteOrderMark)
{
    // Text beyond ASCII becomes hex UTF-16 big-endian after the FEFF mark, with Ž as 017D.
    // ASCII-only text stays a literal string with its parentheses escaped.
    const struct {
        const char* key;
        QString text;
        QByteArray expected;
    } cases[] = {
        { "/Title ", QStringLiteral("Žádost podle projektu č.1"),
            "<FEFF017D00E10064006F0073007400200070006F0064006C0065002000700072006F006A0065006B007400750020010"
            "D002E0031>" },
        { "/Author ", QStringLiteral("Obec Lhota (okres)"), "(Obec Lhota \\(okres\\))" },
        { "/Subject ", QStringLiteral("č"), "<FEFF010D>" },
    };
    TPreparedReport report;
    report.AddPage();
    TNaxPDFFilter filter;
    ConfigureFilter(filter);
    filter.Title = cases[0].text;
    filter.Author = cases[1].text;
    filter.Subject = cases[2].text;
    const QByteArray pdf = WritePdf(report, filter);
    for (const auto& c : cases)
        EXPECT_TRUE(pdf.contains(c.key + c.expected)) << c.key;
    EXPECT_EQ(XrefProblems(pdf), QString());

    // What a reader shows as the document's title.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo is not installed";
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("info.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess info;
    info.start(
        QStringLiteral("pdfinfo"), { QStringLiteral("-enc"), QStringLiteral("UTF-8"), file.fileName() });
    // pdfinfo gets 30 seconds, and its UTF-8 output must show the decoded title and author.
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString output = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QStringLiteral("Žádost podle projektu č.1"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Obec Lhota (okres)"))) << output.toStdString();
}

TEST(PdfWriter, FramesAndFills)
{
    struct Case {
        const char* what;
        int sides;
        QColor fill;
        QByteArray expected;
    };
    // Object at 96 dpi: x 30, top 810, width 75, height 15 (points on an A4 page).
    const Case cases[] = {
        { "all four sides: one rectangle", frAll, QColor(),
            "q\r0 w\r\r0.7500 w 0.0000 0.0000 0.0000 RG\r30.0000 795.0000 75.0000 15.0000 re\rS\r\rQ\r\n" },
        { "top and left: two lines, top first", frTop | frLeft, QColor(),
            "q\r0 w\r\r0.7500 w 0.0000 0.0000 0.0000 RG\r30.0000 810.0000 m 105.0000 810.0000 l S\r"
            "\r30.0000 795.0000 m 30.0000 810.0000 l S\r\rQ\r\n" },
        { "right and bottom", frRight | frBottom, QColor(),
            "q\r0 w\r\r0.7500 w 0.0000 0.0000 0.0000 RG\r105.0000 810.0000 m 105.0000 795.0000 l S\r"
            "\r105.0000 795.0000 m 30.0000 795.0000 l S\r\rQ\r\n" },
        { "fill without frame still sets the line", 0, QColor(255, 0, 128),
            "q\r1.0000 0.0000 0.5020 rg\r30.0000 795.0000 75.0000 15.0000 re f\r0.7500 w 0.0000 0.0000 "
            "0.0000 RG\rQ\r\n" },
    };
    for (const Case& c : cases) {
        TPreparedReport report;
        auto& line = report.AddPage().Add<TReportLine>();
        // The bounds map to x 30, width 75 and height 15 points: the top, 43 × 0.75 = 32.25 below
        // 842.25, gives 810, and the bottom 795. All four sides make one rectangle; otherwise
        // sides are separate lines, top before left and right before bottom. A fill without a
        // frame still sets the line width and colour.
        line.bounds = QRectF(40, 43, 100, 20);
        line.frameSides = c.sides;
        line.fillColor = c.fill;
        const QByteArray pdf = WritePdf(report);
        EXPECT_EQ(PageContent(pdf, 0), c.expected) << c.what;
        EXPECT_EQ(SoundnessProblems(pdf), QString()) << c.what;
    }
}

TEST(PdfWriter, CharacterSpacingIsUndoneForALineThatNeedsNone)
{
    // At 72 dpi a pixel is a point. "WWW" in 10 pt is 28.32 pt wide by its widths but measured 36;
    // "Wa" is 15 pt by its widths (944 + 556) and measured exactly so.
    struct Measurer : TNaxTextMeasurer {
        // Returns 15 for "Wa" and 36 for anything else, so one memo needs extra spacing and the
        // other needs none.
        QSize Extent(const TReportFont&, const QByteArray& text) const override
        {
            return { text == "Wa" ? 15 : 36, 12 };
        }
    } measurer;
    TPreparedReport report;
    TPreparedPage& page = report.AddPage();
    AddMemo(page, QStringLiteral("WWW"), { 40, 40, 500, 24 });
    AddMemo(page, QStringLiteral("Wa"), { 40, 80, 500, 24 });
    TNaxPDFFilter filter;
    ConfigureFilter(filter);
    filter.SetScreenDpi(72);
    filter.SetTextMeasurer(&measurer);
    const QByteArray pdf = WritePdf(report, filter);
    EXPECT_EQ(SoundnessProblems(pdf), QString());
    const QByteArray content = PageContent(pdf, 0);
    EXPECT_TRUE(content.contains("/F0 10 Tf\r2.5600 Tc\r")) << content.toStdString(); // (36 - 28.32) / 3
    // Tc persists in the text state, so a line needing no spacing writes 0 instead of leaving out
    // the operator.
    EXPECT_TRUE(content.contains("/F0 10 Tf\r0.0000 Tc\r")) << content.toStdString();
}

TEST(PdfWriter, UnderlineAndStrikeout)
{
    TPreparedReport report;
    AddMemo(report.AddPage(), QStringLiteral("čára"), { 40, 40, 500, 24 }, fsUnderline | fsStrikeOut);
    const QByteArray pdf = WritePdf(report);
    EXPECT_EQ(SoundnessProblems(pdf), QString());
    const QByteArray content = PageContent(pdf, 0);
    // Height 15 px (11.25 pt), text top at 41 px -> 811.5 pt; underline at 811.5 - (15 - 1) + 2, strikeout
    // (thinnest line) at 811.5 - (5.625 + 3) + 2.
    EXPECT_TRUE(content.contains("ET\r0.0000 0.0000 0.0000 RG\r1 w 31.5000 799.5000 m\r"))
        << content.toStdString();
    EXPECT_TRUE(content.contains("\r0.0000 0.0000 0.0000 RG\r0 w 31.5000 804.8750 m\r"))
        << content.toStdString();
    // The content ends with the stroke of the last decoration line, after the text's ET.
    EXPECT_TRUE(content.endsWith(" l\rS\r\n"));
}

TEST(PdfWriter, ImagesAsJpegOrRawRgb)
{
    struct Case {
        TExportImageFormat format;
        bool jpeg;
    };
    for (const Case c : { Case { ifJPG, true }, Case { ifBMP, false } }) {
        TPreparedReport report;
        auto& picture = report.AddPage().Add<TReportPicture>();
        picture.bounds = QRectF(96, 96, 48, 24);
        picture.image = QImage(8, 4, QImage::Format_RGB32);
        picture.image.fill(Qt::red);
        TNaxPDFFilter filter;
        ConfigureFilter(filter);
        filter.SetExportImageFormat(c.format);
        filter.SetExportImageFormat(ifGIF); // not written by this filter: ignored
        const QByteArray pdf = WritePdf(report, filter);
        // Only JPEG output carries the DCTDecode filter. The bitmap case writes raw bytes.
        EXPECT_EQ(pdf.contains("/Filter/DCTDecode"), c.jpeg);
        // 48 x 24 report units at 200 dpi
        EXPECT_TRUE(pdf.contains("/Width 100/Height 50/BitsPerComponent 8/ColorSpace/DeviceRGB"));
        if (!c.jpeg) {
            // Raw RGB is 100 × 50 × 3 = 15000 bytes, starting with the red pixel FF 00 00.
            EXPECT_TRUE(pdf.contains("/Length 15000\r\n>>\r\nstream\r\n\xFF\x00\x00"));
        }
        // The image is scaled to 48 × 0.75 by 24 × 0.75 = 36 × 18 points. It is placed at x 72 and
        // y 842.25 − (96 + 24) × 0.75 = 752.25.
        EXPECT_TRUE(
            PageContent(pdf, 0).contains("q\r36.0000 0 0 18.0000 72.0000 752.2500 cm\r/Img0 Do\rQ\r\n"));
        EXPECT_EQ(SoundnessProblems(pdf), QString()) << c.jpeg;
    }
}

TEST(PdfWriter, SaveGraphicHandlersReuseAnImage)
{
    TPreparedReport report;
    for (int i = 0; i < 3; ++i) {
        auto& picture = report.AddPage().Add<TReportPicture>();
        picture.name = QStringLiteral("Logo");
        picture.bounds = QRectF(10, 10, 40, 40);
        picture.image = QImage(4, 4, QImage::Format_RGB32);
        picture.image.fill(Qt::blue);
    }
    TNaxPDFFilter filter;
    ConfigureFilter(filter);
    QList<int> used;
    filter.BeforeSaveGraphic = [](const QString&, bool& unique, int& index) {
        unique = false;
        index = 7; // out of range: the image of the same name is taken
    };
    // All three pages report index 0 here, and only one image object is written.
    filter.AfterSaveGraphic = [&](const QString&, int index) { used << index; };
    const QByteArray pdf = WritePdf(report, filter);
    EXPECT_EQ(Occurrences(pdf, "/Subtype/Image"), 1);
    EXPECT_EQ(used, QList<int>({ 0, 0, 0 }));
    EXPECT_TRUE(PageContent(pdf, 2).contains("/Img0 Do"));
    EXPECT_EQ(SoundnessProblems(pdf), QString());
}

TEST(PdfWriter, PicturesStayWhenFramesAreOff)
{
    TPreparedReport report;
    TPreparedPage& page = report.AddPage();
    auto& picture = page.Add<TReportPicture>();
    picture.bounds = QRectF(10, 10, 40, 40);
    picture.frameSides = frAll;
    picture.image = QImage(4, 4, QImage::Format_RGB32);
    picture.image.fill(Qt::green);
    AddMemo(page, QStringLiteral("text"));
    TNaxPDFFilter filter;
    ConfigureFilter(filter);
    filter.ExportFrames = false;
    const QByteArray pdf = WritePdf(report, filter);
    EXPECT_EQ(SoundnessProblems(pdf), QString());
    const QByteArray content = PageContent(pdf, 0);
    // With frames off the picture is still drawn, 30 × 30 points at 7.5 and 842.25 − 50 × 0.75 =
    // 804.75, and no stroke colour appears anywhere.
    EXPECT_TRUE(content.startsWith("q\r30.0000 0 0 30.0000 7.5000 804.7500 cm\r/Img0 Do\rQ\r\n"))
        << content.toStdString();
    EXPECT_FALSE(content.contains(" RG"));
    EXPECT_TRUE(content.contains("Td (text) Tj"));
}

TEST(PdfWriter, PlainRichTextBecomesLinesOfText)
{
    TPreparedReport report;
    auto& rich = report.AddPage().Add<TReportRichText>();
    rich.bounds = QRectF(40, 40, 400, 50);
    rich.plainLines << QStringLiteral("první řádek") << QStringLiteral("druhý řádek")
                    << QStringLiteral("třetí") << QStringLiteral("mimo objekt");
    TNaxPDFFilter filter;
    ConfigureFilter(filter);
    filter.RichTextEncodingType = rtPlainText;
    const QByteArray pdf = WritePdf(report, filter);
    const QByteArray content = PageContent(pdf, 0);
    // Four lines are given but only three Tj operators are expected; the last line is not written.
    EXPECT_EQ(Occurrences(content, " Tj\r"), 3) << content.toStdString();
    EXPECT_FALSE(pdf.contains("/Subtype/Image"));
    EXPECT_TRUE(pdf.contains("/BaseFont /Arial\r\n"));
    if (ToolsAvailable()) {
        EXPECT_TRUE(PdfToText(pdf).contains(QStringLiteral("druhý řádek")));
    }
    EXPECT_EQ(SoundnessProblems(pdf), QString());

    // Written as an image, the rich text becomes an image object. With ExportRichText off, neither
    // an image nor any text is written.
    filter.RichTextEncodingType = rtImage;
    EXPECT_TRUE(WritePdf(report, filter).contains("/Subtype/Image"));
    filter.ExportRichText = false;
    const QByteArray without = WritePdf(report, filter);
    EXPECT_FALSE(without.contains("/Subtype/Image"));
    EXPECT_FALSE(PageContent(without, 0).contains(" Tj"));
}

TEST(PdfWriter, OutputFailureIsRaised)
{
    TPreparedReport report;
    report.AddPage();
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    // A buffer opened read-only cannot take the output, so ExportReport must raise Error.
    readOnly.open(QIODevice::ReadOnly);
    TNaxPDFFilter filter;
    ConfigureFilter(filter);
    EXPECT_THROW(ExportReport(report, filter, readOnly), Error);
}

TEST(PdfWriter, FontNamesCannotBreakTheDictionary)
{
    TPreparedReport report;
    AddMemo(report.AddPage(), QStringLiteral("text")).font.name = QStringLiteral("Zlé/Písmo (1)");
    const QByteArray pdf = WritePdf(report);
    // The spaces are dropped. é and í become #E9 and #ED, the slash becomes #2F, and the
    // parentheses become #28 and #29.
    EXPECT_TRUE(pdf.contains("/BaseFont /Zl#E9#2FP#EDsmo#281#29\r\n"));
    EXPECT_EQ(SoundnessProblems(pdf), QString());
}

TEST(PdfWriter, ReportWithoutPages)
{
    const QByteArray pdf = WritePdf(TPreparedReport());
    // With no pages the tree still has a count of 0, a zero media box and an empty Kids array.
    EXPECT_TRUE(pdf.contains("/Count 0\r\n/MediaBox [0 0 0.0000 0.0000]\r\n/Kids []"));
    EXPECT_EQ(XrefProblems(pdf), QString());
    if (ToolsAvailable()) {
        EXPECT_EQ(QpdfProblems(pdf), QString());
    }
}
