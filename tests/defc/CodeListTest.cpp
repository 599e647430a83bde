/*
 * Checks that CSV code lists compile into a TNaxClientDatasetList, survive a save and load of the
 * container, and print back as the same CSV text. Compilation goes through AddCodeListCsv, and a
 * fault must arrive as a DefcError that carries the source line and a reason fragment, with the
 * failed table left out of the list. The last test reads a StaticData manifest, whose bracketed
 * sections name output files and whose lines name folders or CSV files relative to the manifest.
 * It checks both the resolved file order and the line numbers of manifest faults.
 */
#include "DefcTestSupport.h"

#include "defc/CodeListCsv.h"
#include "defc/DefcError.h"
#include "defc/Manifest.h"
#include "engines/dataset/Dataset.h"
#include "store/TNaxClientDatasetList.h"

#include <QBuffer>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::defc;
using namespace dotarix::test;

namespace {

// Through the container's bytes, as the program will read the file.
void SaveAndLoad(TNaxClientDatasetList& from, TNaxClientDatasetList& to)
{
    // The bytes go to memory rather than to a file, and the buffer is closed and reopened
    // read-only so that loading starts from the first byte instead of from the end where the
    // writer stopped.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    from.SaveToStream(&buffer, true);
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    to.LoadFromStream(&buffer);
}

// Where a compile fault was reported. The defaults (line -1, empty reason) mean that nothing was
// thrown, and they can never match an expected line, so a source that compiles makes its case
// fail.
struct ErrorPlace {
    int line = -1;
    QString reason;
};

// Compiles one CSV into a fresh list and returns the place of the DefcError it throws, or the
// defaults when nothing is thrown.
ErrorPlace CompileError(const QString& path)
{
    TNaxClientDatasetList list;
    try {
        AddCodeListCsv(list, path);
    } catch (const DefcError& error) {
        // This check sits inside the catch, so every faulty case also proves the table was not
        // added halfway.
        EXPECT_EQ(list.Count(), 0) << "a failed table must not stay in the list";
        return ErrorPlace { error.Line(), error.Reason() };
    }
    return ErrorPlace {};
}

} // namespace

TEST(CodeList, EveryTypeSurvivesTheContainerAndPrintsTheSameCsv)
{
    const QString source = DataPath(QStringLiteral("codelists/VSECHNY_TYPY.csv"));
    TNaxClientDatasetList compiled;
    AddCodeListCsv(compiled, source);
    TNaxClientDatasetList loaded;
    SaveAndLoad(compiled, loaded);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Names(0), QStringLiteral("VSECHNY_TYPY"));
    Dataset& table = *loaded.Items(0);
    // The whole file is compared, header types included, so any change to how the printer writes
    // numbers, dates or quotes breaks this line.
    EXPECT_EQ(DatasetToCsv(table).toStdString(), ReadText(source).toStdString());

    ASSERT_EQ(table.RecordCount(), 3);
    table.First();
    EXPECT_TRUE(table.FieldByName(QStringLiteral("ID"))->Required());
    // 9007199254740993 is 2^53 + 1, the first integer a double cannot hold, so this passes only if
    // large integers stay 64-bit integers all the way through.
    EXPECT_EQ(table.FieldByName(QStringLiteral("BIG"))->AsLargeInt(), 9007199254740993LL);
    EXPECT_EQ(table.FieldByName(QStringLiteral("CASTKA"))->AsFloat(), 1234.5);
    EXPECT_EQ(table.FieldByName(QStringLiteral("ZMENA"))->AsDateTime(),
        QDateTime(QDate(2006, 12, 31), QTime(23, 59, 59)));
    EXPECT_EQ(table.FieldByName(QStringLiteral("POPIS"))->AsString(),
        QString::fromUtf8("Řádek 1\nŘádek 2, s čárkou a \"uvozovkami\""));
    EXPECT_EQ(table.FieldByName(QStringLiteral("DATA"))->AsBytes(), QByteArray("\x00\x01\x02\xFF", 4));
    table.Next();
    // A quoted empty cell is an empty text, an unquoted one is Null.
    EXPECT_FALSE(table.FieldByName(QStringLiteral("POPIS"))->IsNull());
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAZEV"))->AsString(), QStringLiteral(" mezery "));
    // The third row is expected to hold only unquoted empty cells, so every field except the
    // required ID must read back as Null.
    table.Next();
    for (Field* field : table.Fields()) {
        if (field->FieldName() != QLatin1String("ID")) {
            EXPECT_TRUE(field->IsNull()) << field->FieldName().toStdString();
        }
    }
}

TEST(CodeList, BlobFilesAreReadRelativeToTheCsvAndCrlfIsAccepted)
{
    TNaxClientDatasetList list;
    // The table is compiled straight into the list with no save and load, so this test covers the
    // compiler alone.
    AddCodeListCsv(list, DataPath(QStringLiteral("codelists/PRILOHY.csv")));
    Dataset& table = *list.Items(0);
    table.First();
    EXPECT_EQ(
        table.FieldByName(QStringLiteral("NAZEV_C"))->AsString(), QString::fromUtf8("Čestné prohlášení"));
    // The blob cell names a file by a path relative to the CSV's own folder, and its bytes must
    // equal that file's contents exactly.
    EXPECT_EQ(table.FieldByName(QStringLiteral("PRILOHA"))->AsBytes(),
        ReadBytes(DataPath(QStringLiteral("codelists/forms/prohlaseni.txt"))));
    table.Next();
    // The second row's blob cell is empty, which gives Null rather than an empty byte array.
    EXPECT_TRUE(table.FieldByName(QStringLiteral("PRILOHA"))->IsNull());
}

TEST(CodeList, FaultySourcesNameTheirLine)
{
    struct Case {
        const char* table;
        const char* content;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        { "EMPTY", "", 1, "chybí hlavička" },
        { "NO_TYPE", "ID,NAZEV:string(5)\n", 1, "nemá typ" },
        { "BAD_TYPE", "ID:number\n", 1, "neznámý typ pole 'number'" },
        { "NO_LENGTH", "ID:string\n", 1, "potřebuje délku" },
        { "TWICE", "ID:integer,id:integer\n", 1, "dvakrát" },
        { "BAD_NAME", "1D:integer\n", 1, "neplatné jméno pole" },
        { "TOO_LONG", "T:string(3)\nabc\nabcd\n", 3, "text má 4 znaků, pole jen 3" },
        { "INT_RANGE", "I:integer\n2147483647\n2147483648\n", 3, "celé číslo" },
        { "INT_POINT", "I:integer\n1.5\n", 2, "celé číslo" },
        { "FLOAT_COMMA", "F:float\n\"1,5\"\n", 2, "desetinnou tečkou" },
        { "BCD_DIGITS", "A:integer,B:bcd(10,2)\n1,1.234\n", 2, "nejvýše 2 desetinnými" },
        { "BCD_OPEN", "A:integer,B:bcd(10,2\n", 1, "typ bcd se zapisuje" },
        { "BAD_DATE", "D:date\n2006-02-30\n", 2, "rrrr-mm-dd" },
        { "CZECH_DATE", "D:date\n31.12.2006\n", 2, "rrrr-mm-dd" },
        { "BAD_BOOL", "B:boolean\nano\n", 2, "true ani false" },
        { "BAD_BLOB", "B:blob\n/tmp/x\n", 2, "file:" },
        { "BAD_BASE64", "B:blob\nbase64:@@@\n", 2, "base64" },
        { "MISSING_FILE", "B:blob\nfile:nothing/here.rtf\n", 2, "nelze otevřít" },
        { "CELLS", "A:integer,B:integer\n1,2\n3\n", 3, "řádek má 1 buněk, hlavička 2" },
        { "QUOTE_OPEN", "A:integer,T:memo\n1,\"abc\n2,x\n", 2, "neukončené uvozovky" },
        { "QUOTE_INSIDE", "T:memo\nab\"c\n", 2, "uvozovky uprostřed" },
        { "AFTER_QUOTE", "T:memo\n\"ab\"c\n", 2, "za uzavírací uvozovkou" },
        { "AFTER_MULTILINE", "A:integer,T:memo\n1,\"a\nb\"\nx,y\n", 4, "celé číslo" },
        { "REQUIRED", "A:integer required,T:memo\n,x\n", 2, "must have a value" },
        { "NOT_UTF8", "T:memo\nok\n\x8E\n", 3, "UTF-8" },
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString path
            = WriteFile(QDir(dir.path()), QLatin1String(c.table) + QStringLiteral(".csv"), c.content);
        const ErrorPlace place = CompileError(path);
        EXPECT_EQ(place.line, c.line);
        // Only a fragment is compared, so the rest of the wording can change without touching the
        // cases.
        EXPECT_TRUE(place.reason.contains(QString::fromUtf8(c.reason))) << place.reason.toStdString();
    }
    // The file name is the table name, so it must be one.
    const QString badName = WriteFile(QDir(dir.path()), QStringLiteral("2TABLE.csv"), "A:integer\n");
    EXPECT_TRUE(CompileError(badName).reason.contains(QStringLiteral("jméno tabulky")));
}

TEST(CodeList, ManifestSectionsOverrideSharedTablesInPlace)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    WriteFile(root, QStringLiteral("common/A.csv"), "X:integer\n1\n");
    WriteFile(root, QStringLiteral("common/B.csv"), "X:integer\n2\n");
    WriteFile(root, QStringLiteral("common/C.csv"), "X:integer\n3\n");
    WriteFile(root, QStringLiteral("common/readme.txt"), "not a table");
    WriteFile(root, QStringLiteral("family/lists/b.csv"), "X:integer\n20\n");
    WriteFile(root, QStringLiteral("family/lists/D.csv"), "X:integer\n4\n");
    WriteFile(root, QStringLiteral("family/lists/sub/E.csv"), "X:integer\n5\n");
    // Section One.dsl names two folders and so takes every .csv directly inside each one. Section
    // Two.dsl names two files explicitly. The comment line and the blank line must be skipped.
    const QString manifest = WriteFile(root, QStringLiteral("family/StaticData.manifest"),
        "# comment\n"
        "[One.dsl]\n"
        "../common\n"
        "lists\n"
        "\n"
        "[Two.dsl]\n"
        "../common/C.csv\n"
        "lists/sub/E.csv\n");
    const std::vector<ManifestSection> sections = ReadManifest(manifest);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].fileName, QStringLiteral("One.dsl"));
    // Only file names are compared, because the list holds full paths that include the temporary
    // folder.
    QStringList names;
    for (const QString& file : sections[0].csvFiles)
        names.append(QFileInfo(file).fileName());
    // b.csv of the family replaces B.csv where B stood; subfolders are not searched.
    EXPECT_EQ(names, QStringList({ "A.csv", "b.csv", "C.csv", "D.csv" }));
    // Two explicit files give exactly two entries, with no folder expansion.
    EXPECT_EQ(sections[1].csvFiles.size(), 2);

    struct Case {
        const char* content;
        int line;
        const char* reason;
    };
    const Case faults[] = {
        { "../common\n", 1, "před prvním oddílem" },
        { "[One.dsl]\nmissing\n", 2, "neexistuje" },
        { "[One.dsl]\n../common/readme.txt\n", 2, "není soubor .csv" },
        { "[One.dsl]\n", 1, "neobsahuje žádný číselník" },
        { "[One.dsl]\n../common\n[one.DSL]\n../common\n", 3, "už uveden na řádku 1" },
        { "[sub/One.dsl]\n", 1, "bez složky" },
        { "[One.dsl\n", 1, "chybí ']'" },
    };
    for (const Case& c : faults) {
        SCOPED_TRACE(c.content);
        const QString path = WriteFile(root, QStringLiteral("family/bad.manifest"), c.content);
        try {
            ReadManifest(path);
            // This line is reached only when ReadManifest returns normally, which none of these
            // cases may do.
            ADD_FAILURE() << "no error";
        } catch (const DefcError& error) {
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_TRUE(error.Reason().contains(QString::fromUtf8(c.reason)))
                << error.Message().toStdString();
        }
    }
}
