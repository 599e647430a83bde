/*
 * Runs real report templates against an in-memory document and checks the results: prepared pages,
 * datasets computed by the report data module, exported and printed PDFs, and the preview widget.
 * Before each ReportRunner test, FillDocument resets the global application state and fills its
 * document tables, and the report font folder points at the shipped test fonts; TearDown clears
 * both. Tests that do not use the fixture reset the global state themselves, before and after.
 * Checks that need qpdf or the poppler tools are skipped when those tools are missing, but only
 * after the in-process checks have already run.
 */
#include "support/ReportingFixtures.h"
#include "support/ShippedReportFonts.h"

#include "document/AppState.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/report/ReportTemplateReader.h"
#include "print/FontKey.h"
#include "print/FontTable.h"
#include "print/ReportCommands.h"
#include "print/ReportFonts.h"
#include "print/ReportPreview.h"
#include "print/TReport.h"
#include "print/dmReport.h"
#include "support/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;

namespace {

// Templates shared by the programmes, read from the source tree.
const QString ReportsFolder = QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/common/reports");
// A family's application template as installed, beside the shared parts it includes.
const QString ApplicationTemplate = QStringLiteral(DOTARIX_INSTALL_TREE "/jpd2/Zadost.rtp");

// Adds a document table; fields as "NAME:type" with s string, i integer, f float, d date, b boolean, m memo.
void AddTable(const QString& name, const QStringList& fields, const std::vector<QVariantList>& rows,
    TNaxClientDatasetList& list = AppState::Instance().DocumentDataList())
{
    // The letter after the colon picks the field type, and a missing or unknown letter gives a
    // 255-character string. For "TOTAL_COSTS:f" the field is TOTAL_COSTS with type Float. Each
    // row's values must follow the order of fields.
    Dataset* table = list.Add(name);
    for (const QString& column : fields) {
        const QString type = column.section(QLatin1Char(':'), 1, 1);
        const QString field = column.section(QLatin1Char(':'), 0, 0);
        if (type == QLatin1String("i"))
            table->FieldDefs().Add(field, FieldType::Integer);
        else if (type == QLatin1String("f"))
            table->FieldDefs().Add(field, FieldType::Float);
        else if (type == QLatin1String("d"))
            table->FieldDefs().Add(field, FieldType::Date);
        else if (type == QLatin1String("b"))
            table->FieldDefs().Add(field, FieldType::Boolean);
        else if (type == QLatin1String("m"))
            table->FieldDefs().Add(field, FieldType::Memo);
        else
            table->FieldDefs().Add(field, FieldType::String, 255);
    }
    // The data set is created only after every field is defined, and before any record is
    // appended.
    table->CreateDataSet();
    for (const QVariantList& row : rows)
        table->AppendRecord(row);
}

void AddBudget(const std::vector<QVariantList>& rows)
{
    // PARENT_ITEM is null on root items. Roots carry TOTAL_COSTS and YEAR01, while leaves carry a
    // count and a unit price.
    AddTable(QStringLiteral("PROJECT_COSTS"),
        { "ID_PROJECT_COSTS:i", "PARENT_ITEM:i", "SOURCE_TYPE:s", "NAME:s", "UNIT:s", "ITEMS_COUNT:f",
            "ITEM_COSTS:f", "TOTAL_COSTS:f", "YEAR01:f" },
        rows);
}

// A small application: project, applicant with address and contact, budget, financing,
// version and two payment applications.
void FillDocument()
{
    // Resets first, so every table below goes into an empty document list.
    AppState::Reset();
    AppState::Instance().Configuration().OPName = QStringLiteral("OPI");
    AddTable(QStringLiteral("PROJECT"),
        { "ID_PROJECT:i", "NAME_CZ:s", "NAME_SHORT:s", "PROJECT_START:d", "PROJECT_END:d", "UID:s",
            "HASH:s" },
        { { 1, "Rekonstrukce návsi v Horní Lhotě", "Náves", QDate(2024, 3, 1), QDate(2025, 6, 30),
            "{0F8FAD5B-D9CB-469F-A165-70867728950E}", "K7Q2ZD" } });
    AddTable(QStringLiteral("SUBJECT"),
        { "ID_SUBJECT:i", "ID_APPLICATION_TYPE:i", "SUBJECT_NAME:s", "ICO:s" },
        { { 1, 1, "Obec Horní Lhota", "00298765" } });
    AddTable(QStringLiteral("ADDRESS"),
        { "ID_ADDRESS:i", "ID_SUBJECT:i", "TYPE:s", "STREET:s", "BUILDING_NAME:s", "TOWN:s", "PSC:s",
            "KRAJ:s" },
        { { 1, 1, "S", "Náměstí Míru", "12", "Horní Lhota", "79812", "Olomoucký" } });
    AddTable(QStringLiteral("PERSONS"), { "ID_PERSON:i", "ID_ADDRESS:i", "NAME:s", "SURNAME:s", "MAIN:s" },
        { { 1, 1, "Jiří", "Šťastný", "A" } });
    // Leaves cost 100 × 1234.5 = 123450 and 10 × 2500 = 25000, which sum to 148450, the total
    // stored on root 1. Adding root 4's 25000 gives 173450, of which 75 % is the 130087.5 in
    // FUNDING_SUMMARY.
    AddBudget({ { 1, QVariant(), "", "Stavební práce", "", QVariant(), QVariant(), 148450.0, 148450.0 },
        { 2, 1, "", "Dlažba", "m2", 100.0, 1234.5, QVariant(), QVariant() },
        { 3, 1, "", "Zeleň", "ks", 10.0, 2500.0, QVariant(), QVariant() },
        { 4, QVariant(), "", "Projektová dokumentace", "ks", 1.0, 25000.0, 25000.0, 25000.0 } });
    AddTable(QStringLiteral("FUNDING_SUMMARY"),
        { "ID_FUNDING_SUMMARY:i", "TOTAL_COSTS:f", "EU_CONTRIBUTION:f", "EU_CONTRIBUTION_PERC:f" },
        { { 1, 173450.0, 130087.5, 75.0 } });
    AddTable(
        QStringLiteral("VERSION"), { "ID:i", "APP_NAME:s", "APP_VERSION:s" }, { { 1, "Dotarix", "1.0" } });
    // The two payment applications differ in number and amount (the second is 75000.5), so a
    // report limited to one of them can be told apart.
    AddTable(QStringLiteral("PAYMENT_APPLICATION"),
        { "ID_PAYMENT_APPLICATION:f", "ID_SUBJECT:i", "APPLICATION_NO:s", "TO_BE_PAID:f", "ACCOUNT_NO:s" },
        { { 1.0, 1, "1", 50000.0, "19-2000145399" }, { 2.0, 1, "2", 75000.5, "19-2000145399" } });
    // Forty numbered goals in one memo field; the application test looks for the fortieth.
    QStringList goals;
    for (int i = 1; i <= 40; ++i)
        goals << QStringLiteral("%1. Cílem je obnova veřejného prostranství, zeleně a dlažby na návsi obce.")
                     .arg(i);
    AddTable(QStringLiteral("PROJECT_DESCRIPTION"),
        { "ID_PROJECT_DESCRIPTION:i", "ID_PROJECT:i", "DSC_GOALS:m", "ELS_NO_IMPACT:s", "ELS_NATURA2000:s",
            "LEG_PUBLIC:i" },
        { { 1, 1, goals.join(QLatin1Char('\n')), "A", "N", 2 } });
    // Period costs sum to 25000 + 148450 = 173450, and disclaimed amounts to 500 + 1250.5 =
    // 1750.5. These are the _ETAPY1 and _ETAPY2 values expected later.
    AddTable(QStringLiteral("PERIOD"),
        { "ID_PERIOD:i", "PERIOD_NUMBER:i", "PERIOD_NAME:s", "PERIOD_START:d", "PERIOD_END:d",
            "PERIOD_COST:f", "PERIOD_DISCLAIMED:f" },
        { { 1, 1, "Příprava a projektová dokumentace", QDate(2024, 3, 1), QDate(2024, 8, 31), 25000.0,
              500.0 },
            { 2, 2, "Stavební práce", QDate(2024, 9, 1), QDate(2025, 6, 30), 148450.0, 1250.5 } });
    // Appendix rows: one with no ID_DEF_APPENDIX and no validity, two defined ones with
    // TEMP_VALIDITY true and false, and one tied to payment application 2.
    AddTable(QStringLiteral("APPENDIX"),
        { "ID_APPENDIX:i", "ID_DEF_APPENDIX:i", "ID_PAYMENT_APPLICATION:f", "ORDER:i", "NAME:s", "PAGES:i",
            "TEMP_VALIDITY:b" },
        { { 1, QVariant(), QVariant(), 2, "Výpis z katastru nemovitostí", 3, QVariant() },
            { 2, 7, QVariant(), 1, "Stavební povolení", 2, true },
            { 3, 8, QVariant(), 3, "Příloha jiného opatření", 1, false },
            { 4, QVariant(), 2.0, 1, "Soupiska faktur", 4, QVariant() } });
}

bool Tool(const QString& name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// There is no separate wait for the start. Output includes error text because the channels are
// merged, and a process that did not exit normally reports -1 through exitCode.
QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

// Each test starts from FillDocument's data and the shipped test fonts. dir_ gives each test its
// own folder, which is removed afterwards.
class ReportRunner : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillDocument();
        SetReportFontFolder(test::FontyFolder());
    }
    void TearDown() override
    {
        SetReportFontFolder({});
        AppState::Reset();
    }

    // Gives the report's PDF filter the shared test font table and a screen resolution of 96 DPI,
    // the same values ConfigureFilter uses in the print fixtures.
    static void Configure(TReport& report)
    {
        report.PdfFilter().SetFontTable(&test::ReportFontTable());
        report.PdfFilter().SetScreenDpi(96);
    }

    QTemporaryDir dir_;
};

// Lists each template memo's font as "name/charset/highlight", once per distinct combination, in
// first-seen order. For example, a Courier New memo with charset 1 and no highlight gives "Courier
// New/1/".
QStringList MemoFonts(const TReport& report)
{
    QStringList fonts;
    for (const TTemplateBand& band : const_cast<TReport&>(report).Engine().Template().bands)
        for (const TTemplateObject& object : band.objects)
            if (object.kind == TReportObjectKind::Memo)
                fonts << QStringLiteral("%1/%2/%3")
                             .arg(object.font.name)
                             .arg(object.font.charset)
                             .arg(object.highlight);
    fonts.removeDuplicates();
    return fonts;
}

} // namespace

TEST_F(ReportRunner, ApplicationFormExportsAReadablePdf)
{
    const QString path = dir_.filePath(QStringLiteral("zadost.pdf"));
    {
        // The inner block ends the report's lifetime before the exported file is opened.
        TReport report;
        Configure(report);
        report.Create(ApplicationTemplate, false, -1);
        EXPECT_TRUE(report.FontsRegistered());
        report.ExportPdf(path);
        EXPECT_GE(report.Engine().Prepared().pages.size(), 1u);
        EXPECT_EQ(report.Engine().Prepared().title, QStringLiteral("Žádost o poskytnutí podpory"));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-1.3"));
    EXPECT_TRUE(pdf.contains("/Creator (Dotarix)"));
    // Every text is in the report family: the regular and the bold file, each embedded once.
    EXPECT_TRUE(
        pdf.contains("/BaseFont /" + FontKey(test::ReportFamily(), false, false).toLatin1() + "\r\n"));
    EXPECT_TRUE(pdf.contains("/BaseFont /" + FontKey(test::ReportFamily(), true, false).toLatin1() + "\r\n"));
    EXPECT_EQ(pdf.count("/Subtype /TrueType"), 2);
    EXPECT_EQ(pdf.count("/FontFile2 "), 2);
    // Everything above runs without tools; only the external checks below can be skipped.
    if (!Tool(QStringLiteral("qpdf")) || !Tool(QStringLiteral("pdftotext"))
        || !Tool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "qpdf and poppler tools are not installed";

    int exitCode = -1;
    const QString check = RunTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), path }, &exitCode);
    EXPECT_EQ(exitCode, 0) << check.toStdString();

    const QString textPath = dir_.filePath(QStringLiteral("zadost.txt"));
    RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, textPath });
    QFile textFile(textPath);
    ASSERT_TRUE(textFile.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(textFile.readAll());
    // No-break spaces in the text become plain spaces, so an amount such as "173 450,00" matches.
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    // 123 450,00 is the Dlažba line (100 × 1234.5), 173 450,00 the project total and 130 087,50
    // the EU share, all from FillDocument.
    for (const char* expected : { "Žádost o poskytnutí podpory", "Rekonstrukce návsi v Horní Lhotě",
             "Obec Horní Lhota", "Náměstí Míru 12", "Jiří Šťastný", "1. Stavební práce", "1.1. Dlažba",
             "123 450,00", "2. Projektová dokumentace", "173 450,00", "130 087,50", "K7Q2ZD", "1.3.2024",
             "Strana 1 z", "Stavební povolení", "Výpis z katastru nemovitostí", "40. Cílem je obnova",
             "Příprava a projektová dokumentace", "31.8.2024", "148 450,00" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // Written to the system temporary folder rather than dir_, so the images are still there after
    // the test.
    const QString prefix = QDir::temp().filePath(QStringLiteral("dotarix-zadost"));
    RunTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), path, prefix }, &exitCode);
    EXPECT_EQ(exitCode, 0);
    // Without -singlefile, pdftoppm adds the page number, so page 1 becomes prefix-1.png.
    EXPECT_TRUE(QFile::exists(prefix + QStringLiteral("-1.png")));
}

TEST_F(ReportRunner, PaymentFormShowsTheCurrentPaymentApplicationOnly)
{
    TReport report;
    Configure(report);
    // The last argument, 2, selects payment application 2, and the module's payment dataset is
    // expected to hold only that row.
    report.Create(ReportsFolder + QStringLiteral("/Platba.rtp"), false, 2);
    const Dataset* payments = LastPaymentReportModule()->Find(QStringLiteral("dsPAYMENT_APPLICATION"));
    ASSERT_NE(payments, nullptr);
    EXPECT_EQ(payments->RecordCount(), 1);
    const TPreparedReport& prepared = report.PrepareReport();
    ASSERT_FALSE(prepared.pages.empty());
    QString all;
    for (const TPreparedPage& page : prepared.pages)
        all += test::MemoTexts(page).join(QLatin1Char('\n'));
    all.replace(QChar(0x00A0), QLatin1Char(' '));
    // Only the second application's number, amount and appendix appear; the application's own
    // appendix does not.
    EXPECT_TRUE(all.contains(QStringLiteral("Žádost o platbu č. 2"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("75 000,50")));
    EXPECT_FALSE(all.contains(QStringLiteral("Žádost o platbu č. 1")));
    EXPECT_TRUE(all.contains(QStringLiteral("Soupiska faktur")));
    EXPECT_FALSE(all.contains(QStringLiteral("Stavební povolení")));

    const QString path = dir_.filePath(QStringLiteral("platba.pdf"));
    report.ExportPdf(path);
    if (!Tool(QStringLiteral("qpdf")) || !Tool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "qpdf and poppler tools are not installed";
    int exitCode = -1;
    const QString check = RunTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), path }, &exitCode);
    EXPECT_EQ(exitCode, 0) << check.toStdString();
    RunTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"),
            path, QDir::temp().filePath(QStringLiteral("dotarix-platba")) },
        &exitCode);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ReportRunner, ReportFontsReplaceTheTemplateFontsOnlyWhenBothFilesExist)
{
    // Holds only the regular font file, so the folder lacks the bold file.
    QTemporaryDir regularOnly;
    ASSERT_TRUE(QFile::copy(test::FontyFolder() + QStringLiteral("/arialcopy.ttf"),
        regularOnly.filePath(QStringLiteral("arialcopy.ttf"))));
    const QString templatePath = dir_.filePath(QStringLiteral("fonts.rtp"));
    {
        QFile file(templatePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One memo is highlighted and the other bold, in two different fonts, so both the kept and
        // the replaced cases show in MemoFonts.
        file.write(
            "band MasterData height 20\n"
            "memo width 100 height 14 text 'a' font 'Times New Roman' highlight '1' highlightcolor red\n"
            "memo left 100 width 100 height 14 text 'b' font 'Courier New' bold\n");
    }
    struct Case {
        QString folder;
        bool registered;
        QStringList fonts;
    };
    const QString family = test::ReportFamily();
    ASSERT_FALSE(family.isEmpty());
    // With the regular file only, the template fonts and the highlight stay. With both files,
    // every memo takes the report family with charset 238 and no highlight, which MemoFonts
    // reduces to one entry.
    const Case cases[] = {
        { regularOnly.path(), false, { "Times New Roman/1/1", "Courier New/1/" } },
        { test::FontyFolder(), true, { family + QStringLiteral("/238/") } },
    };
    for (const Case& c : cases) {
        // The font folder is global state; TearDown resets it after the loop.
        SetReportFontFolder(c.folder);
        TReport report;
        Configure(report);
        report.Create(templatePath, false, -1);
        EXPECT_EQ(report.FontsRegistered(), c.registered) << c.folder.toStdString();
        EXPECT_EQ(MemoFonts(report), c.fonts) << c.folder.toStdString();
    }
}

TEST_F(ReportRunner, MissingTemplateGivesAnEmptyReportWithoutAMessage)
{
    TReport report;
    Configure(report);
    // A missing template path must not throw and must not prompt, and the resulting empty report
    // still exports a file.
    EXPECT_NO_THROW(report.Create(dir_.filePath(QStringLiteral("none.rtp")), false, -1));
    EXPECT_TRUE(report.PrepareReport().pages.empty());
    const QString path = dir_.filePath(QStringLiteral("empty.pdf"));
    report.ExportPdf(path);
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ReportRunner, DatasetsOfTablesTheProgrammeLacksAreEmpty)
{
    TReport report;
    Configure(report);
    // An empty template path with true still sets up the report datasets checked below.
    report.Create({}, true, -1);
    const TReportDataModule* module = LastReportModule();
    ASSERT_NE(module, nullptr);
    // Attachments of the application: valid ones only, none of a payment, in their order.
    const TReportDataSource* appendix = report.Engine().FindDataSource(QStringLiteral("dsAPPENDIX"));
    // Rows 1 and 2 of FillDocument's APPENDIX remain, and ORDER 1 puts row 2, Stavební povolení,
    // first.
    ASSERT_EQ(appendix->RowCount(), 2);
    EXPECT_EQ(appendix->Value(0, appendix->FieldIndex(QStringLiteral("NAME"))).toString(),
        QStringLiteral("Stavební povolení"));
    // Bound under their own names whether or not the document has the table.
    for (const char* name : { "dsPROJECT", "dsKEY_ACTIVITY", "dsTEMP_COSTS", "sdsFONDY", "dsVERSION" })
        EXPECT_NE(report.Engine().FindDataSource(QLatin1String(name)), nullptr) << name;
    // KEY_ACTIVITY is not among FillDocument's tables, so its dataset is bound but empty, while
    // PROJECT has its one row.
    EXPECT_EQ(report.Engine().FindDataSource(QStringLiteral("dsKEY_ACTIVITY"))->RowCount(), 0);
    EXPECT_EQ(report.Engine().FindDataSource(QStringLiteral("dsPROJECT"))->RowCount(), 1);
    // dsTEMP is built by the module; its first value joins the main person's surname and first
    // name.
    const Dataset* temp = module->Find(QStringLiteral("dsTEMP"));
    ASSERT_TRUE(temp && temp->Active());
    EXPECT_EQ(temp->RecordValue(0, 0).toString(), QStringLiteral("Šťastný Jiří"));
}

TEST(BudgetListing, FlattensTheTreeIntoNumberedRows)
{
    struct Case {
        bool fromTwo;
        QStringList labels;
    };
    // fromTwo starts top-level numbering at 2 instead of 1. Levels, order and totals are the same
    // in both cases.
    const Case cases[] = {
        { false, { "1. A", "  1.1. A1", "  1.2. A2", "2. B" } },
        { true, { "2. A", "  2.1. A1", "  2.2. A2", "3. B" } },
    };
    for (const Case& c : cases) {
        AppState::Reset();
        // Children are inserted before their parents and out of key order on purpose.
        AddBudget({ { 12, 10, "", "A2", "ks", 2.0, 3.0, QVariant(), QVariant() },
            { 11, 10, "", "A1", "ks", 4.0, 5.0, QVariant(), QVariant() },
            { 20, QVariant(), "", "B", "", 1.0, 7.0, 99.0, 99.0 },
            { 10, QVariant(), "", "A", "", QVariant(), QVariant(), 26.0, 26.0 } });
        Dataset listing;
        // The listing is filled from the budget just added to the document.
        BuildBudgetListing(listing, {}, c.fromTwo);
        QStringList labels;
        QList<int> levels;
        QList<int> sorts;
        QList<double> totals;
        QStringList groups; // ROOT_ID/ROOT_TOTAL/CHILDREN: the cost group each row prints in
        for (listing.First(); !listing.Eof(); listing.Next()) {
            labels << listing.FieldByName(QStringLiteral("LABEL"))->AsString();
            levels << listing.FieldByName(QStringLiteral("LEVEL"))->AsInteger();
            sorts << listing.FieldByName(QStringLiteral("SORT"))->AsInteger();
            totals << listing.FieldByName(QStringLiteral("TOTAL_COSTS"))->AsFloat();
            groups << QStringLiteral("%1/%2/%3")
                          .arg(listing.FieldByName(QStringLiteral("ROOT_ID"))->AsInteger())
                          .arg(listing.FieldByName(QStringLiteral("ROOT_TOTAL"))->AsFloat())
                          .arg(listing.FieldByName(QStringLiteral("CHILDREN"))->AsInteger());
        }
        // Every row in A's group reports root 10 and its total 26; only the root row counts its
        // two children.
        EXPECT_EQ(groups, QStringList({ "10/26/2", "10/26/0", "10/26/0", "20/99/0" }));
        // Children are indented by two spaces and numbered under their parent, with A1 (key 11)
        // before A2 (key 12) even though A2 was inserted first.
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(levels, QList<int>({ 0, 1, 1, 0 }));
        // SORT runs from 1 to 4 in printed order.
        EXPECT_EQ(sorts, QList<int>({ 1, 2, 3, 4 }));
        // Leaves cost count × price; root rows keep the totals of the document.
        EXPECT_EQ(totals, QList<double>({ 26, 20, 6, 99 }));
    }
    AppState::Reset();
}

TEST(BudgetListing, ParentCyclesAreListedOnce)
{
    AppState::Reset();
    // Rows 2 and 3 are each other's parent and row 4 is its own, so none of them reaches a root;
    // only Kořen is listed.
    AddBudget({ { 1, QVariant(), "", "Kořen", "", QVariant(), QVariant(), 1.0, QVariant() },
        { 2, 3, "", "X", "", QVariant(), QVariant(), QVariant(), QVariant() },
        { 3, 2, "", "Y", "", QVariant(), QVariant(), QVariant(), QVariant() },
        { 4, 4, "", "Sám sobě", "", QVariant(), QVariant(), QVariant(), QVariant() } });
    Dataset listing;
    BuildBudgetListing(listing, {}, false);
    EXPECT_EQ(listing.RecordCount(), 1);
    AppState::Reset();
}

TEST(ReportTemplates, EveryShippedTemplateReads)
{
    QStringList templates;
    // Collects every .rtp file under the programmes folder, including subfolders.
    QDirIterator it(QStringLiteral(DOTARIX_SOURCE_DIR "/programmes"), { QStringLiteral("*.rtp") },
        QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        templates << it.next();
    EXPECT_FALSE(templates.isEmpty());
    // A family's template includes the shared parts, which the build places beside it.
    const QStringList parts { QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/common/reports") };
    for (const QString& path : templates) {
        try {
            EXPECT_FALSE(LoadReportTemplate(path, parts).IsEmpty()) << path.toStdString();
        } catch (const std::exception& error) {
            // A template that throws is recorded as a failure with its path, and the loop goes on
            // to the rest.
            ADD_FAILURE() << path.toStdString() << ": " << error.what();
        }
    }
}

TEST_F(ReportRunner, PreviewFirstShowsThePageAtTheWindowsWidth)
{
    TReport report;
    Configure(report);
    report.Create(ApplicationTemplate, false, -1);
    report.PrepareReport();
    TReportPreview preview(report);
    preview.show();
    // Processing events lets the shown widget lay itself out before any sizes are read.
    QCoreApplication::processEvents();
    const QScrollArea* scroll = preview.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const int available = scroll->viewport()->width();
    // Guards against a viewport too narrow for the width check below to mean anything.
    ASSERT_GT(available, 400);
    // Fitted to the width, the page fills the viewport but for its margin, untouched by the user.
    EXPECT_GT(scroll->widget()->width(), available - 60)
        << "page " << scroll->widget()->width() << " in a viewport of " << available;
    EXPECT_LE(scroll->widget()->width(), available);
}

TEST_F(ReportRunner, PreviewPagesThroughAndPrintsWhatItShows)
{
    TReport report;
    Configure(report);
    report.Create(ApplicationTemplate, false, -1);
    report.PrepareReport();
    const int pages = static_cast<int>(report.Engine().Prepared().pages.size());
    // At least two pages are needed for the paging steps below.
    ASSERT_GE(pages, 2);

    TReportPreview preview(report);
    preview.resize(700, 900);
    preview.show();
    EXPECT_EQ(preview.CurrentPage(), 0);
    struct Step {
        int request;
        int shown;
    };
    // Out-of-range requests are clamped: 99 shows the last page and -5 shows the first.
    for (const Step step : { Step { 1, 1 }, Step { 99, pages - 1 }, Step { -5, 0 } }) {
        preview.ShowPage(step.request);
        EXPECT_EQ(preview.CurrentPage(), step.shown);
    }
    // Finding goes to the page with the text, and on to the next such page when asked again.
    EXPECT_TRUE(preview.Find(QStringLiteral("dlažba")));
    const int budgetPage = preview.CurrentPage();
    EXPECT_GT(budgetPage, 0);
    EXPECT_TRUE(preview.Find(QStringLiteral("Identifikační kód")));
    const int first = preview.CurrentPage();
    // Asked again, Find is expected on the very next page, wrapping to page 0 after the last. With
    // 5 pages and a first hit on page 4, the next hit is page 0.
    EXPECT_TRUE(preview.Find(QStringLiteral("Identifikační kód")));
    EXPECT_EQ(preview.CurrentPage(), (first + 1) % pages);
    EXPECT_FALSE(preview.Find(QStringLiteral("nic takového")));
    preview.SetZoom(100);
    EXPECT_DOUBLE_EQ(preview.Scale(), 1.0);
    // Zoom 0 fits the page to the 700-pixel-wide window, so the scale drops below 1.
    preview.SetZoom(0);
    EXPECT_LT(preview.Scale(), 1.0); // the page width fits the narrower window
    preview.grab().save(QDir::temp().filePath(QStringLiteral("dotarix-preview.png")));

    // The printed pages carry the same text as the preview.
    const QString path = dir_.filePath(QStringLiteral("printed.pdf"));
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Prints 1-based pages 1 to pages onto borderless A4. The writer goes out of scope at the
        // end of the block, before pdftotext reads the file.
        ASSERT_TRUE(PrintReportPages(report.Engine(), writer, 1, pages));
    }
    if (!Tool(QStringLiteral("pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed";
    const QString textPath = dir_.filePath(QStringLiteral("printed.txt"));
    RunTool(QStringLiteral("pdftotext"), { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, textPath });
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString printed = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(printed.contains(QStringLiteral("Rekonstrukce návsi v Horní Lhotě")));
    // pdftotext ends each page with a form feed, so the count of form feeds equals the number of
    // printed pages.
    EXPECT_EQ(printed.count(QLatin1Char('\f')), pages);
}

TEST(ReportSelection, PaymentTemplateWhileAPaymentApplicationIsOpen)
{
    struct Case {
        qint64 paymentId;
        const char* paymentTemplate;
        const char* expectedTemplate;
        double expectedId;
    };
    // A payment id of 0 or below means no payment application is open, and an empty payment
    // template falls back to the main one. In both cases the id is -1.
    const Case cases[] = {
        { -1, "Platba.rtp", "Zadost.rtp", -1 }, { 0, "Platba.rtp", "Zadost.rtp", -1 },
        { 3, "Platba.rtp", "Platba.rtp", 3 },
        { 3, "", "Zadost.rtp", -1 }, // a programme without a payment template
    };
    for (const Case& c : cases) {
        AppState::Reset();
        AppState::Instance().Configuration().ReportMainPath = QStringLiteral("Zadost.rtp");
        AppState::Instance().Configuration().ReportPaymentPath = QLatin1String(c.paymentTemplate);
        AppState::Instance().CurrentPaymentId = c.paymentId;
        const ReportSelection selection = CurrentReportSelection();
        EXPECT_EQ(selection.templatePath, QLatin1String(c.expectedTemplate));
        EXPECT_EQ(selection.paymentId, c.expectedId);
    }
    AppState::Reset();
}

TEST_F(ReportRunner, ApplicationPdfForTheFinalExport)
{
    AppState::Instance().Configuration().ReportMainPath = ApplicationTemplate;
    // Builds the PDF from the main template set just above and returns its bytes as an optional.
    const auto pdf = PrintApplicationPdf();
    ASSERT_TRUE(pdf.has_value());
    EXPECT_TRUE(pdf->startsWith("%PDF-1.3"));
    EXPECT_TRUE(pdf->endsWith("%%EOF"));
}

namespace {

// Null when no report module exists yet or when it has no dataset of that name.
const Dataset* ModuleDataset(const QString& name)
{
    const TReportDataModule* module = LastReportModule();
    return module ? module->Find(name) : nullptr;
}

QVariant FirstValue(const QString& dataset, const QString& field)
{
    const Dataset* d = ModuleDataset(dataset);
    if (d == nullptr || !d->Active() || d->RecordCount() == 0)
        return QStringLiteral("<none>");
    return d->RecordValue(0, d->FieldByName(field)->Index());
}

} // namespace

TEST_F(ReportRunner, ComputedDatasets)
{
    AppState& state = AppState::Instance();
    // The indicator code list goes in the static data: id 10 has type 3, id 20 has type 2, and
    // there is no entry for id 30.
    AddTable(QStringLiteral("UKAZATEL"), { "ID_UKAZATEL:i", "ID_TYP_UKAZATELE:i", "NAZEV_C:s" },
        { { 10, 3, "Snížení emisí CO2" }, { 20, 2, "Počet žen dosažitelných tímto projektem" } },
        state.StaticDataList());
    // Indicator 10 has a valid and an invalid value, while 30 has a value but no code-list entry.
    AddTable(QStringLiteral("INDICATOR_VALUE"),
        { "ID_INDICATOR_VALUE:i", "ID_INDICATOR:i", "DEFAULT_VALUE:f", "PLANNED_VALUE:f", "TEMP_VALIDITY:b" },
        { { 1, 10, 50.0, 20.0, true }, { 2, 20, 1.0, 5.0, true }, { 3, 30, 0.0, 9.0, true },
            { 4, 10, 0.0, 1.0, false } });
    // Cost rows of types P, C and R; row C has no CAR value.
    AddTable(QStringLiteral("OPRLZ_COST"), { "ID_OPRLZ_COST:i", "OPRLZ_COST_TYPE:s", "STAFF:f", "CAR:f" },
        { { 1, "P", 2.0, 4.0 }, { 2, "C", 3.0, QVariant() }, { 4, "R", 7.0, 1.0 } });
    // The main contact is not marked: no name, one blank.
    state.DocumentDataList().Find(QStringLiteral("PERSONS"))->First();
    state.DocumentDataList().Find(QStringLiteral("PERSONS"))->Edit();
    state.DocumentDataList()
        .Find(QStringLiteral("PERSONS"))
        ->FieldByName(QStringLiteral("MAIN"))
        ->SetAsString("N");
    state.DocumentDataList().Find(QStringLiteral("PERSONS"))->Post();

    TReport report;
    report.Create({}, true, -1);

    struct Expect {
        const char* dataset;
        const char* field;
        QVariant value;
    };
    const Expect cases[] = {
        { "dsTEMP", "HLAVNI_KON_OSOBA", QStringLiteral(" ") },
        // Indicators by type; one whose type the code list lacks is in none of them.
        { "dsINDICATOR_VALUE", "txtUKAZATEL", QStringLiteral("Snížení emisí CO2") },
        { "dsINDICATOR_VALUE_OUT", "ID_INDICATOR", 20 },
        { "dsINDICATOR_VALUE_DOP", "ID_INDICATOR", QStringLiteral("<none>") },
        { "dsIND_VAL_SUBSUM", "VAL13", 30.0 },
        { "dsIND_VAL_SUBSUM", "VAL10", 4.0 },
        { "dsIND_VAL_SUBSUM", "VAL01", QVariant() },
        // Cost rows: a missing source row leaves its values Null and adds nothing.
        { "dsOPRLZ_COST", "STAFF_TOTAL", 6.0 },
        { "dsOPRLZ_COST", "CAR_TOTAL", 0.0 },
        { "dsOPRLZ_COST", "STAFF_R1", QVariant() },
        { "dsOPRLZ_COST", "STAFF_R2", 7.0 },
        { "dsOPRLZ_COST", "TOTAL_TOTAL", 6.0 },
        { "dsOPRLZ_COST", "TOTAL_R1", 0.0 },
        { "dsOPRLZ_COST", "TOTAL_R2", 8.0 },
    };
    for (const Expect& e : cases)
        EXPECT_EQ(FirstValue(QLatin1String(e.dataset), QLatin1String(e.field)), e.value)
            << e.dataset << "." << e.field;
    // Of the two values for indicator 10, only the valid one is in dsINDICATOR_VALUE.
    EXPECT_EQ(ModuleDataset(QStringLiteral("dsINDICATOR_VALUE"))->RecordCount(), 1);
}

TEST_F(ReportRunner, PeriodSumsBesideLookupFieldsOfTheProjectDescription)
{
    // A code list behind one of the description's lookups puts lookup fields among its data fields.
    AddTable(QStringLiteral("POPISEK"), { "ID_POPISEK:i", "POPIS_C:s" },
        { { 1, "Ne" }, { 2, "Obec a kraj" } }, AppState::Instance().StaticDataList());
    TReport report;
    report.Create({}, true, -1);
    // _ETAPY1 sums PERIOD_COST and _ETAPY2 sums PERIOD_DISCLAIMED over FillDocument's two periods:
    // 173450 and 1750.5. LEG_PUBLIC 2 looks up POPISEK 2, giving "Obec a kraj", while the raw
    // fields keep their own values.
    const struct {
        const char* field;
        QVariant value;
    } cases[] = {
        { "_ETAPY1", 173450.0 },
        { "_ETAPY2", 1750.5 },
        { "txtLEG_PUBLIC", QStringLiteral("Obec a kraj") },
        { "ELS_NATURA2000", QStringLiteral("N") },
        { "LEG_PUBLIC", 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirstValue(QStringLiteral("dsPROJECT_DESCRIPTION"), QLatin1String(c.field)), c.value)
            << c.field;
}

TEST(ReportDatasets, PartnersShowTheirSizeWebAddressContactsFunctionAndPublicLawForm)
{
    AppState::Reset();
    AppState::Instance().Configuration().OPName = QStringLiteral("EQUAL");
    TNaxClientDatasetList& codeLists = AppState::Instance().StaticDataList();
    AddTable(QStringLiteral("SUBJECT"),
        { "ID_SUBJECT:i", "ID_APPLICATION_TYPE:i", "ID_STATE:i", "SIZE_ORGANIZATION:i", "LEG_PUBLIC:i" },
        { { 1, 1, QVariant(), QVariant(), QVariant() }, { 1001, 2, 99, 2, 1 } });
    AddTable(QStringLiteral("ADDRESS"), { "ID_ADDRESS:i", "ID_SUBJECT:i", "TYPE:s", "WWW_HOME_PAGE:s" },
        { { 1001, 1001, "A", "www.partner.eu" } });
    AddTable(QStringLiteral("PERSONS"), { "ID_PERSON:i", "ID_ADDRESS:i", "ID_PERSON_POSITION:i" },
        { { 2, 1001, 7 } });
    AddTable(QStringLiteral("POPISEK"), { "ID_POPISEK:i", "POPIS_C:s" },
        { { 1, "Veřejnoprávní" }, { 2, "Malá organizace" } }, codeLists);
    AddTable(
        QStringLiteral("FUNKCE_OSOB"), { "ID_FUNKCE_OSOB:i", "NAZEV_C:s" }, { { 7, "Ředitel" } }, codeLists);
    TReport report;
    report.Create({}, true, -1);
    const struct {
        const char* dataset;
        const char* field;
        QVariant value;
    } cases[] = {
        { "dsSUBJECT_PART", "txtEQ_VELIKOST_FIRMY", QStringLiteral("Malá organizace") },
        { "dsSUBJECT_PART", "txtLEG_PUBLIC", QStringLiteral("Veřejnoprávní") },
        { "dsSUBJECT_PART", "txtADR_WWW", QStringLiteral("www.partner.eu") },
        { "dsSUBJECT_PART", "txtFUNCTION", QStringLiteral("Ředitel") },
        { "dsSUBJECT_PART3", "txtKON_FUNCTION", QStringLiteral("Ředitel") },
    };
    for (const auto& c : cases) {
        const Dataset* d = ModuleDataset(QLatin1String(c.dataset));
        // Each partner dataset must hold exactly the one partner row.
        ASSERT_TRUE(d && d->Active() && d->RecordCount() == 1) << c.dataset;
        const Field* field = d->FindField(QLatin1String(c.field));
        ASSERT_NE(field, nullptr) << c.dataset << "." << c.field;
        EXPECT_EQ(d->RecordValue(0, field->Index()), c.value) << c.dataset << "." << c.field;
    }
    AppState::Reset();
}

TEST(ReportDatasets, DetailDatasetsFollowTheRowBeingPrinted)
{
    Dataset periods;
    periods.FieldDefs().Add(QStringLiteral("ID_PERIOD"), FieldType::Integer);
    periods.FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 50);
    periods.CreateDataSet();
    periods.AppendRecord({ 1, "Etapa 1" });
    periods.AppendRecord({ 2, "Etapa 2" });
    Dataset milestones;
    milestones.FieldDefs().Add(QStringLiteral("ID_PERIOD"), FieldType::Integer);
    milestones.FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 50);
    milestones.CreateDataSet();
    // Milestones are stored out of period order, so the detail band has to select rows by
    // ID_PERIOD rather than by position.
    milestones.AppendRecord({ 2, "Kolaudace" });
    milestones.AppendRecord({ 1, "Projekt" });
    milestones.AppendRecord({ 2, "Předání" });
    DataSource link(&periods);
    // milestones follows the current row of periods through link, matching on ID_PERIOD.
    milestones.SetMasterSource(&link, QStringLiteral("ID_PERIOD"), QStringLiteral("ID_PERIOD"));

    test::FixedMeasure measure;
    TReportEngine engine;
    engine.SetTextMeasure(&measure);
    engine.BindDataset(QStringLiteral("dsPERIOD"), &periods);
    engine.BindDataset(QStringLiteral("dsMILESTONE"), &milestones);
    // The master memo also reads a milestone field and is expected to get its own period's first
    // milestone, for example "Projekt" for Etapa 1.
    engine.LoadFromText(QStringLiteral(R"(
band MasterData dataset dsPERIOD height 14
memo left 0 top 0 width 300 height 14 text '[dsPERIOD."NAME"]: první [dsMILESTONE."NAME"]'
band DetailData dataset dsMILESTONE height 14
memo left 20 top 0 width 200 height 14 text '[dsMILESTONE."NAME"]'
)"));
    const TPreparedReport& report = engine.PrepareReport();
    ASSERT_EQ(report.pages.size(), 1u);
    QStringList texts;
    for (const QString& text : test::MemoTexts(report.pages[0]))
        texts << text.section(QLatin1Char('@'), 0, 0);
    EXPECT_EQ(texts,
        QStringList(
            { "Etapa 1: první Projekt", "Projekt", "Etapa 2: první Kolaudace", "Kolaudace", "Předání" }));
}

TEST_F(ReportRunner, NutsSummaryAndItsFailureMessage)
{
    // Without PROJECT_NUTS the summary fails and says so; the run goes on.
    {
        ScriptedPrompts prompts;
        prompts.AnswerButton(PromptButton::Ok);
        ScopedPrompts scope(prompts);
        TReport report;
        report.Create({}, true, -1);
        // Exactly one prompt is expected, an error that names PROJECT_NUTS, and the other datasets
        // are still filled.
        ASSERT_EQ(prompts.Calls().size(), 1);
        EXPECT_EQ(prompts.Calls()[0].icon, PromptIcon::Error);
        EXPECT_TRUE(prompts.Calls()[0].text.contains(QStringLiteral("PROJECT_NUTS")));
        EXPECT_EQ(report.Engine().FindDataSource(QStringLiteral("sdsTEMP_NUTS"))->RowCount(), 0);
        EXPECT_EQ(report.Engine().FindDataSource(QStringLiteral("dsPROJECT"))->RowCount(), 1);
    }
    // Rows at the levels Kraj, Okres and Obec; of the two Okres rows, the later one, Tábor, is the
    // one expected in TEMP_OKRES.
    AddTable(QStringLiteral("PROJECT_NUTS"),
        { "ID_NUTS:i", "TEMP_NUTS_NAME:s", "TEMP_NUTS_CODE:s", "TEMP_NUTS_LEVEL:s" },
        { { 1, "Jihočeský kraj", "CZ031", "Kraj" }, { 2, "Písek", "CZ0314", "Okres" },
            { 3, "Čimelice", "CZ0314549291", "Obec" }, { 4, "Tábor", "CZ0317", "Okres" } });
    TReport report;
    report.Create({}, true, -1);
    const TReportDataSource* nuts = report.Engine().FindDataSource(QStringLiteral("sdsTEMP_NUTS"));
    // The summary reduces all the NUTS rows to a single row.
    ASSERT_EQ(nuts->RowCount(), 1);
    struct Expect {
        const char* field;
        QVariant value;
    };
    const Expect cases[]
        = { { "TEMP_OBEC", QStringLiteral("Čimelice") }, { "TEMP_OKRES", QStringLiteral("Tábor") },
              { "TEMP_JIHOCESKY", 1 }, { "TEMP_PLZENSKY", 0 }, { "TEMP_KARLOVARSKY", 0 } };
    for (const Expect& e : cases)
        EXPECT_EQ(nuts->Value(0, nuts->FieldIndex(QLatin1String(e.field))), e.value) << e.field;
}

namespace {

// Gives the one-row document table an extra integer column holding `value`.
void AddColumn(const QString& table, const QString& column, const QVariant& value)
{
    // Only record 0 is copied and then appended back.
    Dataset* d = AppState::Instance().DocumentDataList().Find(table);
    QVariantList row;
    for (int i = 0; i < d->FieldCount(); ++i)
        row << d->RecordValue(0, i);
    row << value;
    // The dataset is closed and recreated with the extra field, and the saved row plus the new
    // value is appended again.
    d->Close();
    d->FieldDefs().Add(column, FieldType::Integer);
    d->CreateDataSet();
    d->AppendRecord(row);
}

} // namespace

TEST_F(ReportRunner, CodeListCopiesMarkTheDocumentsChoice)
{
    // The project chooses place 2 and the applicant chooses class 7, the ids expected to be marked
    // in the copies below.
    AddColumn(QStringLiteral("PROJECT"), QStringLiteral("ID_MISTO_ZRC_PRJ"), 2);
    AddColumn(QStringLiteral("SUBJECT"), QStringLiteral("ID_LOCAL_AUTHORITY_CLASS"), 7);
    {
        // Without the code lists the datasets stay empty and nobody is asked anything.
        ScriptedPrompts prompts;
        prompts.AnswerButton(PromptButton::Ok);
        ScopedPrompts scope(prompts);
        TReport report;
        report.Create({}, true, -1);
        for (const char* name : { "sdsMISTO_ZRC_PRJ", "sdsHOSP_PRAV_FORMY_APPLICANT" })
            EXPECT_EQ(report.Engine().FindDataSource(QLatin1String(name))->RowCount(), 0) << name;
    }
    TNaxClientDatasetList& staticData = AppState::Instance().StaticDataList();
    // A code-list row with a null id is included; it is copied but not marked.
    AddTable(QStringLiteral("MISTO_ZRC_PRJ"), { "ID_MISTO_ZRC_PRJ:i", "NAZEV:s" },
        { { 1, "Praha" }, { 2, "Brno" }, { QVariant(), "Neurčeno" } }, staticData);
    AddTable(QStringLiteral("HOSP_PRAV_FORMY"), { "ID_HOSP_PRAV_FORMY:i", "NAZEV:s" },
        { { 7, "Obec" }, { 8, "Svazek obcí" } }, staticData);
    TReport report;
    report.Create({}, true, -1);

    const struct {
        const char* dataset;
        const char* mark;
        std::vector<std::pair<QString, int>> rows;
    } cases[] = {
        { "sdsMISTO_ZRC_PRJ", "PRJ_SEL", { { "Praha", 0 }, { "Brno", 1 }, { "Neurčeno", 0 } } },
        { "sdsHOSP_PRAV_FORMY_APPLICANT", "APPLICANT_SEL", { { "Obec", 1 }, { "Svazek obcí", 0 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataset);
        const TReportDataSource* copy = report.Engine().FindDataSource(QLatin1String(c.dataset));
        ASSERT_EQ(copy->RowCount(), int(c.rows.size()));
        for (int row = 0; row < copy->RowCount(); ++row) {
            EXPECT_EQ(
                copy->Value(row, copy->FieldIndex(QStringLiteral("NAZEV"))).toString(), c.rows[row].first);
            // Only the row whose id matches the document's choice gets 1: Brno (2) and Obec (7).
            EXPECT_EQ(copy->Value(row, copy->FieldIndex(QLatin1String(c.mark))).toInt(), c.rows[row].second);
        }
    }
    // The shared code list is copied, not reshaped.
    EXPECT_EQ(staticData.Find(QStringLiteral("MISTO_ZRC_PRJ"))->FieldCount(), 2);
}
