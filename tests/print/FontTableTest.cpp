/*
 * Tests TNaxFontTable. Build scans folders in the given order into records, and FindRecord matches
 * a key that ignores spaces and case and falls back between styles. FindRecordOrSubstitute retries
 * with substituteFamily, and FindFontFile reads a record's file or reports through a static
 * failure handler. Helpers write or copy fixture files into temporary folders, and HandlerRecorder
 * collects failure captions while it lives. FontKey, which builds the keys, and the process-wide
 * table from BuildInstance are checked too.
 */
#include "PrintFixtures.h"

#include "print/FontKey.h"
#include "print/FontTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first so paths with subfolders can be written. An ASSERT failing
    // here leaves only this helper, not the calling test.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void CopyReportFont(const QString& name, const QString& target)
{
    QDir().mkpath(QFileInfo(target).path());
    // QFile::copy does not overwrite, so each target has to be a fresh path.
    ASSERT_TRUE(QFile::copy(FontyFolder() + QLatin1Char('/') + name, target));
}

// The handler captures this, so the recorder must outlive every call it watches. The destructor
// replaces the handler with one that does nothing.
struct HandlerRecorder {
    QStringList captions;
    HandlerRecorder()
    {
        TNaxFontTable::SetFailureHandler(
            [this](const QString& caption, const QString&) { captions << caption; });
    }
    ~HandlerRecorder()
    {
        TNaxFontTable::SetFailureHandler([](const QString&, const QString&) {});
    }
};

} // namespace

TEST(FontKey, Examples)
{
    // Keys drop the family's spaces and add ",Bold", ",Italic" or ",BoldItalic". A plain style
    // adds nothing.
    EXPECT_EQ(FontKey(QStringLiteral("Arial"), false, false), QStringLiteral("Arial"));
    EXPECT_EQ(FontKey(QStringLiteral("Times New Roman"), true, false), QStringLiteral("TimesNewRoman,Bold"));
    EXPECT_EQ(FontKey(QStringLiteral("ArialCOPY"), true, true), QStringLiteral("ArialCOPY,BoldItalic"));
    EXPECT_EQ(
        FontKey(QStringLiteral("Liberation Sans"), false, true), QStringLiteral("LiberationSans,Italic"));
}

TEST(FontTable, BuildScansFoldersRecursivelyInOrder)
{
    QTemporaryDir system;
    QTemporaryDir fonty;
    CopyReportFont(
        QStringLiteral("arialcopy.ttf"), system.filePath(QStringLiteral("truetype/lib/regular.ttf")));
    CopyReportFont(QStringLiteral("arialcopy.ttf"), fonty.filePath(QStringLiteral("arialcopy.ttf")));
    CopyReportFont(QStringLiteral("arialcopybd.ttf"), fonty.filePath(QStringLiteral("arialcopybd.TTF")));
    WriteFile(fonty.filePath(QStringLiteral("zz-not-a-font.ttf")), "This is not a font at all.");
    WriteFile(fonty.filePath(QStringLiteral("zz-empty.ttf")), QByteArray());
    WriteFile(fonty.filePath(QStringLiteral("readme.txt")), "text");

    TNaxFontTable table;
    // Five records are expected: the font in the first folder's subfolder, both report fonts
    // (".TTF" matches despite its case) and the two unreadable .ttf files. readme.txt is skipped,
    // and the missing folder raises nothing.
    table.Build({ system.path(), QStringLiteral("/nonexistent/folder"), fonty.path() });
    ASSERT_EQ(table.Records().size(), 5u);
    EXPECT_EQ(table.Records()[0].Name, QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(table.Records()[0].Path.startsWith(system.path()));

    // Both folders hold a Liberation Sans regular file, and the one scanned first is the one
    // found.
    const NaxFontRec* regular = table.FindRecord(QStringLiteral("LiberationSans"));
    ASSERT_NE(regular, nullptr);
    EXPECT_TRUE(regular->Path.startsWith(system.path())) << "the system folder wins over the program's own";
    const NaxFontRec* bold = table.FindRecord(QStringLiteral("LiberationSans,Bold"));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(bold->Bold);
    EXPECT_FALSE(bold->Italic);
    EXPECT_TRUE(bold->Path.endsWith(QStringLiteral("arialcopybd.TTF")));

    // Files that do not parse as fonts stay in the table with an empty name.
    for (const NaxFontRec& record : table.Records())
        if (record.Path.contains(QStringLiteral("zz-"))) {
            EXPECT_TRUE(record.Name.isEmpty()) << record.Path.toStdString();
        }
}

TEST(FontTable, GrowsPastItsFirstHundred)
{
    QTemporaryDir dir;
    // Names are zero-padded to three digits, junk000 to junk229, giving 230 records, well past a
    // hundred.
    for (int i = 0; i < 230; ++i)
        WriteFile(dir.filePath(QStringLiteral("junk%1.ttf").arg(i, 3, 10, QLatin1Char('0'))), "junk");
    TNaxFontTable table;
    table.Build({ dir.path() });
    EXPECT_EQ(table.Records().size(), 230u);
    EXPECT_EQ(table.FindRecord(QString()), nullptr) << "records without a name are never matched";
}

TEST(FontTable, FindRecordPasses)
{
    const auto rec = [](const char* name, bool bold, bool italic, const char* path) {
        return NaxFontRec { QLatin1String(name), bold, italic, QLatin1String(path) };
    };
    struct Case {
        std::vector<NaxFontRec> records;
        const char* key;
        const char* expected; // path, or nullptr
    };
    // In order, these cases check the following. A missing style falls back to the regular record.
    // BoldItalic takes the bold record over the regular. An exact style beats record order. Spaces
    // and letter case are ignored. An empty name never matches. "Arial" does not match "Arial
    // Black". Of two equal records the first wins.
    const Case cases[] = {
        { { rec("Arial", false, false, "arial") }, "Arial,Bold", "arial" },
        { { rec("Arial", false, false, "arial") }, "Arial,BoldItalic", "arial" },
        { { rec("Arial", false, false, "r"), rec("Arial", true, false, "b") }, "Arial,BoldItalic", "b" },
        { { rec("Arial", true, true, "bi"), rec("Arial", false, true, "i") }, "Arial,Italic", "i" },
        { { rec("Arial", true, false, "b"), rec("Arial", false, false, "r") }, "Arial", "r" },
        { { rec("Times New Roman", false, false, "times") }, "TimesNewRoman", "times" },
        { { rec("Times New Roman", true, false, "timesbd") }, "timesnewroman,BOLD", "timesbd" },
        { { rec("", false, false, "nameless") }, "", nullptr },
        { { rec("Arial Black", false, false, "black") }, "Arial", nullptr },
        { { rec("Arial", false, false, "first"), rec("Arial", false, false, "second") }, "Arial", "first" },
    };
    for (const Case& c : cases) {
        const TNaxFontTable table(c.records);
        const NaxFontRec* found = table.FindRecord(QLatin1String(c.key));
        if (c.expected == nullptr)
            EXPECT_EQ(found, nullptr) << c.key;
        else
            EXPECT_TRUE(found && found->Path == QLatin1String(c.expected)) << c.key;
    }
}

TEST(FontTable, SubstituteKeepsTheStyle)
{
    TNaxFontTable table({ { QStringLiteral("Liberation Sans"), false, false, QStringLiteral("r") },
        { QStringLiteral("Liberation Sans"), true, false, QStringLiteral("b") } });
    // Without substituteFamily an unknown family gives null. With it the requested style suffix is
    // kept, so "Arial,Bold" lands on the bold record.
    EXPECT_EQ(table.FindRecordOrSubstitute(QStringLiteral("Arial,Bold")), nullptr);
    table.substituteFamily = QStringLiteral("Liberation Sans");
    ASSERT_NE(table.FindRecordOrSubstitute(QStringLiteral("Arial,Bold")), nullptr);
    EXPECT_EQ(table.FindRecordOrSubstitute(QStringLiteral("Arial,Bold"))->Path, QStringLiteral("b"));
    EXPECT_EQ(table.FindRecordOrSubstitute(QStringLiteral("Arial"))->Path, QStringLiteral("r"));
}

TEST(FontTable, FindFontFileReadsTheWholeFileOrReportsTheFailure)
{
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("kept.ttf"));
    // The length is given explicitly because the bytes start with a zero byte, which would
    // otherwise end the literal.
    WriteFile(kept, QByteArray("\0\1\2font bytes", 13));
    TNaxFontTable table({ { QStringLiteral("Kept"), false, false, kept },
        { QStringLiteral("Gone"), false, false, dir.filePath(QStringLiteral("gone.ttf")) },
        { QStringLiteral("Folder"), false, false, dir.path() } });

    HandlerRecorder recorder;
    const auto content = table.FindFontFile(QStringLiteral("Kept"));
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(*content, QByteArray("\0\1\2font bytes", 13));
    // An unknown key returns nothing without a report. Only records whose path cannot be read, the
    // missing file and the folder, call the handler, once each.
    EXPECT_FALSE(table.FindFontFile(QStringLiteral("Unknown")).has_value());
    EXPECT_TRUE(recorder.captions.isEmpty()) << "a font that is not installed is no failure";

    EXPECT_FALSE(table.FindFontFile(QStringLiteral("Gone")).has_value());
    EXPECT_FALSE(table.FindFontFile(QStringLiteral("Folder")).has_value());
    EXPECT_EQ(recorder.captions,
        QStringList(
            { QStringLiteral("Nepodařilo se otevřít font"), QStringLiteral("Nepodařilo se otevřít font") }));
}

TEST(FontTable, ProcessTableEndsWithTheInstallationFonts)
{
    // The installation folder's fonts are expected last in the shared table, with Liberation Sans
    // as the substitute, so "Arial,Bold" resolves.
    TNaxFontTable::BuildInstance(FontyFolder());
    const TNaxFontTable& table = TNaxFontTable::Instance();
    ASSERT_GE(table.Records().size(), 2u);
    EXPECT_TRUE(table.Records().back().Path.startsWith(FontyFolder()));
    EXPECT_EQ(table.substituteFamily, QStringLiteral("Liberation Sans"));
    EXPECT_NE(table.FindRecordOrSubstitute(QStringLiteral("Arial,Bold")), nullptr);
}
