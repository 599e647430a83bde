/*
 * End-to-end tests of the dotarix executable's command-line verbs, each run as a child process
 * through Dotarix on the offscreen Qt platform. A suite fixture creates one OPRLZ-GP document
 * through the same life cycle the editor uses, and every test reads its saved path. info and dump
 * are checked against that document, and damaged copies of its bytes drive the error paths. Each
 * run is judged by its exit code, its standard output and, on refusal, a single Czech line on
 * standard error. The new verb's file is compared table by table with a document made in-process.
 */
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
#include "engines/dataset/Dataset.h"
#include "store/DocumentFile.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Holds the exit code and both output streams, decoded as UTF-8; exitCode stays -1 when the child
// did not exit normally.
struct ProcessRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Passes the arguments unchanged, so the child uses its default installation unless a test adds
// --install-dir. The offscreen platform lets it run without a display. After a 30 second timeout
// the process is killed and the output is read anyway.
ProcessRun Dotarix(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(DOTARIX_EXECUTABLE), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    // A crashed or killed child reports -1, so a test expecting 0, 1 or 2 fails.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

class CommandLine : public ::testing::Test {
protected:
    // One saved document of OPRLZ-GP, made the way the editor makes them.
    static void SetUpTestSuite()
    {
        // The home is allocated on the heap so it outlives this function for every test in the
        // suite; TearDownTestSuite deletes it.
        home_ = new TemporaryHome;
        ScriptedPrompts prompts;
        ScopedPrompts scoped(prompts);
        UseProgramme(QStringLiteral("oprlz-jpd3/OPRLZ-GP.opini"));
        FakeDocumentView view;
        DocumentLifeCycle life(view, InstallationFolder());
        // The request name contains a comma and quotes, and the project name contains a comma and
        // a newline, so the tests below exercise quoting in info and in the CSV.
        prompts.AnswerText(QStringLiteral("Žádost, \"první\""));
        ASSERT_TRUE(life.NewDocument());
        SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), QStringLiteral("Most přes řeku,\nlávka"));
        SetDocumentValue(QStringLiteral("PROJECT.PROJECT_START"), QDate(2026, 3, 1));
        ASSERT_TRUE(life.SaveDocument(life.CurrentPath(), false));
        document_ = life.CurrentPath();
        // Clearing the in-process state leaves the document only on disk for the child runs.
        AppState::Reset();
    }
    static void TearDownTestSuite() { delete home_; }

    static inline TemporaryHome* home_ = nullptr;
    static inline QString document_;
};

} // namespace

// The programmes output must equal FindProgrammeConfigurations line for line, each line in the
// form NAME=path.
TEST_F(CommandLine, VersionAndProgrammes)
{
    const ProcessRun version = Dotarix({ QStringLiteral("--version") });
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Dotarix ")));

    const ProcessRun programmes = Dotarix({ QStringLiteral("programmes") });
    EXPECT_EQ(programmes.exitCode, 0);
    QStringList expected;
    for (const QString& entry : FindProgrammeConfigurations(InstallationFolder()))
        expected << entry;
    EXPECT_EQ(programmes.out.split(u'\n', Qt::SkipEmptyParts), expected);
    EXPECT_TRUE(programmes.out.contains(
        QStringLiteral("OPRLZ-GP=") + InstallationFolder() + QStringLiteral("/oprlz-jpd3/OPRLZ-GP.opini")));
}

// Help must go to standard output with exit code 0; an unknown verb gives exit code 2 and a
// one-line message on standard error.
TEST_F(CommandLine, HelpGoesToStandardOutputAndAnUnknownVerbFails)
{
    const ProcessRun help = Dotarix({ QStringLiteral("--help") });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Použití: dotarix"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("final-save")));
    EXPECT_TRUE(help.err.isEmpty());

    const ProcessRun unknown = Dotarix({ QStringLiteral("frobnicate") });
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("Neznámý příkaz: frobnicate\n")));
    EXPECT_TRUE(unknown.out.isEmpty());
}

TEST_F(CommandLine, InstallDirChoosesAnotherInstallation)
{
    // A minimal definition two folders down whose [op info] Name gives the listed name ZKOUSKA.
    // The whole output must be that one line, so nothing from the bundled installation appears.
    QTemporaryDir other;
    QDir(other.path()).mkpath(QStringLiteral("a/b"));
    QFile ini(other.path() + QStringLiteral("/a/b/X.opini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[op info]\nName=ZKOUSKA\n");
    ini.close();
    const ProcessRun run
        = Dotarix({ QStringLiteral("--install-dir"), other.path(), QStringLiteral("programmes") });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("ZKOUSKA=") + other.path() + QStringLiteral("/a/b/X.opini\n"));
    // --install-dir without a value is a usage error and gives exit code 2.
    EXPECT_EQ(Dotarix({ QStringLiteral("programmes"), QStringLiteral("--install-dir") }).exitCode, 2);
}

// info prints nine "name: value" lines in a fixed order. mid(13) skips "last-change: ", which is
// 13 characters long, leaving an ISO date-time.
TEST_F(CommandLine, InfoPrintsTheHeader)
{
    const ProcessRun run = Dotarix({ QStringLiteral("info"), document_ });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QStringList names;
    for (const QString& line : lines)
        names << line.section(QStringLiteral(": "), 0, 0);
    EXPECT_EQ(names,
        (QStringList { "request-name", "last-change", "state", "programme", "payment-count",
            "static-data-uid", "window-defs-uid", "key-name", "kind" }));
    EXPECT_EQ(lines.at(0), QStringLiteral("request-name: Žádost, \"první\""));
    EXPECT_TRUE(QDateTime::fromString(lines.at(1).mid(13), Qt::ISODate).isValid())
        << lines.at(1).toStdString();
    EXPECT_EQ(lines.at(2), QStringLiteral("state: 0"));
    EXPECT_EQ(lines.at(3), QStringLiteral("programme: OPRLZ-GP"));
    EXPECT_EQ(lines.at(5), QStringLiteral("static-data-uid: OPRLZ-GP-2006.1"));
    EXPECT_EQ(lines.at(7), QStringLiteral("key-name: Dotarix05"));
}

// The table name "project" is given in lower case. A value containing a comma and a newline is
// written quoted, dates come out as yyyy-MM-dd, and empty fields stay empty between commas.
TEST_F(CommandLine, DumpWritesCsv)
{
    const ProcessRun project = Dotarix(
        { QStringLiteral("dump"), document_, QStringLiteral("--table"), QStringLiteral("project") });
    ASSERT_EQ(project.exitCode, 0) << project.err.toStdString();
    EXPECT_TRUE(project.out.startsWith(QStringLiteral("ID_PROJECT,NAME_CZ,NAME_SHORT,")));
    EXPECT_TRUE(project.out.contains(QStringLiteral("\n1,\"Most přes řeku,\nlávka\",,")));
    EXPECT_TRUE(project.out.contains(QStringLiteral(",2026-03-01,")));

    // Without --table every table is written after a "# NAME" line, starting with PROJECT;
    // --code-lists writes the code lists in the same way.
    const ProcessRun all = Dotarix({ QStringLiteral("dump"), document_ });
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_TRUE(all.out.startsWith(QStringLiteral("# PROJECT\n")));
    EXPECT_TRUE(all.out.contains(QStringLiteral("\n# VERSION_LOG\nID,LOG_DATE,OPERATION,VALUE\n")));

    const ProcessRun codeLists
        = Dotarix({ QStringLiteral("dump"), document_, QStringLiteral("--code-lists") });
    EXPECT_EQ(codeLists.exitCode, 0);
    EXPECT_TRUE(codeLists.out.contains(QStringLiteral("# SEZNAM_DEF_NAKL_RLZ\n")));

    const ProcessRun missing
        = Dotarix({ QStringLiteral("dump"), document_, QStringLiteral("--table"), QStringLiteral("NIC") });
    EXPECT_EQ(missing.exitCode, 1);
}

TEST_F(CommandLine, FilesThatAreNotDocumentsFailWithOneCzechLine)
{
    QTemporaryDir dir;
    QFile original(document_);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray good = original.readAll();
    // Four damaged files: an empty one, the first 100 bytes of the document, 4096 copies of one
    // byte, and the first half of the document.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "prazdny.dtx", QByteArray() },
        { "kratky.dtx", good.left(100) },
        { "nahodny.dtx", QByteArray(4096, '\x5a') },
        { "useknuty.dtx", good.left(good.size() / 2) },
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        for (const char* verb : { "info", "dump", "pdf" }) {
            const ProcessRun run = Dotarix({ QLatin1String(verb), path });
            // The only exception: info on the half-length file succeeds, because info reads only
            // the header and the header is still complete.
            if (QLatin1String(c.name) == QLatin1String("useknuty.dtx")
                && QLatin1String(verb) == QLatin1String("info")) {
                EXPECT_EQ(run.exitCode, 0) << "the header of a truncated document is still whole";
                continue;
            }
            // Every other verb and file pair must give exit code 1, nothing on standard output,
            // and exactly one line on standard error starting with "Soubor ".
            EXPECT_EQ(run.exitCode, 1) << c.name << ' ' << verb;
            EXPECT_TRUE(run.out.isEmpty());
            EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.startsWith(QStringLiteral("Soubor "))) << run.err.toStdString();
        }
    }
    // pdf must not leave a PDF behind for any damaged file.
    EXPECT_TRUE(QDir(dir.path()).entryList({ QStringLiteral("*.pdf") }).isEmpty())
        << "no PDF of a damaged file";
    const QString folder = dir.filePath(QStringLiteral("slozka.dtx"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder named like a document gets its own message, and a missing file gets another; both
    // give exit code 1.
    for (const char* verb : { "info", "dump", "pdf" }) {
        const ProcessRun run = Dotarix({ QLatin1String(verb), folder });
        EXPECT_EQ(run.exitCode, 1) << verb;
        EXPECT_EQ(run.err.trimmed(), QStringLiteral("%1 je složka, ne soubor dokumentu žádosti.").arg(folder))
            << verb;
    }
    const ProcessRun absent = Dotarix({ QStringLiteral("info"), dir.filePath(QStringLiteral("neni.dtx")) });
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_EQ(absent.err.trimmed(),
        QStringLiteral("Soubor %1 neexistuje.").arg(dir.filePath(QStringLiteral("neni.dtx"))));
}

// Creates a document with the new verb and then the same request through DocumentLifeCycle.
// view.schemaChoice 1 stands for the grant schema given as --schema 2, and the two results are
// compared.
TEST_F(CommandLine, NewMakesTheDocumentTheWindowMakes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nova.dtx"));
    const ProcessRun made = Dotarix({ QStringLiteral("new"), QStringLiteral("--programme"),
        QStringLiteral("SROP"), QStringLiteral("--schema"), QStringLiteral("2"),
        QStringLiteral("Nová z příkazové řádky"), path });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_EQ(made.out, path + u'\n');

    // The same request made through the life cycle the window uses, grant schema 2 chosen.
    UseProgramme(QStringLiteral("srop/SROP.opini"));
    ScriptedPrompts prompts;
    ScopedPrompts scoped(prompts);
    FakeDocumentView view;
    view.schemaChoice = 1;
    DocumentLifeCycle life(view, InstallationFolder());
    prompts.AnswerText(QStringLiteral("Okno"));
    ASSERT_TRUE(life.NewDocument());

    TNaxClientDatasetList tables;
    TNaxClientDatasetList codeLists;
    // The header must match the in-process one, including the key name and the static data UID.
    const DocumentHeader header = DocumentFile::Load(path, tables, codeLists);
    EXPECT_EQ(header.RequestName, QStringLiteral("Nová z příkazové řádky"));
    EXPECT_EQ(header.OPName, QStringLiteral("SROP"));
    EXPECT_EQ(header.State, DocumentState::InProgress);
    EXPECT_EQ(header.KeyName, life.Header().KeyName);
    EXPECT_EQ(header.KeyName, QStringLiteral("DotarixOUT"));
    EXPECT_EQ(header.StaticDataUID, life.Header().StaticDataUID);
    const TNaxClientDatasetList& window = AppState::Instance().DocumentDataList();
    ASSERT_EQ(tables.Count(), window.Count());
    // Tables are matched by name, and filters are turned off so the counts include every record.
    for (int i = 0; i < tables.Count(); ++i) {
        SCOPED_TRACE(tables.Names(i).toStdString());
        Dataset* mine = tables.Items(i);
        Dataset* theirs = window.Find(tables.Names(i));
        ASSERT_NE(theirs, nullptr);
        mine->SetFiltered(false);
        theirs->SetFiltered(false);
        EXPECT_EQ(mine->RecordCount(), theirs->RecordCount());
    }
    // PROJECT_COSTS must not be empty, so the new document comes with budget records already in
    // it.
    EXPECT_GT(tables.Find(QStringLiteral("PROJECT_COSTS"))->RecordCount(), 0);
    ASSERT_EQ(codeLists.Count(), AppState::Instance().StaticDataList().Count())
        << "the code lists of the chosen grant schema";
    // The backup file named path + "_BACKUP" is expected next to the new document.
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("_BACKUP")));
    AppState::Reset();
}

TEST_F(CommandLine, NewRefusesWithOneCzechLine)
{
    QTemporaryDir dir;
    const QString taken = dir.filePath(QStringLiteral("obsazeny.dtx"));
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const QString free = dir.filePath(QStringLiteral("volny.dtx"));
    // Each case gives the expected exit code and a fragment of the standard-error line. Missing
    // arguments give exit code 2 with the usage text, and refused requests give exit code 1.
    const struct {
        QStringList arguments;
        int exitCode;
        const char* errContains;
    } cases[] = {
        { { "new", "--programme", "OPRLZ-GP", "Jméno", taken }, 1, "již existuje" },
        { { "new", "--programme", "NEZNAMY", "Jméno", free }, 1, "Program NEZNAMY v instalaci není." },
        { { "new", "--programme", "SROP", "Jméno", free }, 1, "zvolte jedno parametrem --schema" },
        { { "new", "--programme", "SROP", "--schema", "3", "Jméno", free }, 1, "nemá grantové schéma 3" },
        { { "new", "--programme", "OPRLZ-GP", "--schema", "1", "Jméno", free }, 1, "nemá grantová schémata" },
        { { "new", "--programme", "OPRLZ-GP", "", free }, 1, "" },
        { { "new", "Jméno", free }, 2, "Použití" },
        { { "new", "--programme", "OPRLZ-GP", "Jméno" }, 2, "Použití" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ProcessRun run = Dotarix(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.errContains))) << run.err.toStdString();
    }
    // After all the refusals the free path must still not exist, and the taken file must still
    // hold its single byte.
    EXPECT_FALSE(QFileInfo::exists(free));
    EXPECT_EQ(FileBytes(taken), QByteArray("x"));
}
