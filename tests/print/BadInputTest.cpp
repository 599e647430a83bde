/*
 * Tests that bad input still yields a PDF whose cross-reference table checks out. The bad input
 * covers font files that are truncated, garbage, empty, missing or a folder, a font folder of
 * non-fonts, and pages and objects of zero size. The qpdf check runs only when ToolsAvailable
 * reports the external tools present.
 */
#include "PrintFixtures.h"

#include "engines/report/ReportObjects.h"
#include "print/FontMetrics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Reads the bundled font. The result of open is not checked, so a missing file gives empty bytes.
QByteArray ReportFontBytes()
{
    QFile file(FontyFolder() + QStringLiteral("/arialcopy.ttf"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A single bold memo in the given family, with two lines of Czech text, so any font problem shows
// when it is drawn.
TPreparedReport TextReport(const QString& family)
{
    TPreparedReport report;
    auto& memo = report.AddPage().Add<TReportMemo>();
    memo.bounds = QRectF(40, 40, 500, 40);
    memo.font.name = family;
    memo.font.style = fsBold;
    memo.lines << QStringLiteral("Žluťoučký kůň") << QStringLiteral("druhý řádek");
    return report;
}

QByteArray WriteWithTable(const TPreparedReport& report, const TNaxFontTable& table)
{
    TNaxPDFFilter filter;
    ConfigureFilter(filter);
    filter.SetFontTable(&table);
    return WritePdf(report, filter);
}

} // namespace

TEST(BadInput, BrokenFontFilesNeverBreakThePdf)
{
    QTemporaryDir dir;
    const QByteArray font = ReportFontBytes();
    const QString truncated = dir.filePath(QStringLiteral("truncated.ttf"));
    // The first third of a real font keeps a valid start but cuts off the tables after it.
    WriteFile(truncated, font.left(font.size() / 3));
    const QString garbage = dir.filePath(QStringLiteral("garbage.ttf"));
    // 5000 identical bytes, nothing like a font header.
    WriteFile(garbage, QByteArray(5000, '\x5A'));
    const QString empty = dir.filePath(QStringLiteral("empty.ttf"));
    WriteFile(empty, QByteArray());

    struct Case {
        const char* what;
        QString path;
        bool embedded;
    };
    // A file that exists is still embedded as /FontFile2 even when broken. A missing path or a
    // folder is not.
    const Case cases[] = {
        { "truncated file", truncated, true },
        { "not a font", garbage, true },
        { "empty file", empty, true },
        { "missing file", dir.filePath(QStringLiteral("missing.ttf")), false },
        { "a folder", dir.path(), false },
    };
    // A handler that does nothing keeps the font failures silent during the loop.
    TNaxFontTable::SetFailureHandler([](const QString&, const QString&) {});
    for (const Case& c : cases) {
        const TNaxFontTable table({ { QStringLiteral("Rozbitá"), true, false, c.path } });
        const TNaxFontMetrics metrics = CreateMetrics(table, QStringLiteral("Rozbitá"), 10, fsBold, 238, 96);
        // The truncated file is left out of the Ascent check, because its surviving header may
        // still give metrics.
        if (c.path != truncated) {
            EXPECT_EQ(metrics.Ascent, 800) << c.what << ": defaults stay";
        }
        const QByteArray pdf = WriteWithTable(TextReport(QStringLiteral("Rozbitá")), table);
        EXPECT_EQ(pdf.contains("/FontFile2"), c.embedded) << c.what;
        EXPECT_EQ(XrefProblems(pdf), QString()) << c.what;
        if (ToolsAvailable()) {
            EXPECT_EQ(QpdfProblems(pdf), QString()) << c.what;
        }
    }
}

TEST(BadInput, FontFolderFullOfNonFonts)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    // Twenty files in a subfolder, sized i * 37 bytes and filled with their index, the first one
    // empty. All twenty are listed and notes.txt is not, so Build scans subfolders and takes only
    // .ttf names.
    for (int i = 0; i < 20; ++i)
        WriteFile(dir.filePath(QStringLiteral("sub/f%1.ttf").arg(i)), QByteArray(i * 37, char(i)));
    WriteFile(dir.filePath(QStringLiteral("notes.txt")), "text");
    TNaxFontTable table;
    table.Build({ dir.path() });
    EXPECT_EQ(table.Records().size(), 20u);
    const QByteArray pdf = WriteWithTable(TextReport(QStringLiteral("Arial")), table);
    // None of the listed files is embedded, yet the output still passes the soundness check.
    EXPECT_FALSE(pdf.contains("/FontFile2"));
    EXPECT_EQ(SoundnessProblems(pdf), QString());
}

TEST(BadInput, ZeroSizePagesAndObjects)
{
    TPreparedReport report;
    // The first zero-size page holds a normal memo, and the second holds a zero-size picture, a
    // picture with no image and a 0.2 px framed shape.
    TPreparedPage& empty = report.AddPage(QSizeF(0, 0));
    auto& memo = empty.Add<TReportMemo>();
    memo.bounds = QRectF(10, 10, 100, 20);
    memo.font.name = ReportFamily();
    memo.lines << QStringLiteral("text");
    TPreparedPage& page = report.AddPage(QSizeF(0, 0));
    page.Add<TReportPicture>().bounds = QRectF(10, 10, 0, 0);
    auto& nullImage = page.Add<TReportPicture>();
    nullImage.bounds = QRectF(10, 10, 50, 50);
    auto& tiny = page.Add<TReportShape>();
    tiny.bounds = QRectF(10, 10, 0.2, 0.2);
    tiny.frameSides = frAll;

    const QByteArray pdf = WritePdf(report);
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 0.0000 0.0000]"));
    // Without a page height the vertical position is not flipped: 8.25 - 11.25 + 3.
    EXPECT_TRUE(PageContent(pdf, 0).contains("9.0000 0.0000 Td (text)")) << PageContent(pdf, 0).toStdString();
    EXPECT_EQ(XrefProblems(pdf), QString());
    if (ToolsAvailable()) {
        EXPECT_EQ(QpdfProblems(pdf), QString());
    }
}
