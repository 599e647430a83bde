/*
 * Tests how TReportEngine lays a text template out on pages, along with WrapText,
 * FormatReportValue and template parsing. Engine again pairs the engine with a FixedMeasure, whose
 * widths in these cases come to 6 units a character, with 12-unit lines. MemoTexts reports each
 * memo as "text@x,y". Cases cover page flow with repeated headers and page numbers, empty data,
 * groups and their sums, linked details, stretching past a page, and alignment and clipping. They
 * also cover value formats, checkboxes, lines, pictures from blobs, error messages that name the
 * line, and a seeded mutation run over a real template.
 */
#include "support/ReportingFixtures.h"

#include "engines/report/ReportEngine.h"
#include "engines/report/ReportFormat.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Rows are an id and "Položka n" for n from 1 to count, so a count of 0 gives an empty table.
std::vector<QVariantList> Items(int count)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({ i, QStringLiteral("Položka %1").arg(i) });
    return rows;
}

struct Engine {
    explicit Engine(const QString& templateText)
    {
        engine.SetTextMeasure(&measure);
        engine.LoadFromText(templateText);
    }
    const TPreparedReport& Prepare() { return engine.PrepareReport(); }
    FixedMeasure measure;
    TReportEngine engine;
};

// 300×200 pages with 10-unit margins, a title, a page header, 30-unit data rows with the name
// offset 5 across and 2 down, and a page footer that needs the total page count.
const QString ListTemplate = QStringLiteral(R"(
report title 'Seznam'
page width 300 height 200 margins 10 10 10 10
band ReportTitle height 20
memo left 0 top 0 width 200 height 20 text 'Seznam'
band PageHeader height 14
memo left 0 top 0 width 100 height 14 text 'Hlava'
band MasterData dataset dsITEMS height 30
memo left 5 top 2 width 100 height 14 text '[dsITEMS."NAME"]'
band PageFooter height 14
memo left 0 top 0 width 200 height 14 text 'Strana [PAGE#] z [TOTALPAGES#]'
)");

} // namespace

TEST(ReportLayout, BandsFlowOverPagesWithHeadersFootersAndPageNumbers)
{
    Engine e(ListTemplate);
    e.engine.AddDataSource(std::make_unique<TableSource>(
        QStringLiteral("dsITEMS"), QStringList { QStringLiteral("ID"), QStringLiteral("NAME") }, Items(6)));
    const TPreparedReport& report = e.Prepare();
    EXPECT_EQ(report.title, QStringLiteral("Seznam"));
    ASSERT_EQ(report.pages.size(), 2u);
    // Worked: the page header runs 10 to 24 and the title 24 to 44. Rows start at 44, 74, 104 and
    // 134, each memo 2 lower. A fifth row would end at 194, past 176. The first page already shows
    // "z 2", a count known only once the last page is laid out.
    EXPECT_EQ(report.pages[0].size, QSizeF(300, 200));
    // The body ends above the page footer (200 - 10 - 14 = 176): four rows of 30 fit after
    // the header and the title, the fifth starts the second page under its header.
    EXPECT_EQ(MemoTexts(report.pages[0]),
        QStringList({ "Hlava@10,10", "Seznam@10,24", "Položka 1@15,46", "Položka 2@15,76", "Položka 3@15,106",
            "Položka 4@15,136", "Strana 1 z 2@10,176" }));
    // The second page repeats the page header, and row 5 starts right under it at 24, its memo at
    // 26.
    EXPECT_EQ(MemoTexts(report.pages[1]),
        QStringList({ "Hlava@10,10", "Položka 5@15,26", "Položka 6@15,56", "Strana 2 z 2@10,176" }));
}

TEST(ReportLayout, EmptyDatasetPrintsTheTitleOnly)
{
    Engine e(QStringLiteral(R"(
report title 'Seznam'
band ReportTitle height 20
memo left 0 top 0 width 200 height 20 text 'Seznam'
band MasterData name bItems dataset dsITEMS height 30
memo left 5 top 2 width 100 height 14 text '[dsITEMS."NAME"]'
band Header for bItems height 20
memo left 0 top 0 width 100 height 14 text 'Záhlaví'
)"));
    e.engine.AddDataSource(std::make_unique<TableSource>(
        QStringLiteral("dsITEMS"), QStringList { QStringLiteral("ID"), QStringLiteral("NAME") }, Items(0)));
    // With no data rows, neither the master band nor its Header prints. Without a page line, the
    // title lands at 38,38.
    const TPreparedReport& report = e.Prepare();
    ASSERT_EQ(report.pages.size(), 1u);
    EXPECT_EQ(MemoTexts(report.pages[0]), QStringList({ "Seznam@38,38" }));
}

TEST(ReportLayout, MissingTemplateLeavesTheReportEmpty)
{
    TReportEngine engine;
    // A missing file is not an error: the template stays empty, and preparing gives no pages.
    EXPECT_NO_THROW(engine.LoadFromFile(QStringLiteral("/nonexistent/folder/Zadost.rtp")));
    EXPECT_TRUE(engine.Template().IsEmpty());
    EXPECT_TRUE(engine.PrepareReport().pages.empty());
}

TEST(ReportLayout, GroupsCloseWithSumsOverTheirOwnRows)
{
    Engine e(QStringLiteral(R"(
band GroupHeader condition '[dsCOSTS."KIND"]' height 14
memo left 0 top 0 width 200 height 14 text 'Skupina [dsCOSTS."KIND"]'
band MasterData dataset dsCOSTS height 14
memo left 10 top 0 width 200 height 14 text '[dsCOSTS."NAME"]'
band GroupFooter condition '[dsCOSTS."KIND"]' height 14
memo left 0 top 0 width 200 height 14 text 'Součet [SUM(dsCOSTS."AMOUNT") #N2]'
band Footer height 14
memo left 0 top 0 width 200 height 14 text 'Celkem [SUM(dsCOSTS."AMOUNT")]'
)"));
    e.engine.AddDataSource(std::make_unique<TableSource>(QStringLiteral("dsCOSTS"),
        QStringList { QStringLiteral("KIND"), QStringLiteral("NAME"), QStringLiteral("AMOUNT") },
        std::vector<QVariantList> { { "A", "x", 1.0 }, { "A", "y", 2.5 }, { "B", "z", 4.0 } }));
    // Worked: group A sums 1 + 2.5 = 3.5, printed 3,50 by #N2, and B gives 4,00. The Footer sums
    // all rows to 7.5 and, without a format, prints 7,5.
    const TPreparedReport& report = e.Prepare();
    ASSERT_EQ(report.pages.size(), 1u);
    QStringList texts;
    for (const QString& text : MemoTexts(report.pages[0]))
        texts << text.section(QLatin1Char('@'), 0, 0);
    EXPECT_EQ(texts,
        QStringList({ "Skupina A", "x", "y", "Součet 3,50", "Skupina B", "z", "Součet 4,00", "Celkem 7,5" }));
}

// This DetailData has no master property, yet its rows follow each period by ID_PERIOD, in the
// order of the detail table. LINE# starts again at 1 for each period. Etapa 3 has no milestone and
// prints alone.
TEST(ReportLayout, DetailRowsFollowTheirMaster)
{
    Engine e(QStringLiteral(R"(
band MasterData name bPeriods dataset dsPERIOD height 14
memo left 0 top 0 width 200 height 14 text '[dsPERIOD."NAME"]'
band DetailData dataset dsMILESTONE link 'ID=ID_PERIOD' height 14
memo left 20 top 0 width 200 height 14 text '[LINE#]. [dsMILESTONE."NAME"]'
)"));
    e.engine.AddDataSource(std::make_unique<TableSource>(QStringLiteral("dsPERIOD"),
        QStringList { QStringLiteral("ID"), QStringLiteral("NAME") },
        std::vector<QVariantList> { { 1, "Etapa 1" }, { 2, "Etapa 2" }, { 3, "Etapa 3" } }));
    e.engine.AddDataSource(std::make_unique<TableSource>(QStringLiteral("dsMILESTONE"),
        QStringList { QStringLiteral("ID_PERIOD"), QStringLiteral("NAME") },
        std::vector<QVariantList> { { 2, "Kolaudace" }, { 1, "Projekt" }, { 2, "Předání" } }));
    const TPreparedReport& report = e.Prepare();
    ASSERT_EQ(report.pages.size(), 1u);
    EXPECT_EQ(MemoTexts(report.pages[0]),
        QStringList({ "Etapa 1@38,38", "1. Projekt@58,52", "Etapa 2@38,66", "1. Kolaudace@58,80",
            "2. Předání@58,94", "Etapa 3@38,108" }));
}

TEST(ReportLayout, StretchedTextLongerThanAPageContinuesOnTheNext)
{
    QStringList words;
    for (int i = 0; i < 30; ++i)
        words << QStringLiteral("slovo");
    Engine e(QStringLiteral(R"(
page width 300 height 200 margins 10 10 10 10
band MasterData height 20 stretch
memo left 0 top 0 width 64 height 20 text '%1' stretch frame all
memo left 100 top 0 width 64 height 20 text 'vedle' stretch frame all
)")
                 .arg(words.join(QLatin1Char(' '))));
    const TPreparedReport& report = e.Prepare();
    // One word per line (60 units of room, "slovo slovo" is 66): 30 lines of 12 over pages of 180.
    ASSERT_EQ(report.pages.size(), 3u);
    int lines = 0;
    for (const TPreparedPage& page : report.pages) {
        for (const auto& object : page.objects) {
            // Every object stays inside the body, from 10 to 190, allowing a hundredth for
            // rounding.
            EXPECT_LE(object->bounds.bottom(), 190.01);
            EXPECT_GE(object->bounds.top(), 10);
            const auto& memo = static_cast<const TReportMemo&>(*object);
            // The long memo sits at 10, which is left 0 plus the margin. Its neighbour at 110 is
            // skipped here.
            if (memo.bounds.left() == 10) {
                lines += memo.lines.size();
                for (const QString& line : memo.lines)
                    EXPECT_EQ(line, QStringLiteral("slovo"));
            }
        }
    }
    EXPECT_EQ(lines, 30);
    // The neighbouring cell stretches with the row and keeps its text on the first page.
    const TReportMemo* beside = FindMemo(report.pages[0], QStringLiteral("vedle"));
    ASSERT_NE(beside, nullptr);
    // 190 is the body's bottom, so the neighbour stretches to the end of the first page.
    EXPECT_DOUBLE_EQ(beside->bounds.bottom(), 190);
}

TEST(ReportLayout, AlignmentShiftsLinesAndKeepsThemInside)
{
    Engine e(QStringLiteral(R"(
band MasterData height 40
memo left 0 top 0 width 104 height 40 text 'ab' align right valign bottom
memo left 200 top 0 width 104 height 14 text 'abcd' align center
memo left 400 top 0 width 104 height 14 text 'jedna dva tri ctyri pet sest' 
)"));
    // Text sits inside a 2-unit inset left and right, so 104 wide leaves 100.
    const TPreparedReport& report = e.Prepare();
    ASSERT_EQ(report.pages.size(), 1u);
    const TReportMemo* right = FindMemo(report.pages[0], QStringLiteral("ab"));
    ASSERT_NE(right, nullptr);
    // Worked right-bottom: "ab" is 12 wide, so x = 38 + 2 + (100 − 12) = 128, and y = 38 + 40 − 1
    // − 12 = 65.
    EXPECT_EQ(right->LinePosition(0), QPointF(38 + 2 + 88, 38 + 40 - 1 - 12));
    const TReportMemo* centred = FindMemo(report.pages[0], QStringLiteral("abcd"));
    ASSERT_NE(centred, nullptr);
    // Centred: "abcd" is 24 wide, so x = 238 + 2 + (100 − 24) / 2 = 278.
    EXPECT_EQ(centred->LinePosition(0).x(), 238 + 2 + 38);
    // A text without stretching keeps the lines its height holds.
    const TReportMemo* clipped = FindMemo(report.pages[0], QStringLiteral("jedna dva tri"));
    ASSERT_NE(clipped, nullptr);
    // A height of 14 holds one 12-unit line, so the remaining words are cut.
    EXPECT_EQ(clipped->lines.size(), 1);
}

TEST(ReportLayout, WordWrap)
{
    struct Case {
        const char* text;
        bool wrap;
        QStringList lines;
    };
    // At 60 units a line holds 10 characters: "alfa beta" (9) fits, adding " gama" does not, and a
    // word longer than 10 is broken inside. Leading spaces stay and trailing ones go. CRLF and LF
    // both break, and a blank line is kept. Empty text gives no lines, and with wrap off the text
    // stays on one line.
    const Case cases[] = {
        { "alfa beta gama", true, { "alfa beta", "gama" } },
        { "abcdefghijklmnop", true, { "abcdefghij", "klmnop" } },
        { "  odsazený text zde", true, { "  odsazený", "text zde" } },
        { "první\r\ndruhý\n\nčtvrtý", true, { "první", "druhý", "", "čtvrtý" } },
        { "alfa beta gama", false, { "alfa beta gama" } },
        { "alfa      ", true, { "alfa" } },
        { "", true, {} },
        { "a bb ccc dddd eeeee", true, { "a bb ccc", "dddd eeeee" } },
    };
    const FixedMeasure measure;
    const TReportFont font;
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(QString::fromUtf8(c.text), 60, font, measure, c.wrap), c.lines) << c.text;
}

TEST(ReportFormat, ValuesInCzech)
{
    struct Case {
        QVariant value;
        const char* format;
        QString text;
    };
    const QString nbsp = QStringLiteral("\u00A0");
    // Numbers print with a no-break space for thousands and a decimal comma. F0 rounds 1234.5 up
    // to 1235. A text in Czech number form is read as a number, and a text that is not a number
    // comes back unchanged. Dates print day.month.year without leading zeros. Truth, and "A" with
    // format B, print as Ano, and null prints empty.
    const Case cases[] = {
        { 1234.5, "N2", QStringLiteral("1") + nbsp + QStringLiteral("234,50") },
        { 1234.5, "F0", QStringLiteral("1235") },
        { QStringLiteral("1234,5"), "N1", QStringLiteral("1") + nbsp + QStringLiteral("234,5") },
        { QStringLiteral("není číslo"), "N2", QStringLiteral("není číslo") },
        { 0.25, "", QStringLiteral("0,25") },
        { 42, "", QStringLiteral("42") },
        { QDate(2024, 3, 5), "", QStringLiteral("5.3.2024") },
        { QDateTime(QDate(2024, 3, 5), QTime(14, 7)), "DT", QStringLiteral("5.3.2024 14:07") },
        { QDateTime(QDate(2024, 3, 5), QTime(14, 7)), "D", QStringLiteral("5.3.2024") },
        { true, "", QStringLiteral("Ano") },
        { QStringLiteral("A"), "B", QStringLiteral("Ano") },
        { QVariant(), "N2", QString() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatReportValue(c.value, QLatin1String(c.format)), c.text) << c.format;
}

TEST(ReportLayout, CheckBoxesLinesAndUnknownReferences)
{
    Engine e(QStringLiteral(R"(
band MasterData dataset dsFLAGS height 20
checkbox left 0 top 0 width 12 height 12 source '[dsFLAGS."FLAG"]'
memo left 20 top 0 width 200 height 14 text '[dsFLAGS."MISSING"][dsNONE."X"][not an expression]'
line left 0 top 16 width 300 height 0 framewidth 2
)"));
    e.engine.AddDataSource(
        std::make_unique<TableSource>(QStringLiteral("dsFLAGS"), QStringList { QStringLiteral("FLAG") },
            std::vector<QVariantList> { { "A" }, { "N" }, { QVariant() } }));
    const TPreparedReport& report = e.Prepare();
    ASSERT_EQ(report.pages.size(), 1u);
    QStringList values;
    for (const auto& object : report.pages[0].objects) {
        if (object->Kind() == TReportObjectKind::CheckBox)
            values << static_cast<const TReportCheckBox&>(*object).value;
        if (object->Kind() == TReportObjectKind::Line) {
            // A line of height 0 is drawn as its top frame, with the given width.
            EXPECT_EQ(object->frameSides, frTop);
            EXPECT_EQ(object->frameWidth, 2);
        }
    }
    // The flag "A" becomes "1", while "N" and null both become "0".
    EXPECT_EQ(values, QStringList({ "1", "0", "0" }));
    // The unknown field and the unknown dataset print nothing, and the bracket that is no
    // expression stays as text, all on one line.
    EXPECT_EQ(FindMemo(report.pages[0], QStringLiteral("[not an expression]"))->lines.size(), 1);
}

TEST(ReportTemplate, MalformedLinesNameTheirLine)
{
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        { "band Nothing height 10", "řádek 1: neznámý druh pásu" },
        { "\nmemo left 0 top 0", "řádek 2: objekt mimo pás" },
        { "band MasterData height 10\nmemo text 'open", "řádek 2: neukončený řetězec" },
        { "page width 10 height 10", "řádek 1: neplatný rozměr stránky" },
        { "band MasterData height abc", "řádek 1: vlastnost 'height' nemá platné číslo" },
        { "band MasterData height 10\nmemo colour red", "řádek 2: neznámá vlastnost 'colour'" },
        { "band MasterData height 10\nmemo left", "řádek 2: vlastnosti 'left' chybí hodnota" },
        { "report title 'x'\nwhatever", "řádek 2: neznámé klíčové slovo" },
        { "band MasterData height 10\nmemo frame ltrbx", "neplatný rámeček" },
        { "band MasterData height 10\nmemo text 'a'#0'b'", "neplatný kód znaku" },
    };
    // Each error message carries "řádek" and the line number of the bad text, so the fragment
    // checks both the place and the cause.
    for (const Case& c : cases) {
        TReportEngine engine;
        try {
            engine.LoadFromText(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const Error& error) {
            EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.fragment)))
                << error.Message().toStdString();
        }
    }
}

TEST(ReportTemplate, StringsQuotesAndCharacterCodes)
{
    TReportEngine engine;
    // A doubled quote inside a string is one quote, and #10 inserts the character with that code.
    // The font line sets the defaults, and italic is added beside bold.
    engine.LoadFromText(QStringLiteral(
        "font name 'Times' size 12 bold\nband MasterData height 10\nmemo text 'it''s'#10'next' italic"));
    const TTemplateObject& memo = engine.Template().bands.at(0).objects.at(0);
    EXPECT_EQ(memo.text, QStringLiteral("it's\nnext"));
    EXPECT_EQ(memo.font.name, QStringLiteral("Times"));
    EXPECT_EQ(memo.font.size, 12);
    EXPECT_EQ(memo.font.style, unsigned(fsBold | fsItalic));
}

TEST(ReportLayout, HeadersMoveToTheNextPageWithTheirFirstRow)
{
    Engine e(QStringLiteral(R"(
page width 300 height 200 margins 10 10 10 10
band MasterData height 150
memo left 0 top 0 width 100 height 14 text 'Výplň'
band Header for bItems height 14 repeat
memo left 0 top 0 width 100 height 14 text 'Záhlaví'
band MasterData name bItems dataset dsITEMS height 20
memo left 0 top 0 width 100 height 14 text '[dsITEMS."NAME"]'
)"));
    e.engine.AddDataSource(std::make_unique<TableSource>(
        QStringLiteral("dsITEMS"), QStringList { QStringLiteral("ID"), QStringLiteral("NAME") }, Items(9)));
    // Worked on page two: the header runs 10 to 24, then rows come every 20 units from 24. Row 8
    // starts at 24 + 7 × 20 = 164 and ends at 184, while row 9 would end at 204, past 190.
    const TPreparedReport& report = e.Prepare();
    // 16 units are left under the filler: the header alone would fit, header and row do not.
    ASSERT_EQ(report.pages.size(), 3u);
    EXPECT_EQ(MemoTexts(report.pages[0]), QStringList({ "Výplň@10,10" }));
    const QStringList second = MemoTexts(report.pages[1]);
    ASSERT_EQ(second.size(), 9);
    EXPECT_EQ(second.first(), QStringLiteral("Záhlaví@10,10"));
    EXPECT_EQ(second.last(), QStringLiteral("Položka 8@10,164"));
    // A repeating header opens the page the rows go on to.
    EXPECT_EQ(MemoTexts(report.pages[2]), QStringList({ "Záhlaví@10,10", "Položka 9@10,24" }));
}

TEST(ReportLayout, PicturesComeFromBlobFields)
{
    QImage logo(8, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The PNG bytes go into the DATA column as a blob.
    logo.save(&buffer, "PNG");
    Engine e(QStringLiteral(R"(
band MasterData dataset dsLOGO height 40
picture left 0 top 0 width 80 height 40 source 'dsLOGO."DATA"'
picture left 100 top 0 width 80 height 40 source 'dsLOGO."DATA"' frame all
)"));
    e.engine.AddDataSource(
        std::make_unique<TableSource>(QStringLiteral("dsLOGO"), QStringList { QStringLiteral("DATA") },
            std::vector<QVariantList> { { png }, { QByteArray("not an image") } }));
    const TPreparedReport& report = e.Prepare();
    ASSERT_EQ(report.pages.size(), 1u);
    std::vector<const TReportPicture*> pictures;
    for (const auto& object : report.pages[0].objects)
        if (object->Kind() == TReportObjectKind::Picture)
            pictures.push_back(static_cast<const TReportPicture*>(object.get()));
    // The second row's bytes are no picture: only its framed box stays.
    ASSERT_EQ(pictures.size(), 3u);
    // pictures[0] is the first row's unframed picture with the decoded 8×4 red logo, and
    // pictures[2] is the second row's framed one.
    EXPECT_EQ(pictures[0]->image.size(), QSize(8, 4));
    EXPECT_EQ(pictures[0]->image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(pictures[2]->image.isNull());
    EXPECT_EQ(pictures[2]->frameSides, frAll);
}

TEST(ReportLayout, ObjectsTallerThanAPageAreCutToIt)
{
    Engine e(QStringLiteral(R"(
page width 300 height 200 margins 10 10 10 10
band MasterData height 20
memo left 0 top 0 width 100 height 14 text 'Nad'
band MasterData height 500
shape left 0 top 0 width 100 height 500 fill red
memo left 120 top 30 width 100 height 14 text 'Vedle'
band MasterData height 20
memo left 0 top 0 width 100 height 14 text 'Pod'
)"));
    const TPreparedReport& report = e.Prepare();
    ASSERT_EQ(report.pages.size(), 3u);
    EXPECT_EQ(MemoTexts(report.pages[0]), QStringList({ "Nad@10,10" }));
    // The shape fills the second page and what is beside it keeps its place; the band's
    // empty remainder makes no blank page.
    ASSERT_EQ(report.pages[1].objects.size(), 2u);
    // The 500-unit shape is cut to the 180-unit body, 10 to 190. The memo beside it keeps its
    // offset: 120 + 10 across and 30 + 10 down.
    EXPECT_EQ(report.pages[1].objects[0]->bounds, QRectF(10, 10, 100, 180));
    EXPECT_EQ(MemoTexts(report.pages[1]).value(0), QStringLiteral("Vedle@130,40"));
    for (const TPreparedPage& page : report.pages)
        for (const auto& object : page.objects)
            EXPECT_LE(object->bounds.bottom(), 190.01);
    EXPECT_EQ(MemoTexts(report.pages[2]), QStringList({ "Pod@10,10" }));
}

TEST(ReportTemplate, DamagedTemplatesAreRefusedOrLaidOutNeverCrash)
{
    // The template is read from the source tree that DOTARIX_SOURCE_DIR points to.
    QFile file(QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/common/reports/APPLICANT.rtp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString original = QString::fromUtf8(file.readAll());
    const QString alphabet = QStringLiteral("'#0123456789 \n[]\".abzAZ-ěš");
    // A fixed seed makes every run try the same mutations, so a failure repeats.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // This is a linear congruential step, and the shift drops the low bits, which repeat on
        // short cycles in this kind of generator.
        return seed >> 8;
    };
    const FixedMeasure measure;
    int parsed = 0;
    for (int round = 0; round < 300; ++round) {
        QString text = original;
        // Four edits are made each round. Each one replaces a character, removes 1 to 8, or
        // inserts one taken from alphabet, which holds the quote, code, bracket and number
        // characters the syntax uses.
        for (int k = 0; k < 4; ++k) {
            const qsizetype at = next() % text.size();
            switch (next() % 3) {
            case 0:
                text[at] = alphabet[next() % alphabet.size()];
                break;
            case 1:
                text.remove(at, 1 + next() % 8);
                break;
            default:
                text.insert(at, alphabet[next() % alphabet.size()]);
            }
        }
        TReportEngine engine;
        engine.SetTextMeasure(&measure);
        try {
            engine.LoadFromText(text);
        } catch (const Error&) {
            // A refusal is allowed, and only texts that load go on to layout.
            continue;
        }
        ++parsed;
        const TPreparedReport& report = engine.PrepareReport();
        // A loaded text must lay out without crashing and without running to a thousand pages.
        EXPECT_LT(report.pages.size(), 1000u);
    }
    // At least one mutated text must load, or layout would never be exercised.
    EXPECT_GT(parsed, 0);
}
