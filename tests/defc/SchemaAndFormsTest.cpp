/*
 * Exercises the definition compilers end to end. Schema text is compiled into a dataset list and
 * checked against the field types, starting rows and line-numbered errors it should produce. Form
 * definitions are compiled into a named stream list, saved, reloaded and decoded again as object
 * trees. Shared form parts are looked up in an ordered list of folders and merged into the forms
 * that use them inline. Help sources are validated topic by topic. Every failure path is observed
 * through the DefcError that the compilers throw, using the ErrorOf helper.
 */
#include "DefcTestSupport.h"

#include "defc/DefcError.h"
#include "defc/FieldTypeText.h"
#include "defc/FormsCompiler.h"
#include "defc/HelpSource.h"
#include "defc/ObjectText.h"
#include "defc/SchemaCompiler.h"
#include "engines/dataset/Dataset.h"
#include "store/ObjectStreamReader.h"
#include "store/TNaxClientDatasetList.h"
#include "store/TNaxStreamList.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::defc;
using namespace dotarix::test;

namespace {

template <typename Run> DefcError ErrorOf(Run run)
{
    try {
        run();
    } catch (const DefcError& error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return DefcError(QString(), 0, QString());
}

} // namespace

TEST(Schema, TablesFieldsTypesAndStartingRows)
{
    TNaxClientDatasetList list;
    // The source mixes "\n" and "\r\n" endings and has a '#' comment line and a blank separator,
    // so the compiler has to accept all of them. The single row line gives one record, and the
    // field it leaves out (STARTED) stays null.
    CompileSchemaText(QStringLiteral("# template\n"
                                     "table PROJECT\n"
                                     "  ID_PROJECT integer required\n"
                                     "  NAME_CZ string(255)\n"
                                     "  AMOUNT bcd(15,2)\n"
                                     "  STARTED datetime\n"
                                     "  row ID_PROJECT=1 NAME_CZ=\"Nový projekt\" AMOUNT=10.5\n"
                                     "\r\n"
                                     "table VERSION\r\n"
                                     "  ID_VERSION largeint\r\n"
                                     "  DATA blob\r\n"),
        QStringLiteral("test.schema"), list);
    ASSERT_EQ(list.Count(), 2);
    Dataset& project = *list.Find(QStringLiteral("PROJECT"));
    ASSERT_EQ(project.FieldCount(), 4);
    // FieldTypeText renders a parsed definition back into schema syntax, including the required
    // flag. Equal text therefore means the type, size and precision were all parsed as written.
    EXPECT_EQ(FieldTypeText(project.FieldAt(0)->Def()), QStringLiteral("integer required"));
    EXPECT_EQ(FieldTypeText(project.FieldAt(1)->Def()), QStringLiteral("string(255)"));
    EXPECT_EQ(FieldTypeText(project.FieldAt(2)->Def()), QStringLiteral("bcd(15,2)"));
    EXPECT_EQ(FieldTypeText(project.FieldAt(3)->Def()), QStringLiteral("datetime"));
    ASSERT_EQ(project.RecordCount(), 1);
    project.First();
    EXPECT_EQ(project.FieldByName(QStringLiteral("NAME_CZ"))->AsString(), QString::fromUtf8("Nový projekt"));
    // 10.5 is exact in binary floating point, so comparing the double for equality is reliable
    // here.
    EXPECT_EQ(project.FieldByName(QStringLiteral("AMOUNT"))->AsFloat(), 10.5);
    EXPECT_TRUE(project.FieldByName(QStringLiteral("STARTED"))->IsNull());
    EXPECT_EQ(list.Find(QStringLiteral("VERSION"))->RecordCount(), 0);
    EXPECT_EQ(list.Names(1), QStringLiteral("VERSION"));
}

// The bundled template, read independently of the compiler: table lines and field lines.
TEST(Schema, BundledTemplateHasTheTablesAndFieldsOfItsSource)
{
    // The real template is compiled, and its table and field names are then extracted with a
    // simple line scan that does not use the compiler, giving an independent expectation.
    const QString path = QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/defs/AppData.schema");
    TNaxClientDatasetList list;
    CompileSchema(path, list);

    QStringList tables;
    QList<QStringList> fields;
    // Matches an indented identifier followed by at least one more token, which is the shape of a
    // field line. Row lines have the same shape and are skipped below by name.
    static const QRegularExpression fieldLine(QStringLiteral("^\\s+([A-Za-z_][A-Za-z0-9_]*)\\s+\\S"));
    for (const QString& line : ReadText(path).split(u'\n')) {
        if (line.startsWith(QLatin1String("table "))) {
            // Skips the "table " prefix, which is 6 characters. trimmed() also drops the '\r' left
            // behind on CRLF lines by the split on '\n'.
            tables.append(line.mid(6).trimmed());
            fields.append(QStringList());
        } else if (const QRegularExpressionMatch m = fieldLine.match(line);
                   m.hasMatch() && m.captured(1) != "row") {
            fields.back().append(m.captured(1));
        }
    }
    ASSERT_FALSE(tables.isEmpty());
    // Comparing the count and then each index asserts that the compiler keeps the source order of
    // tables and fields, not just the same set.
    ASSERT_EQ(list.Count(), tables.size());
    for (int t = 0; t < tables.size(); ++t) {
        SCOPED_TRACE(tables[t].toStdString());
        EXPECT_EQ(list.Names(t), tables[t]);
        QStringList compiled;
        for (Field* field : list.Items(t)->Fields())
            compiled.append(field->FieldName());
        EXPECT_EQ(compiled, fields[t]);
    }
}

TEST(Schema, FaultySchemasNameTheirLine)
{
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        { "  ID integer\n", 1, "před prvním 'table'" },
        { "table 1X\n", 1, "neplatné jméno tabulky" },
        { "table A\n  ID integer\ntable a\n", 3, "už definována na řádku 1" },
        { "table A\n  ID\n", 2, "nemá typ" },
        { "table A\n  ID numeric\n", 2, "neznámý typ" },
        { "table A\n  ID integer\n  id string(2)\n", 3, "dvakrát" },
        { "table A\n  P bcd(5,6)\n", 2, "desetinná místa" },
        { "table A\n", 1, "nemá žádné pole" },
        { "table A\n  ID integer\n  row ID=x\n", 3, "celé číslo" },
        { "table A\n  ID integer\n  row OTHER=1\n", 3, "nemá pole OTHER" },
        { "table A\n  ID integer\n  row ID\n", 3, "POLE=hodnota" },
        { "table A\n  T string(2)\n  row T=\"abc\n", 3, "neukončené uvozovky" },
        { "table A\n  T string(2)\n  row T=abc\n", 3, "text má 3 znaků" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh list for each case, so tables left over from an earlier failure cannot cause a
        // duplicate-name error.
        TNaxClientDatasetList list;
        const DefcError error = ErrorOf(
            [&] { CompileSchemaText(QString::fromUtf8(c.text), QStringLiteral("x.schema"), list); });
        EXPECT_EQ(error.Line(), c.line);
        EXPECT_TRUE(error.Reason().contains(QString::fromUtf8(c.reason))) << error.Message().toStdString();
    }
}

// Each definition is stored under its class name minus the first character: TMainForm gives
// MainForm, and TPARTNER gives PARTNER. The lookup with "mainform" shows that Find ignores case.
TEST(Forms, DefinitionsAreStoredUnderTheClassNameWithoutItsFirstLetter)
{
    const QStringList files = CollectFormFiles({ DataPath(QStringLiteral("windows")) });
    ASSERT_EQ(files.size(), 2); // readme.txt is not a definition
    TNaxMemoryStreamList list;
    CompileForms(files, list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Names(0), QStringLiteral("MainForm"));
    EXPECT_EQ(list.Names(1), QStringLiteral("PARTNER"));
    EXPECT_NE(list.Find(QStringLiteral("mainform")), nullptr);

    // The list is round-tripped through an in-memory buffer. Closing and reopening it read-only
    // resets the position to 0, so LoadFromStream reads from the start.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    list.SaveToStream(&buffer);
    buffer.close();
    TNaxMemoryStreamList loaded;
    buffer.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(&buffer);
    const ObjectNode partner = ObjectStreamReader::ReadObject(loaded.Content(1));
    EXPECT_EQ(partner.ClassName, QStringLiteral("TPARTNER"));
    ASSERT_EQ(partner.Children.size(), 1u);
    EXPECT_TRUE(partner.Children[0].IsInherited());
    // The decoded binary content must equal the tree read straight from the text source, so
    // compiling loses nothing.
    EXPECT_EQ(partner, ReadObjectTextFile(DataPath(QStringLiteral("windows/partner.form"))));
}

TEST(Forms, DuplicateAndFaultyDefinitionsAreReported)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    const QString first = WriteFile(root, QStringLiteral("a.form"), "object MainForm: TMainForm\nend\n");
    // The two class names differ only in case, so the second file collides with the first. The
    // error is attributed to the second file and names the first file in its reason.
    const QString second = WriteFile(root, QStringLiteral("b.form"), "object Other: tmainform\nend\n");
    const QString broken = WriteFile(root, QStringLiteral("c.form"), "object X: TX\n  Caption = 'abc\nend\n");
    const QString shortClass = WriteFile(root, QStringLiteral("d.form"), "object X: T\nend\n");

    TNaxMemoryStreamList list;
    DefcError duplicate = ErrorOf([&] { CompileForms({ first, second }, list); });
    EXPECT_EQ(duplicate.FileName(), second);
    EXPECT_TRUE(duplicate.Reason().contains(first)) << duplicate.Message().toStdString();

    TNaxMemoryStreamList other;
    const DefcError syntax = ErrorOf([&] { CompileForms({ broken }, other); });
    // The message is prefixed with file:line:column. The open quote in "  Caption = 'abc" is at
    // column 13 (two spaces, seven letters, a space, '=', a space), and the quote is never closed.
    EXPECT_TRUE(syntax.Message().startsWith(broken + QStringLiteral(":2:13: ")))
        << syntax.Message().toStdString();

    // The class "T" would leave an empty stored name once its first letter is removed, so it is
    // rejected.
    const DefcError tooShort = ErrorOf([&] { CompileForms({ shortClass }, other); });
    EXPECT_TRUE(tooShort.Reason().contains(QStringLiteral("příliš krátká")));
    // A folder that does not exist is an error, not an empty result.
    EXPECT_THROW(CollectFormFiles({ root.filePath(QStringLiteral("missing")) }), DefcError);
}

// PROJECT is used inline from main.form and resolved from common/PROJECT.form. The part itself
// contains an inline lNOTE, which is resolved from the same folders, so composition recurses.
TEST(Forms, SharedPartsAreComposedIntoEachDefinition)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    WriteFile(root, QStringLiteral("common/PROJECT.form"),
        "object PROJECT: TTabSheet\n  Caption = 'Projekt'\n  HelpContext = 1020\n"
        "  object PRJ_NAME: TNaxEdit\n    Width = 100\n  end\n"
        "  inline lNOTE: TLabel\n  end\nend\n");
    WriteFile(root, QStringLiteral("common/lNOTE.form"), "object lNOTE: TLabel\n  Caption = 'Pozn.'\nend\n");
    WriteFile(root, QStringLiteral("family/lNOTE.form"), "object lNOTE: TLabel\n  Caption = 'Rodina'\nend\n");
    const QString main = WriteFile(root, QStringLiteral("main.form"),
        "object MainForm: TMainForm\n  object pcGroups: TPageControl\n"
        "    inline PROJECT: TTabSheet\n      HelpContext = 1021\n      TabVisible = False\n"
        "      object PRJ_OWN: TNaxEdit\n      end\n    end\n  end\nend\n");

    TNaxMemoryStreamList list;
    // Only "common" is searched here, so the lNOTE part comes from common/lNOTE.form.
    CompileForms({ main }, list, { root.filePath(QStringLiteral("common")) });
    const ObjectNode form = ObjectStreamReader::ReadObject(list.Content(0));
    const ObjectNode& page = form.Children.at(0).Children.at(0);
    EXPECT_FALSE(page.IsInline());
    EXPECT_EQ(page.ClassName, QStringLiteral("TTabSheet"));
    // The part's properties first, the family's replacing or following them.
    ASSERT_EQ(page.Properties.size(), 3u);
    EXPECT_EQ(page.Properties[0].Name, QStringLiteral("Caption"));
    EXPECT_EQ(page.Properties[1].Value.ToInteger(), 1021);
    EXPECT_EQ(page.Properties[2].Name, QStringLiteral("TabVisible"));
    // Children follow the same rule: the part's own children come first (PRJ_NAME, then the
    // resolved lNOTE), and the user's PRJ_OWN is appended after them.
    ASSERT_EQ(page.Children.size(), 3u);
    EXPECT_EQ(page.Children[0].Name, QStringLiteral("PRJ_NAME"));
    EXPECT_EQ(page.Children[1].Name, QStringLiteral("lNOTE")); // a part inside the part
    EXPECT_EQ(page.Children[1].Find(QStringLiteral("Caption"))->ToString(), QStringLiteral("Pozn."));
    EXPECT_EQ(page.Children[2].Name, QStringLiteral("PRJ_OWN"));

    // The first folder that has the part wins.
    TNaxMemoryStreamList preferred;
    // With family listed before common, lNOTE is taken from family even though PROJECT is found
    // only in common. Each part is looked up separately in folder order.
    CompileForms({ main }, preferred,
        { root.filePath(QStringLiteral("family")), root.filePath(QStringLiteral("common")) });
    const ObjectNode own = ObjectStreamReader::ReadObject(preferred.Content(0));
    // The path walks MainForm, then pcGroups, then the PROJECT page, then its second child, which
    // is lNOTE.
    EXPECT_EQ(own.Children.at(0).Children.at(0).Children[1].Find(QStringLiteral("Caption"))->ToString(),
        QStringLiteral("Rodina"));

    struct Case {
        const char* title;
        const char* part; // written as common/X.form, used inline as X: TTabSheet
        const char* reason;
    };
    // Each case writes at most one part and inlines it from main.form. The cases cover a part that
    // is absent, a part whose class differs from the class at the point of use, and a part that
    // inlines itself.
    const Case cases[] = {
        { "missing part", nullptr, "sdílený díl X nenalezen" },
        { "part of another class", "object X: TGroupBox\nend\n", "použit jako X: TTabSheet" },
        { "part using itself", "object X: TTabSheet\n  inline X: TTabSheet\n  end\nend\n",
            "používá sám sebe" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QTemporaryDir caseDir;
        const QDir caseRoot(caseDir.path());
        if (c.part)
            WriteFile(caseRoot, QStringLiteral("common/X.form"), c.part);
        // Creates the folder even when no part is written, so the missing-part case fails on the
        // part lookup rather than on a missing folder.
        QDir().mkpath(caseRoot.filePath(QStringLiteral("common")));
        const QString user = WriteFile(caseRoot, QStringLiteral("main.form"),
            "object MainForm: TMainForm\n  inline X: TTabSheet\n  end\nend\n");
        TNaxMemoryStreamList failed;
        const DefcError error = ErrorOf(
            [&] { CompileForms({ user }, failed, { caseRoot.filePath(QStringLiteral("common")) }); });
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.reason))) << error.Message().toStdString();
    }
}

// A definition that is itself inline takes the whole dialog from the shared part. The result is
// stored under the part's class name without its first letter, is no longer inline, and puts the
// part's children before the user's own.
TEST(Forms, WholeDialogTakenFromTheSharedParts)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    WriteFile(root, QStringLiteral("common/APPENDIX.form"),
        "object APPENDIX: TAPPENDIX\n  Caption = 'Příloha'\n  object APPENDIX_NAME: TNaxEdit\n  end\nend\n");
    const QString family = WriteFile(root, QStringLiteral("family/APPENDIX.form"),
        "inline APPENDIX: TAPPENDIX\n  object lOWN: TLabel\n  end\nend\n");
    TNaxMemoryStreamList list;
    CompileForms({ family }, list, { root.filePath(QStringLiteral("common")) });
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Names(0), QStringLiteral("APPENDIX"));
    const ObjectNode dialog = ObjectStreamReader::ReadObject(list.Content(0));
    EXPECT_FALSE(dialog.IsInline());
    EXPECT_EQ(dialog.ClassName, QStringLiteral("TAPPENDIX"));
    EXPECT_EQ(dialog.Find(QStringLiteral("Caption"))->ToString(), QStringLiteral("Příloha"));
    ASSERT_EQ(dialog.Children.size(), 2u);
    EXPECT_EQ(dialog.Children[0].Name, QStringLiteral("APPENDIX_NAME"));
    EXPECT_EQ(dialog.Children[1].Name, QStringLiteral("lOWN"));
}

TEST(Help, TopicsAreChecked)
{
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        { "# only a comment\n", 0, "žádné téma" },
        { "úvod\n[topic 1000] Obsah\n", 1, "před prvním tématem" },
        { "[topic 1000] Obsah\ntext\n[topic 1000] Znovu\n", 3, "už na řádku 1" },
        { "[topic 0] Nula\n", 1, "kladné" },
        { "[topic 1010]\n", 1, "nemá název" },
        { "[topic abc] Název\n", 1, "[topic <číslo>]" },
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case overwrites the same file name in one temporary folder.
        const QString path = WriteFile(QDir(dir.path()), QStringLiteral("napoveda.txt"), c.text);
        const DefcError error = ErrorOf([&] { CheckHelpSource(path); });
        EXPECT_EQ(error.Line(), c.line);
        EXPECT_TRUE(error.Reason().contains(QString::fromUtf8(c.reason))) << error.Message().toStdString();
    }
    const QString good = WriteFile(QDir(dir.path()), QStringLiteral("good.txt"),
        "# comment\n\n[topic 1000] Obecné pokyny\nText.\n\n[topic 1010] Program\nDalší.\n");
    // A valid source is returned unchanged, including its comment and blank lines.
    EXPECT_EQ(CheckHelpSource(good), ReadText(good));
}
