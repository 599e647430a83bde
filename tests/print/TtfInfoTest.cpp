/*
 * Tests TNaxTtfInfo reading font names, each read followed by a check of its read status and the
 * decoded strings. Real report fonts from the fixtures folder must read as Liberation Sans Regular
 * and Bold. Synthetic fonts from TrueTypeBuilder cover name-table cases: language filtering, the
 * limit on how deep in the directory "name" may sit, bad counts and offsets, repeated records, and
 * truncated input. The include flags decide which optional strings are filled in.
 */
#include "PrintFixtures.h"
#include "TrueTypeBuilder.h"

#include "print/TtfInfo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Reads a builder's bytes through the memory entry point. The QByteArray must outlive the call,
// because only its data pointer is passed.
TNaxTtfInfo ReadBytes(const QByteArray& bytes)
{
    TNaxTtfInfo info;
    info.ReadFromMemory(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    return info;
}

} // namespace

TEST(TtfInfo, ReadsTheReportFontFiles)
{
    struct Case {
        const char* file;
        const char* style;
    };
    // Both report fonts are expected to share one family name and differ only in style.
    for (const Case c : { Case { "arialcopy.ttf", "Regular" }, Case { "arialcopybd.ttf", "Bold" } }) {
        TNaxTtfInfo info;
        info.SetFileName(FontyFolder() + QLatin1Char('/') + QLatin1String(c.file));
        EXPECT_EQ(info.ReadStatus(), TNaxTtfInfo::StatusRead) << c.file;
        EXPECT_EQ(info.FamilyName(), QStringLiteral("Liberation Sans")) << c.file;
        EXPECT_EQ(info.Style(), QLatin1String(c.style)) << c.file;
        EXPECT_FALSE(info.Name().isEmpty());
        EXPECT_TRUE(info.Copyright().isEmpty()) << "copyright is not read unless asked for";
    }
}

TEST(TtfInfo, MissingFileFailsToOpen)
{
    QTemporaryDir dir;
    TNaxTtfInfo info;
    info.SetFileName(dir.filePath(QStringLiteral("none.ttf")));
    // A file that cannot be opened is reported as StatusOpenFailed and leaves the family name
    // empty.
    EXPECT_EQ(info.ReadStatus(), TNaxTtfInfo::StatusOpenFailed);
    EXPECT_TRUE(info.FamilyName().isEmpty());
}

TEST(TtfInfo, NameTableCases)
{
    // Three US-English Microsoft records (family, style, full name) form the baseline that the
    // later cases copy and then damage one field at a time.
    const auto usual = [] {
        TrueTypeBuilder b;
        b.Add(1, QStringLiteral("Rodina"))
            .Add(2, QStringLiteral("Bold Italic"))
            .Add(4, QStringLiteral("Rodina Bold"));
        return b;
    };
    struct Case {
        const char* what;
        TrueTypeBuilder builder;
        int status;
        QString family;
    };
    std::vector<Case> cases;
    cases.push_back(
        { "US-English Microsoft records", usual(), TNaxTtfInfo::StatusRead, QStringLiteral("Rodina") });
    {
        TrueTypeBuilder b;
        // Mac-platform records and Czech-language Microsoft records alone are expected to give
        // StatusNoNameTable with no family, so only platform 3 with language 0x0409 counts.
        b.Add(1, QStringLiteral("Mac"), 1, 0).Add(4, QStringLiteral("Mac Full"), 1, 0);
        b.Add(1, QStringLiteral("Česká"), 3, 0x0405).Add(4, QStringLiteral("Česká plná"), 3, 0x0405);
        cases.push_back({ "no US-English Microsoft records", b, TNaxTtfInfo::StatusNoNameTable, QString() });
    }
    {
        TrueTypeBuilder b = usual();
        // With 24 dummy entries "name" is the 25th of 25 directory entries and is still found. One
        // more entry moves it out of reach.
        b.tablesBeforeName = 24;
        cases.push_back({ "name is the 25th table", b, TNaxTtfInfo::StatusRead, QStringLiteral("Rodina") });
        b.tablesBeforeName = 25;
        cases.push_back({ "name is the 26th table", b, TNaxTtfInfo::StatusNoNameTable, QString() });
    }
    {
        TrueTypeBuilder b = usual();
        b.countOverride = 0;
        cases.push_back({ "record count 0", b, TNaxTtfInfo::StatusNoNameTable, QString() });
    }
    {
        TrueTypeBuilder b = usual();
        b.storageOffsetOverride = 0;
        cases.push_back({ "storage offset 0", b, TNaxTtfInfo::StatusNoNameTable, QString() });
    }
    {
        TrueTypeBuilder b = usual();
        // Only the last record's offset is moved past the data. The whole read is then expected to
        // fail as StatusNotRead rather than skipping that record.
        b.stringOffsetOverride = 60000;
        cases.push_back({ "string beyond the end", b, TNaxTtfInfo::StatusNotRead, QString() });
    }
    {
        TrueTypeBuilder b = usual();
        // 500 records need 6000 bytes of headers, far more than the table holds.
        b.countOverride = 500;
        cases.push_back({ "more records than bytes", b, TNaxTtfInfo::StatusNotRead, QString() });
    }
    {
        TrueTypeBuilder b = usual();
        // A fourth record repeats name ID 1, and the later value is expected to win.
        b.Add(1, QStringLiteral("Později"));
        cases.push_back({ "a later record replaces an earlier one", b, TNaxTtfInfo::StatusRead,
            QStringLiteral("Později") });
    }
    {
        TrueTypeBuilder b;
        b.Add(1, QStringLiteral("Bez plného jména")).Add(2, QStringLiteral("Regular"));
        // Without a full-name record (ID 4) the status is StatusNoNameTable, yet the family string
        // that was read is still kept.
        cases.push_back(
            { "no full name", b, TNaxTtfInfo::StatusNoNameTable, QStringLiteral("Bez plného jména") });
    }
    for (const Case& c : cases) {
        const TNaxTtfInfo info = ReadBytes(c.builder.Build());
        EXPECT_EQ(info.ReadStatus(), c.status) << c.what;
        EXPECT_EQ(info.FamilyName(), c.family) << c.what;
        // A failed read must not leave partly decoded strings behind.
        if (c.status == TNaxTtfInfo::StatusNotRead) {
            EXPECT_TRUE(info.Style().isEmpty() && info.Name().isEmpty()) << c.what << ": strings are cleared";
        }
    }
}

TEST(TtfInfo, TruncatedHeadersNeverReadPastTheEnd)
{
    const QByteArray whole
        = TrueTypeBuilder().Add(1, QStringLiteral("X")).Add(4, QStringLiteral("X")).Build();
    // Every strict prefix of a valid font, from zero bytes up, must fail to read.
    for (qsizetype size = 0; size < whole.size(); ++size) {
        // A copy of exactly size bytes, so the sanitisers see any read past it.
        const std::unique_ptr<unsigned char[]> bytes(new unsigned char[size + 1]);
        memcpy(bytes.get(), whole.constData(), size);
        TNaxTtfInfo info;
        info.ReadFromMemory(bytes.get(), size);
        EXPECT_NE(info.ReadStatus(), TNaxTtfInfo::StatusRead) << size;
    }
    // A directory that claims 25 tables in 20 bytes.
    QByteArray header = whole.left(20);
    // Bytes 4 and 5 hold the big-endian table count, so this sets it to 25. Twenty bytes cover
    // only the 12-byte header and half of the first entry.
    header[4] = 0;
    header[5] = 25;
    // A directory too short for its count is expected to give StatusNoNameTable, not
    // StatusNotRead.
    EXPECT_EQ(ReadBytes(header).ReadStatus(), TNaxTtfInfo::StatusNoNameTable);
}

TEST(TtfInfo, IncludeFlagsChooseTheStrings)
{
    TrueTypeBuilder b;
    b.Add(0, QStringLiteral("(c) Nikdo")).Add(1, QStringLiteral("Rodina")).Add(4, QStringLiteral("Plné"));
    b.Add(5, QStringLiteral("Verze 1")).Add(6, QStringLiteral("PS")).Add(7, QStringLiteral("TM"));
    // A second family record after the trademark (ID 7). With default flags it replaces "Rodina",
    // as the defaults check below expects.
    b.Add(1, QStringLiteral("Po ochranné známce"));
    const QByteArray bytes = b.Build();

    TNaxTtfInfo defaults = ReadBytes(bytes);
    EXPECT_TRUE(defaults.Copyright().isEmpty());
    EXPECT_TRUE(defaults.Version().isEmpty());
    EXPECT_TRUE(defaults.PostScriptName().isEmpty());
    EXPECT_TRUE(defaults.TrademarkInfo().isEmpty());
    EXPECT_EQ(defaults.FamilyName(), QStringLiteral("Po ochranné známce"));

    TNaxTtfInfo all;
    all.includeCopyright = all.includeVersion = all.includePostScriptName = all.includeTrademarkInfo = true;
    all.ReadFromMemory(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    EXPECT_EQ(all.Copyright(), QStringLiteral("(c) Nikdo"));
    EXPECT_EQ(all.Version(), QStringLiteral("Verze 1"));
    EXPECT_EQ(all.PostScriptName(), QStringLiteral("PS"));
    EXPECT_EQ(all.TrademarkInfo(), QStringLiteral("TM"));
    EXPECT_EQ(all.FamilyName(), QStringLiteral("Rodina")) << "reading stops after the trademark";
}
