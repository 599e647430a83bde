/*
 * Checks that SavePreparedReport and LoadPreparedReport carry a laid-out report through bytes
 * unchanged, and that damaged bytes raise Error instead of loading. Sample holds a portrait page
 * and a landscape page with Czech text. Its objects are a memo with font, offsets and frame, a
 * checked cross-style box, a red picture and an ellipse.
 */
#include "engines/report/PreparedReportFile.h"
#include "engines/report/ReportObjects.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

TPreparedReport Sample()
{
    TPreparedReport report;
    report.title = QStringLiteral("Žádost");
    TPreparedPage& page = report.AddPage({ 794, 1123 });
    auto& memo = page.Add<TReportMemo>();
    memo.bounds = QRectF(45, 38, 300, 36);
    memo.font.name = QStringLiteral("ArialCOPY");
    memo.font.style = fsBold;
    memo.lines << QStringLiteral("Název projektu") << QStringLiteral("Cyklostezka");
    memo.lineOffsets << 3.5 << 0;
    memo.frameSides = frBottom;
    auto& box = page.Add<TReportCheckBox>();
    box.value = QStringLiteral("1");
    box.markStyle = TCheckMarkStyle::Cross;
    auto& picture = page.Add<TReportPicture>();
    picture.image = QImage(4, 3, QImage::Format_RGB32);
    picture.image.fill(Qt::red);
    report.AddPage({ 1123, 794 }).Add<TReportShape>().shape = TShapeKind::Ellipse;
    return report;
}

} // namespace

TEST(PreparedReportFile, PagesComeBackAsTheyWereLaidOut)
{
    const TPreparedReport loaded = LoadPreparedReport(SavePreparedReport(Sample()));
    EXPECT_EQ(loaded.title, QStringLiteral("Žádost"));
    ASSERT_EQ(loaded.pages.size(), 2u);
    EXPECT_EQ(loaded.pages[1].size, QSizeF(1123, 794));
    ASSERT_EQ(loaded.pages[0].objects.size(), 3u);
    // Objects come back in the order they were added, which these casts depend on.
    const auto& memo = static_cast<const TReportMemo&>(*loaded.pages[0].objects[0]);
    EXPECT_EQ(memo.lines, QStringList({ "Název projektu", "Cyklostezka" }));
    EXPECT_EQ(memo.lineOffsets, QList<double>({ 3.5, 0 }));
    EXPECT_EQ(memo.font.name, QStringLiteral("ArialCOPY"));
    EXPECT_TRUE(memo.font.Bold());
    EXPECT_EQ(memo.bounds, QRectF(45, 38, 300, 36));
    EXPECT_EQ(memo.frameSides, frBottom);
    const auto& box = static_cast<const TReportCheckBox&>(*loaded.pages[0].objects[1]);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(box.markStyle, TCheckMarkStyle::Cross);
    const auto& picture = static_cast<const TReportPicture&>(*loaded.pages[0].objects[2]);
    // The far corner pixel shows that the image data itself survives, not only its size.
    EXPECT_EQ(picture.image.pixelColor(3, 2), QColor(Qt::red));
    EXPECT_EQ(static_cast<const TReportShape&>(*loaded.pages[1].objects[0]).shape, TShapeKind::Ellipse);
}

TEST(PreparedReportFile, DamagedFilesAreRefused)
{
    const QByteArray good = SavePreparedReport(Sample());
    QByteArray hugeCount = good;
    // The page count right after the signature and the title: far more pages than bytes.
    hugeCount.replace(good.indexOf(QByteArray::fromHex("00000002")), 4, QByteArray::fromHex("7fffffff"));
    // Empty bytes, another file format, half a file, one stray trailing byte and an impossible
    // page count must each be refused.
    const QByteArray cases[] = { QByteArray(), QByteArray("%PDF-1.3"), good.left(good.size() / 2),
        good + QByteArray("x"), hugeCount };
    for (const QByteArray& bytes : cases)
        EXPECT_THROW(LoadPreparedReport(bytes), Error) << bytes.size();
    // Every seventh prefix, from empty up, must throw, so no cut file is accepted as a shorter
    // report.
    for (int cut = 0; cut < good.size(); cut += 7)
        EXPECT_THROW(LoadPreparedReport(good.left(cut)), Error) << cut;
}
