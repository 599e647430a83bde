#include "DefcTestSupport.h"

#include "defc/CodeListCsv.h"
#include "defc/ObjectText.h"
#include "defc/SchemaCompiler.h"
#include "store/DocumentFile.h"
#include "store/ObjectStreamWriter.h"
#include "store/TNaxClientDatasetList.h"
#include "store/TNaxStreamList.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// exitCode stays -1 when the process did not finish or did not end normally, so such a run can
// never pass an exit-code check.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

Result RunDefc(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(DEFC_EXECUTABLE), arguments);
    Result result;
    // The wait is capped at one minute, so a hung process fails the test instead of blocking the
    // suite.
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << "defc did not finish";
        return result;
    }
    // exitCode() has meaning only after a normal exit, so a crash is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace

TEST(DefcCommandLine, CompilesAndDecompilesEveryKindOfFile)
{
    QTemporaryDir dir;
    const QDir root(dir.path());

    const QString windows = root.filePath(QStringLiteral("WindowDefs.dwd"));
    ASSERT_EQ(RunDefc({ "forms", DataPath(QStringLiteral("windows")), "-o", windows }).exitCode, 0);
    const Result forms = RunDefc({ "decompile", windows });
    EXPECT_EQ(forms.exitCode, 0) << forms.err.toStdString();
    EXPECT_EQ(forms.out,
        QStringLiteral("# MainForm\n")
            + PrintObjectText(ReadObjectTextFile(DataPath(QStringLiteral("windows/main.form"))))
            + QStringLiteral("# PARTNER\n")
            + PrintObjectText(ReadObjectTextFile(DataPath(QStringLiteral("windows/partner.form")))));

    const QString empty = root.filePath(QStringLiteral("Empty.dwd"));
    ASSERT_EQ(RunDefc({ "forms", "-o", empty }).exitCode, 0);
    const Result emptyText = RunDefc({ "decompile", empty });
    EXPECT_EQ(emptyText.exitCode, 0);
    EXPECT_TRUE(emptyText.out.isEmpty());

    const QString codes = root.filePath(QStringLiteral("StaticData.dsl"));
    ASSERT_EQ(RunDefc({ "codelists", DataPath(QStringLiteral("codelists")), "-o", codes }).exitCode, 0);
    const Result lists = RunDefc({ "decompile", codes });
    EXPECT_EQ(lists.exitCode, 0);
    // Only this table's block is checked, with contains, so other code lists from the folder may
    // appear around it.
    EXPECT_TRUE(lists.out.contains(QStringLiteral("# VSECHNY_TYPY\n")
        + ReadText(DataPath(QStringLiteral("codelists/VSECHNY_TYPY.csv")))))
        << lists.out.toStdString();

    const QString csvFolder = root.filePath(QStringLiteral("csv"));
    // The csv command writes one file per table into the -o folder, named after the table, and
    // each printed file must equal its source.
    ASSERT_EQ(RunDefc({ "csv", codes, "-o", csvFolder }).exitCode, 0);
    EXPECT_EQ(ReadText(QDir(csvFolder).filePath(QStringLiteral("VSECHNY_TYPY.csv"))),
        ReadText(DataPath(QStringLiteral("codelists/VSECHNY_TYPY.csv"))));
    EXPECT_TRUE(QFile::exists(QDir(csvFolder).filePath(QStringLiteral("PRILOHY.csv"))));

    // A plain object stream, not a container.
    const QString single = WriteFile(root, QStringLiteral("form.bin"),
        ObjectTextToBinary(ReadText(DataPath(QStringLiteral("canonical.form")))));
    const Result text = RunDefc({ "decompile", single });
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_EQ(text.out, ReadText(DataPath(QStringLiteral("canonical.form"))));

    const Result help = RunDefc({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    // Every command must appear in the help text as "defc <command>".
    for (const char* command : { "forms", "codelists", "manifest", "csv", "schema", "help", "decompile" })
        EXPECT_TRUE(help.out.contains(QStringLiteral("defc ") + QLatin1String(command))) << command;
}

TEST(DefcCommandLine, DecompilesADocumentWithItsHeaderTablesAndCodeLists)
{
    QTemporaryDir dir;
    TNaxClientDatasetList tables;
    // A one-table schema with a single row is compiled in-process to give the document real
    // tables.
    defc::CompileSchemaText(QStringLiteral("table PROJECT\n  ID_PROJECT integer\n  NAME_CZ string(20)\n"
                                           "  row ID_PROJECT=1 NAME_CZ=Žádost\n"),
        QStringLiteral("t.schema"), tables);
    TNaxClientDatasetList codeLists;
    defc::AddCodeListCsv(codeLists, DataPath(QStringLiteral("codelists/VSECHNY_TYPY.csv")));
    DocumentHeader header;
    header.RequestName = QString::fromUtf8("Moje žádost");
    header.OPName = QStringLiteral("SROP");
    header.State = DocumentState::FinallySaved;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("zadost.dtx"));
    DocumentFile::Save(path, header, tables, codeLists);

    const Result result = RunDefc({ "decompile", path });
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The document header is printed first, under its own "##" heading, with one "Name = value"
    // line per field. The tables and then the code lists follow, and each table appears as "#
    // name" plus its CSV.
    EXPECT_TRUE(
        result.out.startsWith(QString::fromUtf8("## hlavička dokumentu\nRequestName = Moje žádost\n")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("OPName = SROP\n")));
    EXPECT_TRUE(result.out.contains(
        QString::fromUtf8("## tabulky dokumentu\n# "
                          "PROJECT\nID_PROJECT:integer,NAME_CZ:string(20)\n1,Žádost\n## číselníky dokumentu\n"
                          "# VSECHNY_TYPY\n")))
        << result.out.toStdString();
}

TEST(DefcCommandLine, DamagedFilesEndWithACzechMessageAndExitCodeOne)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    const QString codes = root.filePath(QStringLiteral("good.dsl"));
    ASSERT_EQ(RunDefc({ "codelists", DataPath(QStringLiteral("codelists")), "-o", codes }).exitCode, 0);
    // The good container is read back so that each case below can be a damaged variant of it.
    const QByteArray good = ReadBytes(codes);
    // Requiring at least 100 bytes keeps the middle-byte edits and the halving below inside real
    // content.
    ASSERT_GT(good.size(), 100);

    QByteArray corruptZlib = good;
    // XOR with a nonzero mask always changes a byte, so this file differs from the good one in
    // exactly two adjacent middle bytes.
    corruptZlib[good.size() / 2] = char(corruptZlib[good.size() / 2] ^ 0x5A);
    corruptZlib[good.size() / 2 + 1] = char(corruptZlib[good.size() / 2 + 1] ^ 0xA5);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // Every case must end with exit code 1 and a message that contains both the expected fragment
    // and the file's path. The two hand-made streams pass an explicit length because their
    // literals contain zero bytes, which would otherwise end the array early.
    const Case cases[] = {
        { "empty.dsl", QByteArray(), "nezačíná podpisem TPF0" },
        { "document.dtx", QByteArray(536, '\0') + good.left(good.size() - 3), "poškozený" },
        { "text.dsl", QByteArray("object A: T\nend\n"), "nezačíná podpisem TPF0" },
        { "truncated.dsl", good.left(good.size() / 2), "poškozený" },
        { "zlib.dsl", corruptZlib, "poškozený" },
        { "huge.dsl",
            QByteArray("TPF0\x15TNaxClientDatasetList\x00\x08"
                       "Datasets\x01\x06\x01"
                       "A\x02\x05\x0A\xFF\xFF\xFF\x7F",
                47),
            "poškozený" },
        { "tag.dwd",
            QByteArray("TPF0\x14TNaxMemoryStreamList\x00\x07Streams\x01\x06\x01"
                       "A\x02\x05\x06",
                41),
            "poškozený" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(root, QLatin1String(c.name), c.bytes);
        const Result result = RunDefc({ "decompile", path });
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(path));
    }
    // A path that does not exist also gives exit code 1, with its own message.
    const Result missing = RunDefc({ "decompile", root.filePath(QStringLiteral("missing.dsl")) });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("nelze otevřít")));
}

TEST(DefcCommandLine, FaultySourceFailsWithoutLeavingAnOutput)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    WriteFile(root, QStringLiteral("lists/GOOD.csv"), "A:integer\n1\n");
    const QString bad = WriteFile(root, QStringLiteral("lists/ZLE.csv"), "A:integer\n1\nx\n");
    const QString output = root.filePath(QStringLiteral("out/StaticData.dsl"));
    const Result result = RunDefc({ "codelists", root.filePath(QStringLiteral("lists")), "-o", output });
    EXPECT_EQ(result.exitCode, 1);
    // Errors are reported as "path:line: " followed by the reason.
    EXPECT_TRUE(result.err.contains(bad + QStringLiteral(":3: "))) << result.err.toStdString();
    // A failing compile must leave no output file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(output));

    // A missing -o, an unknown command and an empty argument list are usage errors with exit code
    // 2.
    const Result usage = RunDefc({ "codelists", root.filePath(QStringLiteral("lists")) });
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_TRUE(usage.err.contains(QStringLiteral("-o")));
    EXPECT_EQ(RunDefc({ "compile" }).exitCode, 2);
    EXPECT_EQ(RunDefc({}).exitCode, 2);
}
