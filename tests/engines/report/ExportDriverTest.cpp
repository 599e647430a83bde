/*
 * Checks that ExportReport walks a prepared report through a TReportExportFilter in a fixed order,
 * and checks some report objects on their own. CallRecorder turns each callback into a text line
 * so the whole sequence compares at once. Its ShowModal answer decides whether export starts at
 * all. The other tests pin how checkbox values are read, memo line geometry, and how a page paints
 * onto an image.
 */
#include "engines/report/ReportExportFilter.h"
#include "engines/report/ReportObjects.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

class CallRecorder : public TReportExportFilter {
public:
    bool ShowModal() override { return accept; }
    void BeginDocument(const TPreparedReport& report, QIODevice&) override
    {
        calls << QStringLiteral("begin document %1").arg(report.pages.size());
    }
    void BeginPage(const TPreparedPage&, int index) override
    {
        calls << QStringLiteral("begin page %1").arg(index);
    }
    void ShowObject(const TReportObject& object, QPointF) override
    {
        calls << QStringLiteral("object ") + object.name;
    }
    void ShowText(
        const QRectF& clip, QPointF position, const QString& line, const TReportObject& object) override
    {
        calls
            << QStringLiteral("text %1 %2 @%3,%4").arg(object.name, line).arg(position.x()).arg(position.y());
        // Every text line is handed its object's bounds as the clip rectangle.
        EXPECT_EQ(clip, object.bounds);
    }
    void EndPage() override { calls << QStringLiteral("end page"); }
    void EndDocument() override { calls << QStringLiteral("end document"); }

    bool accept = true;
    QStringList calls;
};

} // namespace

TEST(ExportReport, CallsInEngineOrder)
{
    TPreparedReport report;
    TPreparedPage& page = report.AddPage();
    page.Add<TReportBand>().name = QStringLiteral("band");
    auto& memo = page.Add<TReportMemo>();
    memo.name = QStringLiteral("memo");
    memo.bounds = QRectF(10, 20, 100, 50);
    memo.lineHeight = 15;
    memo.lines << QStringLiteral("a") << QStringLiteral("b");
    auto& rotated = page.Add<TReportMemo>();
    rotated.name = QStringLiteral("rotated");
    rotated.rotation = 90;
    rotated.lines << QStringLiteral("hidden");
    auto& box = page.Add<TReportCheckBox>();
    box.name = QStringLiteral("box");
    box.bounds = QRectF(5, 6, 10, 10);
    box.value = QStringLiteral("A");
    report.AddPage();

    CallRecorder recorder;
    QBuffer buffer;
    // Text lines sit 2 right of and 1 below the memo's corner and step by lineHeight: 10+2=12,
    // 20+1=21, then 21+15=36. The rotated memo gets no text calls, the checkbox prints its value
    // at its own corner, and the empty second page still opens and closes.
    EXPECT_TRUE(ExportReport(report, recorder, buffer));
    EXPECT_EQ(recorder.calls,
        QStringList({ "begin document 2", "begin page 0", "object band", "object memo", "text memo a @12,21",
            "text memo b @12,36", "object rotated", "object box", "text box A @5,6", "end page",
            "begin page 1", "end page", "end document" }));

    CallRecorder declining;
    declining.accept = false;
    // A declined dialog makes ExportReport return false before any filter call is made.
    EXPECT_FALSE(ExportReport(report, declining, buffer));
    EXPECT_TRUE(declining.calls.isEmpty());
}

TEST(ReportObjects, CheckBoxValue)
{
    struct Case {
        const char* value;
        bool checked;
    };
    // Only the first line of the value counts: " 1 \n0" is checked while "\nA" is not.
    const Case cases[] = { { "", false }, { "0", false }, { "0,5", false }, { "\nA", false }, { "A", true },
        { "1", true }, { "N", true }, { " 1 \n0", true } };
    for (const Case c : cases) {
        TReportCheckBox box;
        box.value = QLatin1String(c.value);
        EXPECT_EQ(box.Checked(), c.checked) << c.value;
    }
}

TEST(ReportObjects, MemoLineHeightFollowsTheFont)
{
    TReportMemo memo;
    memo.font.size = 12;
    memo.bounds = QRectF(100, 200, 50, 50);
    // A 12-point font at 96 per inch is 16 units, and 16 times 1.15 gives 18.4.
    EXPECT_DOUBLE_EQ(memo.EffectiveLineHeight(), 12 * 96.0 / 72.0 * 1.15);
    memo.lineHeight = 20;
    // With lineHeight set, LinePosition(2) is (100+2, 200+1+2×20) = (102, 241).
    EXPECT_EQ(memo.LinePosition(2), QPointF(102, 241));
}

TEST(ReportObjects, PagePaintsFramesFillsAndContent)
{
    TPreparedPage page;
    page.size = QSizeF(100, 100);
    auto& filled = page.Add<TReportShape>();
    filled.bounds = QRectF(0, 0, 50, 50);
    filled.fillColor = Qt::red;
    filled.penColor = Qt::red;
    auto& picture = page.Add<TReportPicture>();
    picture.bounds = QRectF(50, 50, 50, 50);
    picture.image = QImage(2, 2, QImage::Format_RGB32);
    picture.image.fill(Qt::blue);
    auto& framed = page.Add<TReportLine>();
    framed.bounds = QRectF(60, 10, 30, 30);
    framed.frameSides = frAll;
    framed.frameWidth = 2;
    page.Add<TReportBand>().fillColor = Qt::green; // bands are containers: never painted

    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.Paint(painter);
    painter.end();
    // The shape fill shows at 25,25, and the 2x2 picture is scaled over its whole box. The framed
    // line draws black at its left edge, x=60, and its inside stays white because it has no fill.
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(75, 75), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(60, 25), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(75, 25), QColor(Qt::white));
}
