/*
 * Checks the printed PDF of every programme family end to end. The executable runs as a child
 * process on the offscreen platform: first its "new" command creates a document. The document is
 * then opened in this process through DocumentLifeCycle with a fake view, FillApplication puts a
 * row into each list the print shows, and it is saved. Finally the "pdf" command prints it. The
 * output is validated with qpdf and its text, extracted by pdftotext, must contain the family's
 * headings and values. A second test prints a payment application and checks the command's exit
 * codes and error messages for bad input.
 */
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// exitCode stays -1 when the process crashed or had to be killed, so it never matches an expected
// code.
struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// The offscreen platform lets the child run without a display. After 120000 ms (two minutes) the
// process is killed and reaped. A kill or crash is not a normal exit, so the result's code is then
// -1. Both output streams are read after the process ends and decoded as UTF-8.
ProcessResult Execute(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

ProcessResult Dotarix(const QStringList& arguments)
{
    // The executable's path comes from the DOTARIX_EXECUTABLE macro.
    return Execute(QStringLiteral(DOTARIX_EXECUTABLE), arguments);
}

// Sets the fields a table has; the others are left out, so that one filling serves every programme.
void SetFields(Dataset& table, const QVariantMap& values)
{
    // Each key is looked up by name, and only the fields FindField returns are set.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (Field* field = table.FindField(it.key()))
            field->SetValue(it.value());
}

// Appends and posts one row with the filter switched off. Fields the map does not name keep
// whatever Append gives them.
void AddRow(const QString& name, const QVariantMap& values)
{
    Dataset& table = DocumentTable(name);
    table.SetFiltered(false);
    table.Append();
    SetFields(table, values);
    table.Post();
}

// Updates the row whose key field equals id, or appends one with the key added when none matches.
// For example, EditRow on PROJECT with ID_PROJECT 1 edits project 1 if the new document already
// has it, and otherwise creates it with ID_PROJECT 1.
void EditRow(const QString& name, const QString& key, const QVariant& id, const QVariantMap& values)
{
    Dataset& table = DocumentTable(name);
    table.SetFiltered(false);
    if (table.Locate(key, id)) {
        table.Edit();
        SetFields(table, values);
        table.Post();
    } else {
        QVariantMap all = values;
        all.insert(key, id);
        AddRow(name, all);
    }
}

QVariant CodeListValue(
    const QString& list, const QString& keyField, const QVariant& key, const QString& result)
{
    // Looks up result in the code list row where keyField equals key. An invalid QVariant comes
    // back when the list is missing or not active, and that value is then stored as it is.
    Dataset* codes = AppState::Instance().StaticDataList().Find(list);
    return codes && codes->Active() ? codes->Lookup(keyField, key, result) : QVariant();
}

// The same application content for every programme: one row in each list the print shows.
void FillApplication()
{
    // The country ids come from the code list, so the same filling works with each family's data.
    const QVariant czech = CodeListValue(QStringLiteral("STATY"), QStringLiteral("KOD_STATU"),
        QStringLiteral("CZE"), QStringLiteral("ID_STATY"));
    EditRow(QStringLiteral("PROJECT"), QStringLiteral("ID_PROJECT"), 1,
        { { "NAME_CZ", "Cyklostezka kolem Lipna" }, { "NAME_SHORT", "CYKLOLIPNO" },
            { "PROJECT_START", QDate(2026, 3, 1) }, { "PROJECT_END", QDate(2027, 6, 30) },
            { "PROJECT_DURATION", 16 }, { "PROJECT_CODE", "PRJ-4711" } });
    EditRow(QStringLiteral("PROJECT_DESCRIPTION"), QStringLiteral("ID_PROJECT_DESCRIPTION"), 1,
        { { "ID_PROJECT", 1 }, { "DSC_GOALS", "Propojit obce regionu bezpečnou stezkou" } });
    // The applicant's address row supplies the printed lines that Common expects: STREET and
    // BUILDING_NAME give "Náměstí 12", PSC and TOWN give "38278 Lipno nad Vltavou", and NUTS_IV
    // with KRAJ gives the district and region line.
    EditRow(QStringLiteral("SUBJECT"), QStringLiteral("ID_SUBJECT"), 1,
        { { "SUBJECT_NAME", "Obec Lipno nad Vltavou" }, { "ICO", "00245678" }, { "ACCOUNT_NO", "1234567890" },
            { "BANK_CODE", "0100" }, { "BANK_NAME", "Komerční banka" }, { "ID_STATE", czech },
            { "TAX_REVENUE", 1250000.0 }, { "ECO_LAST_YEAR", "2025" } });
    EditRow(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS"), 1,
        { { "ID_SUBJECT", 1 }, { "TYPE", "A" }, { "STREET", "Náměstí" }, { "BUILDING_NAME", "12" },
            { "TOWN", "Lipno nad Vltavou" }, { "PSC", "38278" }, { "NUTS_IV", "Český Krumlov" },
            { "KRAJ", "Jihočeský kraj" }, { "ID_STATE", czech } });
    // A second address of TYPE "S" for subject 1, with person 2 attached below; "Školní 5" from it
    // is among the values every application print must show.
    AddRow(QStringLiteral("ADDRESS"),
        { { "ID_ADDRESS", 2 }, { "ID_SUBJECT", 1 }, { "TYPE", "S" }, { "STREET", "Školní" },
            { "BUILDING_NAME", "5" }, { "TOWN", "Frymburk" }, { "PSC", "38279" } });
    // Person 1 is attached to address 1 and has MAIN "A".
    AddRow(QStringLiteral("PERSONS"),
        { { "ID_PERSON", 1 }, { "ID_ADDRESS", 1 }, { "NAME", "Jana" }, { "SURNAME", "Nováková" },
            { "MAIN", "A" }, { "TEL", "380 123 456" }, { "EMAIL", "jana@lipno.cz" } });
    AddRow(QStringLiteral("PERSONS"),
        { { "ID_PERSON", 2 }, { "ID_ADDRESS", 2 }, { "NAME", "Karel" }, { "SURNAME", "Starosta" } });
    // Subject 1000, with ID_APPLICATION_TYPE 2 and NUM 1, is the partner that several families
    // list under "Partneři projektu". Address 1000 and person 3 hang off it through ID_SUBJECT and
    // ID_ADDRESS.
    AddRow(QStringLiteral("SUBJECT"),
        { { "ID_SUBJECT", 1000 }, { "ID_APPLICATION_TYPE", 2 }, { "NUM", 1 },
            { "SUBJECT_NAME", "Svazek obcí Horní Vltava" }, { "ICO", "71234567" }, { "ID_STATE", czech },
            { "BAVARIAN", "A" } });
    AddRow(QStringLiteral("ADDRESS"),
        { { "ID_ADDRESS", 1000 }, { "ID_SUBJECT", 1000 }, { "TYPE", "A" }, { "STREET", "Nádražní" },
            { "BUILDING_NAME", "3" }, { "TOWN", "Horní Planá" }, { "PSC", "38226" } });
    AddRow(QStringLiteral("PERSONS"),
        { { "ID_PERSON", 3 }, { "ID_ADDRESS", 1000 }, { "NAME", "Petr" }, { "SURNAME", "Dvořák" } });
    // A partner from abroad: the cross-border programmes print it apart.
    const QVariant austria = CodeListValue(QStringLiteral("STATY"), QStringLiteral("KOD_STATU"),
        QStringLiteral("AUT"), QStringLiteral("ID_STATY"));
    // Subject 1001 carries the foreign country id, and I3A-Rakousko expects its name and town
    // under "Zahraniční partneři".
    AddRow(QStringLiteral("SUBJECT"),
        { { "ID_SUBJECT", 1001 }, { "ID_APPLICATION_TYPE", 2 }, { "NUM", 2 },
            { "SUBJECT_NAME", "Gemeinde Aigen" }, { "ID_STATE", austria } });
    AddRow(QStringLiteral("ADDRESS"),
        { { "ID_ADDRESS", 1001 }, { "ID_SUBJECT", 1001 }, { "TYPE", "A" }, { "TOWN", "Aigen-Schlägl" },
            { "ID_STATE", austria } });
    // Payment application 1 is what PdfCommand prints with --payment 1. Its currencies and reason
    // are among the texts checked there.
    AddRow(QStringLiteral("PAYMENT_APPLICATION"),
        { { "ID_PAYMENT_APPLICATION", 1 }, { "ID_SUBJECT", 1 }, { "APPLICATION_NO", "1" },
            { "TO_BE_PAID", 12000.0 }, { "ACCOUNT_CURRENCY", "CZK" }, { "CLAIM_CURRENCY", "EUR" },
            { "APPLICATION_REASON", "Dokončená první etapa" } });

    // A budget item under the first group of the tree, and the group's total as the form keeps it.
    Dataset& costs = DocumentTable(QStringLiteral("PROJECT_COSTS"));
    // Finds the first cost row whose PARENT_ITEM is null and keeps its id and group. When no such
    // row exists, root stays invalid and no budget item is added.
    costs.SetFiltered(false);
    QVariant root;
    QVariant group;
    for (costs.First(); !costs.Eof(); costs.Next()) {
        if (costs.FieldByName(QStringLiteral("PARENT_ITEM"))->IsNull()) {
            root = costs.FieldByName(QStringLiteral("ID_PROJECT_COSTS"))->Value();
            group = costs.FieldByName(QStringLiteral("ID_GROUP_COSTS_RLZ"))->Value();
            break;
        }
    }
    if (root.isValid()) {
        // The group's total is set to the child's total: 100 units at 450 is 45000, printed as "45
        // 000,00" next to "Celkem za skupinu".
        EditRow(QStringLiteral("PROJECT_COSTS"), QStringLiteral("ID_PROJECT_COSTS"), root,
            { { "TOTAL_COSTS", 45000.0 } });
        AddRow(QStringLiteral("PROJECT_COSTS"),
            { { "ID_PROJECT_COSTS", 900001 }, { "PARENT_ITEM", root }, { "ID_GROUP_COSTS_RLZ", group },
                { "NAME", "Asfaltový povrch stezky" }, { "UNIT", "m2" }, { "ITEMS_COUNT", 100.0 },
                { "ITEM_COSTS", 450.0 }, { "TOTAL_COSTS", 45000.0 } });
    }
    // 33750 is 75 % of 45000, which matches EU_CONTRIBUTION_PERC and the "33 750,00" that Common
    // expects.
    EditRow(QStringLiteral("FUNDING_SUMMARY"), QStringLiteral("ID_FUNDING_SUMMARY"), 1,
        { { "ID_PROJECT", 1 }, { "TOTAL_COSTS", 45000.0 }, { "ELIGIBLE_COSTS", 45000.0 },
            { "EU_CONTRIBUTION", 33750.0 }, { "EU_CONTRIBUTION_PERC", 75.0 } });
    AddRow(QStringLiteral("PERIOD"),
        { { "ID_PERIOD", 1 }, { "PERIOD_NUMBER", 1 }, { "PERIOD_NAME", "Výstavba stezky" },
            { "PERIOD_START", QDate(2026, 3, 1) }, { "PERIOD_END", QDate(2027, 6, 30) },
            { "PERIOD_COST", 45000.0 } });
    // The milestone belongs to period 1 through ID_PERIOD.
    AddRow(QStringLiteral("MILESTONE"),
        { { "ID_MILESTONE", 1 }, { "ID_PERIOD", 1 }, { "NAME", "Kolaudace stezky" },
            { "DATE", QDate(2027, 6, 1) } });
    // An indicator of each kind the code list has.
    if (Dataset* indicators = AppState::Instance().StaticDataList().Find(QStringLiteral("UKAZATEL"))) {
        // Only the first indicator of each ID_TYP_UKAZATELE kind gets a value row, with ids
        // counted up from 1. For kinds 1, 1 and 2 in the code list, rows 1 and 2 are added. A
        // missing or inactive list adds none.
        int id = 1;
        QSet<int> kinds;
        for (indicators->First(); indicators->Active() && !indicators->Eof(); indicators->Next()) {
            const int kind = indicators->FieldByName(QStringLiteral("ID_TYP_UKAZATELE"))->Value().toInt();
            if (kinds.contains(kind))
                continue;
            kinds.insert(kind);
            AddRow(QStringLiteral("INDICATOR_VALUE"),
                { { "ID_INDICATOR_VALUE", id++ },
                    { "ID_INDICATOR", indicators->FieldByName(QStringLiteral("ID_UKAZATEL"))->Value() },
                    { "DEFAULT_VALUE", 0.0 }, { "PLANNED_VALUE", 12.5 }, { "TEMP_VALIDITY", true } });
        }
    }
    // The remaining lists get one row each. Families that print them expect the texts, such as the
    // key activity, the action, the manager and the other project.
    AddRow(QStringLiteral("APPENDIX"),
        { { "ID_APPENDIX", 1 }, { "ORDER", 1 }, { "NAME", "Stavební povolení stezky" }, { "PAGES", 3 } });
    AddRow(QStringLiteral("KEY_ACTIVITY"),
        { { "ID_KEY_ACTIVITY", 1 }, { "NUM", 1 }, { "NAME", "Školení průvodců" },
            { "TOTAL_COSTS", 1000.0 } });
    // The timetable row belongs to key activity 1 through ID_KEY_ACTIVITY.
    AddRow(QStringLiteral("KEY_ACTIVITY_TIMETABLE"),
        { { "ID_KEY_ACTIVITY_TIMETABLE", 1 }, { "ID_KEY_ACTIVITY", 1 }, { "YEAR", 2026 }, { "III", "A" } });
    AddRow(QStringLiteral("COMPETITION"),
        { { "ID_COMPETITION", 1 }, { "KIND_OF_COMPETITION", "Zakázka na stavební práce" },
            { "PRICE", 40000.0 } });
    AddRow(QStringLiteral("ACTION"),
        { { "ID_ACTION", 1 }, { "NAME", "Akce 1" }, { "DESCRIPTION", "Otevření stezky" } });
    AddRow(QStringLiteral("MANAGERS"),
        { { "ID_MANAGER", 1 }, { "CODE", "M1" }, { "TEMP_NAME", "Ing. Eva Správcová" } });
    AddRow(QStringLiteral("OTHER_PROJECT"),
        { { "ID_OTHER_PROJECT", 1 }, { "NAME", "Rekonstrukce mateřské školy" }, { "BUDGET", 800000.0 } });
}

// opini is passed to UseProgramme, and code is passed to --programme and also names the test case.
struct Family {
    const char* opini;
    const char* code;
    // Section headings and values that the family's print must show.
    std::vector<const char*> expected;
    bool schema = false; // the programme has grant schemas: the first is chosen
    bool application = true; // an application form (not a monitoring report)
};

// Expected in the print of every family whose application flag is set. Each value is compared
// after whitespace is collapsed on both sides.
const std::vector<const char*> Common { "Žádost o poskytnutí podpory", "Cyklostezka kolem Lipna", "Projekt",
    "1.3.2026", "Žadatel", "Obec Lipno nad Vltavou", "Náměstí 12", "38278 Lipno nad Vltavou",
    "okres Český Krumlov, Jihočeský kraj", "Statutární zástupce", "Školní 5", "Kontaktní osoby", "Nováková",
    "Rozpočet", "Asfaltový povrch stezky", "45 000,00", "Celkem za skupinu", "Financování projektu",
    "33 750,00", "Etapy projektu", "Výstavba stezky", "Kolaudace stezky", "Přílohy",
    "Stavební povolení stezky", "Identifikace verze žádosti" };

} // namespace

// Runs once for each Family value given in INSTANTIATE_TEST_SUITE_P below.
class PrintedApplication : public ::testing::TestWithParam<Family> { };

TEST_P(PrintedApplication, ShowsEverySectionOfTheFamilyAndIsAValidPdf)
{
    const Family& family = GetParam();
    TemporaryHome home;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("zadost.dtx"));
    // Families with schemas add "--schema 1" before "Tisk" and the document path.
    QStringList arguments { QStringLiteral("new"), QStringLiteral("--programme"),
        QLatin1String(family.code) };
    if (family.schema)
        arguments << QStringLiteral("--schema") << QStringLiteral("1");
    // operator<< appends to arguments in place, so the call receives the complete list.
    const ProcessResult made = Dotarix(arguments << QStringLiteral("Tisk") << path);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    {
        // The in-process document lives only in this scope. The view, prompts and lifecycle are
        // gone and AppState is reset before the child process prints the file.
        ScriptedPrompts prompts;
        ScopedPrompts scoped(prompts);
        UseProgramme(QLatin1String(family.opini));
        FakeDocumentView view;
        DocumentLifeCycle life(view, InstallationFolder());
        // The document created by the child process must open, be filled and be saved back to the
        // same path.
        ASSERT_TRUE(life.OpenDocument(path, false));
        FillApplication();
        ASSERT_TRUE(life.SaveDocument(path, true));
        AppState::Reset();
    }

    const QString pdf = folder.filePath(QStringLiteral("zadost.pdf"));
    const ProcessResult printed = Dotarix({ QStringLiteral("pdf"), path, QStringLiteral("-o"), pdf });
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // The pdf command prints the output path on standard output.
    EXPECT_EQ(printed.out.trimmed(), pdf);

    // qpdf --check must exit with 0 for the file to count as a valid PDF.
    const ProcessResult check = Execute(QStringLiteral("qpdf"), { QStringLiteral("--check"), pdf });
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    // -layout keeps the page layout and "-" sends the text to standard output. simplified() then
    // collapses runs of whitespace and line breaks into single spaces, so a value spread by the
    // layout still matches.
    const ProcessResult text
        = Execute(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
    ASSERT_EQ(text.exitCode, 0);
    const QString printedText = text.out.simplified();
    // A family without the application flag (MONITORING) is checked only against its own list.
    std::vector<const char*> expected = family.application ? Common : std::vector<const char*> {};
    expected.insert(expected.end(), family.expected.begin(), family.expected.end());
    // A failure names the family code and the missing value.
    for (const char* value : expected)
        EXPECT_TRUE(printedText.contains(QString::fromUtf8(value).simplified()))
            << family.code << ": " << value;

    // When DOTARIX_KEEP_PRINTS is set, the PDF is copied there as <code>.pdf. QFile::copy does not
    // overwrite an existing file.
    if (qEnvironmentVariableIsSet("DOTARIX_KEEP_PRINTS"))
        QFile::copy(pdf,
            QDir(qEnvironmentVariable("DOTARIX_KEEP_PRINTS"))
                .filePath(QLatin1String(family.code) + QStringLiteral(".pdf")));
}

TEST(PdfCommand, PaymentApplicationsAndDocumentsThatCannotBePrinted)
{
    TemporaryHome home;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("zadost.dtx"));
    // The JPD2 document is created with the name "Platba" and then filled like the others,
    // including payment application 1.
    ASSERT_EQ(Dotarix({ QStringLiteral("new"), QStringLiteral("--programme"), QStringLiteral("JPD2"),
                          QStringLiteral("Platba"), path })
                  .exitCode,
        0);
    {
        ScriptedPrompts prompts;
        ScopedPrompts scoped(prompts);
        UseProgramme(QStringLiteral("jpd2/JPD2.opini"));
        FakeDocumentView view;
        DocumentLifeCycle life(view, InstallationFolder());
        ASSERT_TRUE(life.OpenDocument(path, false));
        FillApplication();
        ASSERT_TRUE(life.SaveDocument(path, true));
        AppState::Reset();
    }

    // Without -o the PDF goes beside the document.
    const ProcessResult payment
        = Dotarix({ QStringLiteral("pdf"), path, QStringLiteral("--payment"), QStringLiteral("1") });
    ASSERT_EQ(payment.exitCode, 0) << payment.err.toStdString();
    const QString pdf = folder.filePath(QStringLiteral("zadost_platba1.pdf"));
    EXPECT_EQ(payment.out.trimmed(), pdf);
    const QString text = Execute(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).out.simplified();
    for (const char* value : { "Žádost o platbu", "Cyklostezka kolem Lipna", "Měna nároku", "EUR", "CZK",
             "Dokončená první etapa", "Datum finálního uložení" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(value))) << value;

    // A file of 600 'x' bytes stands for a damaged document.
    QFile damaged(folder.filePath(QStringLiteral("poskozena.dtx")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(600, 'x'));
    damaged.close();
    // Each case pairs its arguments with the expected exit code and a text that standard error
    // must contain. Failed runs exit with 1 and usage errors with 2.
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* message;
    };
    // In order: a damaged file, a missing file, payment 7 that the document lacks, an output path
    // equal to the document, a payment number that is not a number, and no document at all.
    const Case cases[] = {
        { { QStringLiteral("pdf"), damaged.fileName() }, 1, "" },
        { { QStringLiteral("pdf"), folder.filePath(QStringLiteral("neni.dtx")) }, 1, "" },
        { { QStringLiteral("pdf"), path, QStringLiteral("--payment"), QStringLiteral("7") }, 1,
            "Žádost o platbu 7 v dokumentu není." },
        { { QStringLiteral("pdf"), path, QStringLiteral("-o"), path }, 1,
            "Výstupní soubor PDF nesmí být sám dokument žádosti." },
        { { QStringLiteral("pdf"), path, QStringLiteral("--payment"), QStringLiteral("x") }, 2, "Použití:" },
        { { QStringLiteral("pdf") }, 2, "Použití:" },
    };
    for (const Case& c : cases) {
        const ProcessResult run = Dotarix(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(u' ').toStdString();
        // Every failing run must write something to standard error.
        EXPECT_FALSE(run.err.trimmed().isEmpty()) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
    // The damaged input must leave no PDF beside it.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("poskozena.pdf"))));
}

// Eight families are covered; SROP and KRAJ_JC choose their first grant schema, and MONITORING is
// a monitoring report without the common application texts.
INSTANTIATE_TEST_SUITE_P(EveryFamily, PrintedApplication,
    ::testing::Values(Family { "jpd2/JPD2.opini", "JPD2",
                          { "Partneři projektu", "Svazek obcí Horní Vltava", "Horní Planá", "Dvořák",
                              "Veřejné zakázky", "Zakázka na stavební práce", "Akce", "Otevření stezky",
                              "Rekonstrukce mateřské školy", "Ekonomické údaje obce" } },
        Family { "oprlz-jpd3/OPRLZ-GP.opini", "OPRLZ-GP",
            { "Partneři projektu", "Svazek obcí Horní Vltava", "Klíčové aktivity", "Školení průvodců",
                "Časový plán klíčových aktivit", "Rekonstrukce mateřské školy" } },
        Family { "equal/EQUAL.opini", "EQUAL",
            { "Partneři projektu", "Klíčové aktivity", "Školení průvodců", "Adresy", "Frymburk" } },
        Family { "srop/SROP.opini", "SROP",
            { "Partneři projektu", "Veřejné zakázky", "Zakázka na stavební práce", "Ekonomické údaje obce" },
            true },
        Family { "kraj-jc/KRAJ_JC.opini", "KRAJ_JC",
            { "Manažeři", "Ing. Eva Správcová", "Akce", "Otevření stezky" }, true },
        Family { "opi/OPI.opini", "OPI", { "Partneři projektu", "Veřejné zakázky" } },
        Family { "i3a/I3A-Rakousko.opini", "I3A-Rakousko",
            { "Partneři projektu", "Svazek obcí Horní Vltava", "Veřejné zakázky", "Zahraniční partneři",
                "Gemeinde Aigen", "Aigen-Schlägl" } },
        Family { "monitoring/MONITORING.opini", "MONITORING",
            { "Monitorovací zpráva", "Cyklostezka kolem Lipna", "Projekt", "Žadatel",
                "Obec Lipno nad Vltavou", "Náměstí 12", "Informace o realizaci – etapy", "Výstavba stezky",
                "Přílohy", "Stavební povolení stezky" },
            false, false }),
    [](const ::testing::TestParamInfo<Family>& info) {
        // Hyphens and underscores are removed from the code for the test name, so I3A-Rakousko
        // becomes I3ARakousko and KRAJ_JC becomes KRAJJC.
        QString name = QLatin1String(info.param.code);
        name.remove(QLatin1Char('-')).remove(QLatin1Char('_'));
        return name.toStdString();
    });
