/*
 * Tests the report expression language, the limits its parser keeps, conditional and linked bands,
 * page breaks around kept rows, and template includes. Engine pairs a TReportEngine with a
 * FixedMeasure so text widths are predictable. Texts prepares the report and keeps only the memo
 * texts, dropping the "@x,y" position that MemoTexts adds. Partners is the shared three-row
 * dataset: two CZE rows and one AUT row whose COSTS is null. That mix lets sums, counts and
 * conditions show how nulls and filters are treated.
 */
#include "support/ReportingFixtures.h"

#include "engines/report/ReportEngine.h"
#include "engines/report/ReportExpression.h"
#include "engines/report/ReportTemplateReader.h"
#include "platform/Error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// measure is declared before engine, so it is destroyed after the engine that points to it.
struct Engine {
    explicit Engine(const QString& templateText)
    {
        engine.SetTextMeasure(&measure);
        engine.LoadFromText(templateText);
    }
    // The memo texts of every page, without positions.
    QStringList Texts()
    {
        QStringList texts;
        for (const TPreparedPage& page : engine.PrepareReport().pages)
            for (const QString& text : MemoTexts(page))
                texts << text.section(QLatin1Char('@'), 0, 0);
        return texts;
    }
    FixedMeasure measure;
    TReportEngine engine;
};

std::unique_ptr<TableSource> Partners()
{
    // The caller gets ownership, and AddDataSource takes it over.
    return std::make_unique<TableSource>(QStringLiteral("dsPART"),
        QStringList {
            QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("STATE"), QStringLiteral("COSTS") },
        std::vector<QVariantList> { { 1000, "Obec Lhota", "CZE", 1500.0 },
            { 1001, "Gemeinde Au", "AUT", 250.5 }, { 1002, "Město Kraslice", "CZE", QVariant() } });
}

} // namespace

TEST(ReportExpression, Values)
{
    Engine e(QStringLiteral("band MasterData dataset dsPART height 14\nmemo left 0 top 0 width 600 height 14 "
                            "text 'x'\n"));
    e.engine.AddDataSource(Partners());
    // Variables and functions put in Environment are visible to expressions by name.
    e.engine.Environment().variables.insert(QStringLiteral("OPNAME"), QStringLiteral("I3A-Rakousko"));
    e.engine.Environment().functions.insert(QStringLiteral("TWICE"),
        [](const QVariantList& arguments) { return QVariant(arguments.value(0).toDouble() * 2); });
    // Worked results for the first row: COSTS 1500 × 2 prints as 3 000,00, with a no-break space
    // and a decimal comma. SUM skips the null, giving 1500 + 250.5 = 1 750,50. NOT (1000 > 999 AND
    // 1000 < 1001) prints Ne. Truth prints as Ano or Ne, and division by zero prints nothing. Text
    // that does not parse, or that calls an unknown function, prints back inside its brackets.
    struct Case {
        const char* expression;
        const char* printed;
    };
    // Each expression is printed once per partner row; the first row is the one seen here.
    const Case cases[] = {
        { "dsPART.NAME", "Obec Lhota" },
        { "dsPART.\"COSTS\" * 2 #N2", "3\u00A0000,00" },
        { "dsPART.COSTS + 0.5 #F1", "1500,5" },
        { "IF(dsPART.STATE = 'CZE', 'domácí', 'zahraniční')", "domácí" },
        { "dsPART.STATE IN ('SVK', 'CZE')", "Ano" },
        { "NOT (dsPART.ID > 999 AND dsPART.ID < 1001)", "Ne" },
        { "COUNT(dsPART)", "3" },
        { "COUNT(dsPART, dsPART.STATE = \"CZE\")", "2" },
        { "SUM(dsPART.COSTS) #N2", "1\u00A0750,50" },
        { "SUM(dsPART.COSTS, dsPART.STATE <> 'CZE')", "250,5" },
        { "EMPTY(dsPART.MISSING) AND EMPTY('  ')", "Ano" },
        { "'Partner: ' & dsPART.NAME & ', ' & dsPART.ID", "Partner: Obec Lhota, 1000" },
        { "OPNAME = 'I3A-Rakousko'", "Ano" },
        { "TWICE(21)", "42" },
        { "UPPER(TRIM(' ab '))", "AB" },
        { "1 / 0", "" },
        { "NULL = ''", "Ano" },
        { "UNKNOWN(1)", "[UNKNOWN(1)]" },
        { "Poznámka", "[Poznámka]" },
        { "1 +", "[1 +]" },
        { "NOT NOT NOT 0", "Ano" },
    };
    for (const Case& c : cases) {
        // The single memo's text is replaced for each case, and the report is prepared again.
        e.engine.Template().bands[0].objects[0].text
            = QStringLiteral("[") + QString::fromUtf8(c.expression) + QStringLiteral("]");
        const QStringList texts = e.Texts();
        // There is one text per partner row, so three.
        ASSERT_EQ(texts.size(), 3) << c.expression;
        EXPECT_EQ(texts[0], QString::fromUtf8(c.printed)) << c.expression;
    }
}

TEST(ReportExpression, NestingBeyondAnyTemplateIsRefusedNotRun)
{
    // Fifty levels of parentheses parse. A hundred thousand are refused with a message instead of
    // being evaluated, and so is a long run of unary minus signs.
    EXPECT_TRUE(
        TReportExpression::Parse(QString(50, u'(') + QStringLiteral("1") + QString(50, u')')).IsValid());
    QString error;
    EXPECT_FALSE(
        TReportExpression::Parse(QString(100000, u'(') + QStringLiteral("1") + QString(100000, u')'), &error)
            .IsValid());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(TReportExpression::Parse(QString(100000, u'-') + QStringLiteral("1")).IsValid());
}

TEST(ReportExpression, LongOperatorChainsAreRefusedNotRunOffTheStack)
{
    // A chain is read in a loop but evaluated (and freed) one level per operator.
    const auto chain = [](const char* first, const char* link, int links) {
        QString text = QString::fromUtf8(first);
        for (int i = 0; i < links; ++i)
            text += QString::fromUtf8(link);
        return text;
    };
    for (const char* link : { " + 1", " * 2", " & 'a'", " AND 1 = 1", " OR 1 = 1" }) {
        QString error;
        // 200000 links are refused with a message for each operator, while 100 links must still
        // parse.
        EXPECT_FALSE(TReportExpression::Parse(chain("1 = 1", link, 200000), &error).IsValid()) << link;
        EXPECT_FALSE(error.isEmpty()) << link;
        // Chains as long as a template writes are read.
        const TReportExpression shorter = TReportExpression::Parse(chain("1 = 1", link, 100));
        EXPECT_TRUE(shorter.IsValid()) << link;
    }
    // Chains below chains add up: ((1 + 1 ... + 1) + 1 ... + 1) + 1 ...
    const auto nested = [&](int levels) {
        QString text = QStringLiteral("1");
        for (int i = 0; i < levels; ++i)
            text = QStringLiteral("(") + text + QStringLiteral(")") + chain("", " + 1", 30);
        return text;
    };
    EXPECT_TRUE(TReportExpression::Parse(nested(20)).IsValid());
    EXPECT_FALSE(TReportExpression::Parse(nested(50)).IsValid());
}

TEST(ReportLayout, ConditionsChooseRowsAndHideSectionsWithoutData)
{
    Engine e(QStringLiteral(R"(
band Header height 14
memo left 0 top 0 width 200 height 14 text 'Čeští partneři'
band MasterData dataset dsPART height 14 when 'dsPART.STATE = "CZE"'
memo left 0 top 0 width 200 height 14 text '[LINE#]. [dsPART.NAME]'
band Footer height 14
memo left 0 top 0 width 200 height 14 text 'Celkem [SUM(dsPART.COSTS)]'
band Header height 14
memo left 0 top 0 width 200 height 14 text 'Slovenští partneři'
band MasterData dataset dsPART height 14 when 'dsPART.STATE = "SVK"'
memo left 0 top 0 width 200 height 14 text '[dsPART.NAME]'
band Footer height 14
memo left 0 top 0 width 200 height 14 text 'konec'
band Header height 14 when 'OPNAME = "EQUAL"'
memo left 0 top 0 width 200 height 14 text 'Jen EQUAL'
band MasterData height 14 when 'OP("EQUAL")'
memo left 0 top 0 width 200 height 14 text 'Akce'
band ReportSummary height 14 when 'COUNT(dsPART) > 2'
memo left 0 top 0 width 200 height 14 text 'Shrnutí'
)"));
    e.engine.AddDataSource(Partners());
    e.engine.Environment().variables.insert(QStringLiteral("OPNAME"), QStringLiteral("JPD2"));
    e.engine.Environment().functions.insert(QStringLiteral("OP"),
        [](const QVariantList& codes) { return QVariant(codes.contains(QStringLiteral("JPD2"))); });
    // Worked: the first MasterData prints only the two CZE rows, and LINE# numbers them 1 and 2.
    // Its footer sum, 1500, treats the null as nothing. No row is SVK, so that section's header
    // and footer stay out too. OPNAME is JPD2, so the EQUAL header is hidden, and OP("EQUAL") gets
    // a list without JPD2 and returns false. COUNT(dsPART) is 3, above 2, so the summary prints.
    EXPECT_EQ(e.Texts(),
        QStringList({ "Čeští partneři", "1. Obec Lhota", "2. Město Kraslice", "Celkem 1500", "Shrnutí" }));
}

TEST(ReportLayout, SubReportsOfAMasterRowWithTheirOwnHeadersAndTotals)
{
    // A partner with its persons and addresses; each list has its own heading and total.
    Engine e(QStringLiteral(R"(
band MasterData name bPart dataset dsPART height 14
memo left 0 top 0 width 200 height 14 text 'Partner [dsPART.NAME]'
band Header for bPersons height 14
memo left 10 top 0 width 200 height 14 text 'Osoby'
band DetailData name bPersons dataset dsPERSONS master bPart link 'ID=ID_SUBJECT' height 14
memo left 10 top 0 width 200 height 14 text '[dsPERSONS.NAME]'
band Footer for bPersons height 14
memo left 10 top 0 width 200 height 14 text 'osob [COUNT(dsPERSONS)]'
band DetailData name bAddr dataset dsADDR master bPart link 'ID=ID_SUBJECT' height 14
memo left 10 top 0 width 200 height 14 text '[dsADDR.TOWN]'
band DetailData dataset dsPHONE master bAddr link 'ID=ID_ADDRESS' height 14
memo left 20 top 0 width 200 height 14 text 'tel. [dsPHONE.TEL]'
)"));
    e.engine.AddDataSource(Partners());
    e.engine.AddDataSource(std::make_unique<TableSource>(QStringLiteral("dsPERSONS"),
        QStringList { QStringLiteral("ID_SUBJECT"), QStringLiteral("NAME") },
        std::vector<QVariantList> { { 1002, "Eva" }, { 1000, "Jan" }, { 1000, "Petr" } }));
    e.engine.AddDataSource(std::make_unique<TableSource>(QStringLiteral("dsADDR"),
        QStringList { QStringLiteral("ID"), QStringLiteral("ID_SUBJECT"), QStringLiteral("TOWN") },
        std::vector<QVariantList> { { 5, 1001, "Au" }, { 6, 1000, "Lhota" } }));
    e.engine.AddDataSource(std::make_unique<TableSource>(QStringLiteral("dsPHONE"),
        QStringList { QStringLiteral("ID_ADDRESS"), QStringLiteral("TEL") },
        std::vector<QVariantList> { { 6, "111" }, { 5, "222" } }));
    // Persons and addresses join on ID_SUBJECT, and phones join on the address ID. Gemeinde Au has
    // no persons, so its Osoby header and footer are left out. Kraslice has a person but no
    // address. The person footer counts only the current partner's rows.
    EXPECT_EQ(e.Texts(),
        QStringList({ "Partner Obec Lhota", "Osoby", "Jan", "Petr", "osob 2", "Lhota", "tel. 111",
            "Partner Gemeinde Au", "Au", "tel. 222", "Partner Město Kraslice", "Osoby", "Eva", "osob 1" }));
}

TEST(ReportLayout, KeptRowsMoveWholeAndGroupHeadersRepeat)
{
    // Page body: 200 - 2 x 10 margins = 180 units, 12 rows of 14 plus a 14-unit header.
    Engine e(QStringLiteral(R"(
page width 300 height 200 margins 10 10 10 10
band GroupHeader condition '[dsITEMS.GROUP]' height 14 repeat
memo left 0 top 0 width 200 height 14 text 'Skupina [dsITEMS.GROUP]'
band MasterData name bItems dataset dsITEMS height 14 keep
memo left 0 top 0 width 200 height 14 text '[dsITEMS.NAME]'
band DetailData dataset dsNOTES master bItems link 'ID=ID_ITEM' height 14
memo left 10 top 0 width 200 height 14 text '[dsNOTES.TEXT]'
)"));
    // Items 1 to 11 are in group A, and item 12 is in group B.
    std::vector<QVariantList> items;
    for (int i = 1; i <= 12; ++i)
        items.push_back({ i, i <= 11 ? "A" : "B", QStringLiteral("Položka %1").arg(i) });
    e.engine.AddDataSource(std::make_unique<TableSource>(QStringLiteral("dsITEMS"),
        QStringList { QStringLiteral("ID"), QStringLiteral("GROUP"), QStringLiteral("NAME") }, items));
    // Item 9 has three notes: with them it no longer fits on the first page.
    e.engine.AddDataSource(std::make_unique<TableSource>(QStringLiteral("dsNOTES"),
        QStringList { QStringLiteral("ID_ITEM"), QStringLiteral("TEXT") },
        std::vector<QVariantList> { { 9, "a" }, { 9, "b" }, { 9, "c" } }));
    // Worked: the header and items 1 to 8 take 9 × 14 = 126 units. Item 9 with its three notes
    // needs 4 × 14 = 56 more, and 182 is over 180, so the kept item and its notes move together.
    const TPreparedReport& report = e.engine.PrepareReport();
    ASSERT_EQ(report.pages.size(), 2u);
    QStringList first;
    for (const QString& text : MemoTexts(report.pages[0]))
        first << text.section(QLatin1Char('@'), 0, 0);
    QStringList second;
    for (const QString& text : MemoTexts(report.pages[1]))
        second << text;
    EXPECT_EQ(first.size(), 9); // the header and items 1 to 8
    EXPECT_EQ(first.last(), QStringLiteral("Položka 8"));
    // The group header repeats at the top of page two. Rows then step down 14 from the top margin,
    // and notes are indented 10 more.
    EXPECT_EQ(second,
        QStringList({ "Skupina A@10,10", "Položka 9@10,24", "a@20,38", "b@20,52", "c@20,66",
            "Položka 10@10,80", "Položka 11@10,94", "Skupina B@10,108", "Položka 12@10,122" }));
}

TEST(ReportTemplate, PartsAreIncludedOnceWrittenAndNeverFromOutsideTheirFolders)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Each call writes one file in the temporary folder and replaces any earlier content.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(QStringLiteral("Zadost.rtp"),
        "font name 'Arial' size 12\ninclude 'Part.rtp'\nband MasterData height 14\nmemo left 0 top 0 width "
        "10 "
        "height 14 text 'b'\n");
    write(QStringLiteral("Part.rtp"),
        "band MasterData height 14\nmemo left 0 top 0 width 10 height 14 text 'a'\n");
    // The included part's band lands where the include stands, before the including file's own
    // band.
    const TReportTemplate t = LoadReportTemplate(folder.filePath(QStringLiteral("Zadost.rtp")));
    ASSERT_EQ(t.bands.size(), 2u);
    EXPECT_EQ(t.bands[0].objects[0].text, QStringLiteral("a"));
    EXPECT_EQ(t.bands[0].objects[0].font.size, 12); // the including text's default font goes on

    write(QStringLiteral("Loop.rtp"), "include 'Loop.rtp'\n");
    write(QStringLiteral("Outside.rtp"), "include '../Zadost.rtp'\n");
    write(QStringLiteral("Missing.rtp"), "include 'Nothing.rtp'\n");
    write(QStringLiteral("BadCondition.rtp"), "band MasterData height 14 when 'a = '\n");
    // A file including itself, a path out of the folder, a missing part and a condition that does
    // not parse are each refused while loading.
    for (const char* name : { "Loop.rtp", "Outside.rtp", "Missing.rtp", "BadCondition.rtp" })
        EXPECT_THROW(LoadReportTemplate(folder.filePath(QLatin1String(name))), Error) << name;
}

TEST(ReportLayout, AHeadingGoesToTheNextPageWithItsKeptFirstRow)
{
    Engine e(QStringLiteral(R"(
page width 300 height 200 margins 10 10 10 10
band MasterData height 140
memo left 0 top 0 width 200 height 14 text 'Úvod'
band Header height 14
memo left 0 top 0 width 200 height 14 text 'Partneři'
band MasterData name bPart dataset dsPART height 14 keep
memo left 0 top 0 width 200 height 14 text '[dsPART.NAME]'
band DetailData dataset dsPART master bPart link 'ID=ID' height 14
memo left 10 top 0 width 200 height 14 text 'adresa'
)"));
    // The linked DetailData reads dsPART against itself on ID, so each partner gets exactly one
    // address row.
    e.engine.AddDataSource(Partners());
    // Worked: the 140-unit opening band leaves 40 of the 180-unit body. The heading, the first
    // partner and its address need 3 × 14 = 42, so all three start page two and Úvod is alone on
    // page one.
    const TPreparedReport& report = e.engine.PrepareReport();
    ASSERT_EQ(report.pages.size(), 2u);
    EXPECT_EQ(MemoTexts(report.pages[0]), QStringList({ "Úvod@10,10" }));
    EXPECT_EQ(MemoTexts(report.pages[1]).mid(0, 3),
        QStringList({ "Partneři@10,10", "Obec Lhota@10,24", "adresa@20,38" }));
}
