/*
 * Tests TNaxExportFilter, the base that turns prepared report objects into per-page data records
 * (frames, check marks, bitmaps) and text records. RecordingFilter copies each page's records
 * before the base EndPage, so the tests can inspect them after ExportReport has run. The tests
 * cover dropping clipped lines, cutting text to the object's width, check marks drawn or taken
 * from a symbol font, which objects become bitmaps at a given ImageDPI, and the size cap on huge
 * bitmaps.
 */
#include "PrintFixtures.h"

#include "engines/report/ReportObjects.h"
#include "print/NaxExportFilter.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Keeps each page's records for inspection.
class RecordingFilter : public TNaxExportFilter {
public:
    // At 96 dpi one pixel equals one report unit, so the sizes in the tests are taken as pixels.
    RecordingFilter()
    {
        SetScreenDpi(96);
        SetFontTable(&ReportFontTable());
    }
    // The page's records are copied before the base call runs, so data and texts gather the
    // records of every page in order.
    void EndPage() override
    {
        data.insert(data.end(), dataRecs_.begin(), dataRecs_.end());
        texts.insert(texts.end(), textRecs_.begin(), textRecs_.end());
        TNaxExportFilter::EndPage();
    }
    // The exported bytes go to a buffer that is thrown away. Only the recorded records are
    // examined.
    void Run(const TPreparedReport& report)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ExportReport(report, *this, buffer);
    }
    std::vector<TNaxDataRec> data;
    std::vector<TNaxTextRec> texts;
};

TReportMemo& Memo(TPreparedPage& page, QRectF bounds, QStringList lines)
{
    auto& memo = page.Add<TReportMemo>();
    memo.bounds = bounds;
    memo.font.name = ReportFamily();
    memo.lines = lines;
    return memo;
}

} // namespace

TEST(ExportFilter, LinesMostlyOutsideTheClipAreDropped)
{
    // 10 pt lines are 15 px high at 96 dpi; the clip is 0..30.
    struct Case {
        double y;
        bool kept;
    };
    // A line is kept at y 0, 17 and -7, and dropped at y 18.5, 20 and -8.
    const Case cases[]
        = { { 0, true }, { 17, true }, { 18.5, false }, { 20, false }, { -7, true }, { -8, false } };
    TPreparedReport report;
    Memo(report.AddPage(), QRectF(0, 0, 200, 30), { QStringLiteral("x") });
    for (const Case c : cases) {
        RecordingFilter filter;
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The filter is driven by hand up to one ShowText without EndPage, so TextRecords holds
        // only the current page's record.
        filter.BeginDocument(report, buffer);
        filter.BeginPage(report.pages[0], 0);
        const TReportObject& memo = *report.pages[0].objects[0];
        filter.ShowText(memo.bounds, QPointF(2, c.y), QStringLiteral("řádek"), memo);
        EXPECT_EQ(filter.TextRecords().size(), c.kept ? 1u : 0u) << c.y;
        if (c.kept) {
            EXPECT_EQ(filter.TextRecords()[0].Height, 15);
            EXPECT_EQ(filter.TextRecords()[0].Text, QByteArray("\xF8\xE1\x64\x65k"));
        }
    }
}

TEST(ExportFilter, LineIsCutToTheObjectsWidth)
{
    TPreparedReport report;
    // The memo spans x 10 to 70, so the cut text must end by 70 px.
    Memo(
        report.AddPage(), QRectF(10, 10, 60, 20), { QStringLiteral("Velmi dlouhý řádek, který se nevejde") });
    RecordingFilter filter;
    filter.Run(report);
    ASSERT_EQ(filter.texts.size(), 1u);
    const TNaxTextRec& text = filter.texts[0];
    EXPECT_GT(text.Text.size(), 3);
    EXPECT_LT(text.Text.size(), 20);
    EXPECT_LE(text.X + text.Width, 70.0);
    // The kept text must begin like the original line.
    EXPECT_TRUE(QByteArray("Velmi dlouh").startsWith(text.Text.left(5)));
}

TEST(ExportFilter, CheckBoxes)
{
    struct Case {
        const char* value;
        TCheckMarkStyle style;
        int mark; // 0 = none
    };
    // In these cases the first line decides. "0" or a first line starting with "0" gives no mark,
    // even with "A" below it, and the mark style picks tick or cross.
    const Case cases[] = {
        { "", TCheckMarkStyle::Tick, 0 },
        { "0", TCheckMarkStyle::Tick, 0 },
        { "0 ne\nA", TCheckMarkStyle::Tick, 0 },
        { "A", TCheckMarkStyle::Tick, CheckMarkTick },
        { "1\n0", TCheckMarkStyle::Cross, CheckMarkCross },
    };
    // With a symbol font installed the mark is its glyph; without it the mark is drawn.
    TNaxFontTable withSymbols(ReportFontTable().Records());
    // Families without a record fall back to the report family.
    withSymbols.substituteFamily = ReportFamily();
    std::vector<NaxFontRec> records = withSymbols.Records();
    // The Wingdings record points at the report's own font file, so a symbol font counts as
    // installed.
    records.push_back({ QStringLiteral("Wingdings"), false, false, ReportFontTable().Records()[0].Path });
    withSymbols = TNaxFontTable(records);

    for (const Case c : cases) {
        TPreparedReport report;
        auto& box = report.AddPage().Add<TReportCheckBox>();
        box.bounds = QRectF(96, 96, 24, 24);
        box.value = QLatin1String(c.value);
        box.markStyle = c.style;
        box.markColor = Qt::darkGreen;

        // Without the symbol font the mark is a code in the data record, with no text and no
        // bitmap.
        RecordingFilter drawn;
        drawn.Run(report);
        ASSERT_EQ(drawn.data.size(), 1u);
        EXPECT_EQ(drawn.data[0].CheckMark, c.mark) << c.value;
        EXPECT_TRUE(drawn.texts.empty());
        EXPECT_TRUE(drawn.data[0].Bitmap.isNull());

        // With the symbol font the mark becomes one Wingdings character. Its size is 24 px * 72 /
        // 96 = 18 pt, centred at x 96 + 12 = 108, and it ends at the box's bottom edge, 96 + 24 =
        // 120.
        RecordingFilter glyph;
        glyph.SetFontTable(&withSymbols);
        glyph.Run(report);
        EXPECT_EQ(glyph.data[0].CheckMark, 0);
        ASSERT_EQ(glyph.texts.size(), c.mark ? 1u : 0u) << c.value;
        if (c.mark) {
            const TNaxTextRec& text = glyph.texts[0];
            EXPECT_EQ(text.Text, QByteArray(1, char(c.mark)));
            EXPECT_EQ(text.Font.name, QStringLiteral("Wingdings"));
            EXPECT_EQ(text.Font.charset, 1);
            EXPECT_EQ(text.Font.size, 18); // 24 px
            EXPECT_EQ(text.Font.color, QColor(Qt::darkGreen));
            EXPECT_DOUBLE_EQ(text.X + text.Width / 2, 108);
            EXPECT_DOUBLE_EQ(text.Y + text.Height, 120);
        }
    }
}

TEST(ExportFilter, WhatBecomesAPicture)
{
    TPreparedReport report;
    TPreparedPage& page = report.AddPage();
    Memo(page, QRectF(0, 0, 96, 48), { QStringLiteral("text") });
    Memo(page, QRectF(0, 100, 96, 48), { QStringLiteral("otočený") }).rotation = 90;
    page.Add<TReportLine>().bounds = QRectF(0, 200, 96, 0);
    auto& picture = page.Add<TReportPicture>();
    picture.bounds = QRectF(100, 0, 96, 48);
    picture.image = QImage(2, 2, QImage::Format_RGB32);
    page.Add<TReportShape>().bounds = QRectF(100, 100, 0, 48);
    page.Add<TReportPicture>().bounds = QRectF(100, 200, 0, 0);
    page.Add<TReportBand>().bounds = QRectF(0, 0, 794, 300);
    page.Add<TReportSubReport>().bounds = QRectF(0, 0, 794, 300);

    struct Case {
        int imageDpi;
        QSize bitmap;
    };
    // At 200 dpi the 96 x 48 px objects become 96 * 200 / 96 = 200 by 48 * 200 / 96 = 100 pixels.
    // At -1 they keep their screen size.
    for (const Case c : { Case { 200, QSize(200, 100) }, Case { -1, QSize(96, 48) } }) {
        RecordingFilter filter;
        filter.ImageDPI = c.imageDpi;
        filter.Run(report);
        ASSERT_EQ(filter.data.size(), 4u) << "zero-size pictures, bands and sub-reports leave no record";
        EXPECT_TRUE(filter.data[0].Bitmap.isNull()) << "an unrotated memo is text";
        EXPECT_EQ(filter.data[1].Bitmap.size(), c.bitmap) << "a rotated memo is a picture";
        EXPECT_TRUE(filter.data[2].Bitmap.isNull()) << "a line is its frame";
        EXPECT_EQ(filter.data[3].Bitmap.size(), c.bitmap) << c.imageDpi;
        EXPECT_EQ(filter.data[3].DisplayWidth, 96);
        EXPECT_EQ(filter.data[3].DisplayHeight, 48);
        EXPECT_EQ(filter.texts.size(), 1u) << "a rotated memo has no text records";
    }

    RecordingFilter noImages;
    // With ExportImages off no record carries a bitmap, the rotated memo included.
    noImages.ExportImages = false;
    noImages.Run(report);
    for (const TNaxDataRec& record : noImages.data)
        EXPECT_TRUE(record.Bitmap.isNull());
}

TEST(ExportFilter, HugeObjectsAreRenderedSmaller)
{
    TPreparedReport report;
    auto& shape = report.AddPage().Add<TReportShape>();
    // At 600 dpi this shape would be 20000 * 600 / 96 = 125000 px a side. The bitmap is held to
    // about 8 Mi pixels, with a little slack, and stays square.
    shape.bounds = QRectF(0, 0, 20000, 20000);
    RecordingFilter filter;
    filter.ImageDPI = 600;
    filter.Run(report);
    ASSERT_EQ(filter.data.size(), 1u);
    const QSize size = filter.data[0].Bitmap.size();
    EXPECT_LE(qint64(size.width()) * size.height(), 8 * 1024 * 1024 + 8192);
    EXPECT_NEAR(size.width(), size.height(), 1);
}
