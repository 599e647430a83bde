/*
 * Tests TNaxClientDatasetList, a list of named Dataset tables that saves itself to a stream and
 * loads itself back. Save and Load put a QBuffer around the list's stream methods, and LoadError
 * turns a thrown Error into its message. FillToPacketSize builds a table whose packet has an exact
 * size, and OneTableStream builds the expected bytes of a one-table stream from the
 * StoreTestSupport byte helpers. The tests cover byte-exact output, round trips of large values
 * and many rows, containers read one after another from one stream, name rules, error messages for
 * bad or truncated input, and which tables stay after a failed load.
 */
#include "StoreTestSupport.h"

#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "platform/BusyCursor.h"
#include "store/DatasetHelpers.h"
#include "store/ObjectStreamError.h"
#include "store/TNaxClientDatasetList.h"

#include <QBuffer>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace dotarix;
using dotarix::test::Hex;
using dotarix::test::Le32;
using dotarix::test::Printable;
using dotarix::test::ReferenceCompress;
using dotarix::test::Short;

namespace {

// highCompression goes straight to SaveToStream and picks the zlib level the saved entries are
// compared against.
QByteArray Save(TNaxClientDatasetList& list, bool highCompression = true)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    list.SaveToStream(&buffer, highCompression);
    return bytes;
}

void Load(TNaxClientDatasetList& list, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    list.LoadFromStream(&buffer);
}

// Gives "(no error)" on success, so tests can compare messages with EXPECT_EQ and check for
// failure with EXPECT_NE. Only exceptions of type Error are caught.
QString LoadError(TNaxClientDatasetList& list, const QByteArray& bytes)
{
    try {
        Load(list, bytes);
    } catch (const Error& error) {
        return error.Message();
    }
    return QStringLiteral("(no error)");
}

// A table whose data packet is exactly `packetSize` bytes, found by growing one blob value.
void FillToPacketSize(Dataset& table, int packetSize)
{
    table.FieldDefs().Add(QStringLiteral("ID_PROJECT"), FieldType::Integer);
    table.FieldDefs().Add(QStringLiteral("LOGO"), FieldType::Blob);
    table.CreateDataSet();
    // The blob is grown one byte at a time, and each length is stopped at the first packet larger
    // than the target. If the pass with ID_PROJECT set never hits the size exactly, the second
    // pass retries with a null ID, which changes the packet size.
    for (const bool withId : { true, false }) {
        for (int length = 0; length <= packetSize; ++length) {
            table.EmptyDataSet();
            table.AppendRecord({ withId ? QVariant(1) : QVariant(), QByteArray(length, 'a') });
            const qsizetype size = table.SaveToPacket().size();
            // Returning leaves the table holding exactly the one row whose packet has the
            // requested size.
            if (size == packetSize)
                return;
            if (size > packetSize)
                break;
        }
    }
    // FAIL only returns from this helper; the caller keeps running on a table of the wrong size.
    FAIL() << "no packet of " << packetSize << " bytes";
}

// The shared start of every saved and hand-built stream in these tests.
const QByteArray kHead = QByteArray("TPF0") + Short("TNaxClientDatasetList");

// One entry: the table name, the given size value, then the zlib data with Le32 of its length in
// front, and the closing bytes of the stream.
QByteArray OneTableStream(const QByteArray& name, const QByteArray& sizeValue, const QByteArray& zlib)
{
    return kHead + Hex("00") + Short("Datasets") + Hex("01 06") + Short(name.constData()) + sizeValue
        + Hex("0A") + Le32(zlib.size()) + zlib + Hex("00 00 00");
}

} // namespace

// An empty list saves as the header followed by three bytes, 29 bytes in all.
TEST(TNaxClientDatasetList, EmptyListIs29Bytes)
{
    TNaxClientDatasetList list;
    const QByteArray bytes = Save(list);
    EXPECT_EQ(bytes.size(), 29);
    EXPECT_EQ(Printable(bytes), Printable(kHead + Hex("00 00 00")));
}

TEST(TNaxClientDatasetList, OneTableIsWrittenByteForByte)
{
    struct Case {
        int packetSize;
        bool highCompression;
        QByteArray sizeValue;
    };
    // The size value depends on the packet size (200 or 100) and not on the compression level. The
    // level changes only the zlib data, which the reference compressor makes at level 9 or 1.
    const Case cases[] = {
        { 200, true, Hex("03 C8 00") },
        { 200, false, Hex("03 C8 00") },
        { 100, true, Hex("02 64") },
    };
    for (const Case& c : cases) {
        TNaxClientDatasetList list;
        Dataset* project = list.Add(QStringLiteral("PROJECT"));
        FillToPacketSize(*project, c.packetSize);
        const QByteArray packet = project->SaveToPacket();
        const QByteArray zlib = ReferenceCompress(packet, c.highCompression ? 9 : 1);
        // The saved bytes must equal the hand-built stream exactly. Printable makes a mismatch
        // readable in the failure output.
        EXPECT_EQ(
            Printable(Save(list, c.highCompression)), Printable(OneTableStream("PROJECT", c.sizeValue, zlib)))
            << c.packetSize << " " << c.highCompression;
        // The list keeps the compression flag used by its last save.
        EXPECT_EQ(list.HighCompression(), c.highCompression);
    }
}

TEST(TNaxClientDatasetList, TablesRoundTripAndAreFoundIgnoringCase)
{
    TNaxClientDatasetList list;
    Dataset* project = list.Add(QStringLiteral("PROJECT"));
    project->FieldDefs().Add(QStringLiteral("ID_PROJECT"), FieldType::Integer);
    project->FieldDefs().Add(QStringLiteral("NAME_CZ"), FieldType::String, 100);
    project->CreateDataSet();
    project->AppendRecord({ 1, QString::fromUtf8("Čistírna odpadních vod") });
    Dataset* address = list.Add(QStringLiteral("ADDRESS"));
    address->FieldDefs().Add(QStringLiteral("ID_ADDRESS"), FieldType::Integer);
    address->CreateDataSet();

    TNaxClientDatasetList back;
    Load(back, Save(list, false));
    ASSERT_EQ(back.Count(), 2);
    // Tables come back in the order they were added.
    EXPECT_EQ(back.Names(0), QStringLiteral("PROJECT"));
    EXPECT_EQ(back.Names(1), QStringLiteral("ADDRESS"));
    // Find ignores letter case, and an unknown name gives nullptr rather than throwing.
    ASSERT_NE(back.Find(QStringLiteral("project")), nullptr);
    EXPECT_EQ(back.Find(QStringLiteral("project")), back.Items(0));
    EXPECT_EQ(back.Find(QStringLiteral("Address")), back.Items(1));
    EXPECT_EQ(back.Find(QStringLiteral("PERSONS")), nullptr);
    Dataset* loaded = back.Items(0);
    loaded->First();
    EXPECT_EQ(loaded->FieldByName(QStringLiteral("NAME_CZ"))->AsString(),
        QString::fromUtf8("Čistírna odpadních vod"));
    EXPECT_TRUE(back.Items(1)->IsEmpty());
}

TEST(TNaxClientDatasetList, LargeValuesAndManyRowsComeBackWhole)
{
    // Tables are inflated while they are read, through a window far smaller than these
    // values and rows: every value must come back whole wherever the window stood.
    TNaxClientDatasetList list;
    Dataset* appendix = list.Add(QStringLiteral("APPENDIX"));
    appendix->FieldDefs().Add(QStringLiteral("ID_APPENDIX"), FieldType::Integer);
    appendix->FieldDefs().Add(QStringLiteral("DATA"), FieldType::Blob);
    appendix->FieldDefs().Add(QStringLiteral("NOTE"), FieldType::Memo);
    appendix->CreateDataSet();
    // A blob of 3 MB plus 17 bytes and a note of 700001 characters, both far larger than the read
    // window. The blob bytes follow (i * 7919) >> 3, so they vary from byte to byte.
    QByteArray blob(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < blob.size(); ++i)
        blob[i] = char((i * 7919) >> 3);
    const QString note = QString(700001, QChar(u'ř'));
    appendix->AppendRecord({ 1, blob, note });
    appendix->AppendRecord({ 2, QByteArray("malý"), QStringLiteral("krátká") });
    Dataset* costs = list.Add(QStringLiteral("PROJECT_COSTS"));
    costs->FieldDefs().Add(QStringLiteral("ID_PROJECT_COSTS"), FieldType::Integer);
    costs->FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 100);
    costs->FieldDefs().Add(QStringLiteral("AMOUNT"), FieldType::Float);
    costs->FieldDefs().Add(QStringLiteral("START"), FieldType::DateTime);
    costs->CreateDataSet();
    // Every fifth row leaves START null, so null handling is checked row by row across all 30000
    // rows.
    for (int i = 1; i <= 30000; ++i) {
        costs->AppendRecord({ i, QStringLiteral("Položka rozpočtu %1").arg(i), i * 1.25,
            i % 5 == 0 ? QVariant()
                       : QVariant(QDateTime(QDate(2006, 1, 1).addDays(i % 365), QTime(8, 30))) });
    }

    TNaxClientDatasetList back;
    Load(back, Save(list, false));
    Dataset* appendixBack = back.Find(QStringLiteral("APPENDIX"));
    ASSERT_NE(appendixBack, nullptr);
    appendixBack->First();
    EXPECT_TRUE(appendixBack->FieldByName(QStringLiteral("DATA"))->AsBytes() == blob);
    EXPECT_TRUE(appendixBack->FieldByName(QStringLiteral("NOTE"))->AsString() == note);
    appendixBack->Next();
    EXPECT_EQ(appendixBack->FieldByName(QStringLiteral("NOTE"))->AsString(), QStringLiteral("krátká"));
    Dataset* costsBack = back.Find(QStringLiteral("PROJECT_COSTS"));
    ASSERT_NE(costsBack, nullptr);
    ASSERT_EQ(costsBack->RecordCount(), 30000);
    int row = 0;
    for (costsBack->First(); !costsBack->Eof(); costsBack->Next()) {
        ++row;
        ASSERT_EQ(costsBack->FieldByName(QStringLiteral("NAME"))->AsString(),
            QStringLiteral("Položka rozpočtu %1").arg(row));
        ASSERT_EQ(costsBack->FieldByName(QStringLiteral("AMOUNT"))->AsFloat(), row * 1.25);
        ASSERT_EQ(costsBack->FieldByName(QStringLiteral("START"))->IsNull(), row % 5 == 0) << row;
    }
}

TEST(TNaxClientDatasetList, LargeTablesComeBackUsableAndAFailureKeepsOnlyTheTablesBeforeIt)
{
    TNaxClientDatasetList list;
    Dataset* appendix = list.Add(QStringLiteral("APPENDIX"));
    appendix->FieldDefs().Add(QStringLiteral("DATA"), FieldType::Blob);
    appendix->CreateDataSet();
    // One 5 MB blob in the first table, followed by two tables of 20000 rows each.
    QByteArray blob(5 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < blob.size(); ++i)
        blob[i] = char((i * 7919) >> 5);
    appendix->AppendRecord({ blob });
    for (const char* name : { "PRJ_LIST", "PROJECT_COSTS" }) {
        Dataset* rows = list.Add(QLatin1String(name));
        rows->FieldDefs().Add(QStringLiteral("NAME"), FieldType::String, 60);
        rows->CreateDataSet();
        for (int i = 1; i <= 20000; ++i)
            rows->AppendRecord({ QStringLiteral("%1 řádek %2").arg(QLatin1String(name)).arg(i) });
    }
    const QByteArray bytes = Save(list, false);

    TNaxClientDatasetList whole;
    Load(whole, bytes);
    ASSERT_EQ(whole.Count(), 3);
    EXPECT_EQ(whole.Names(1), QStringLiteral("PRJ_LIST"));
    Dataset* costs = whole.Items(2);
    costs->Last();
    EXPECT_EQ(
        costs->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("PROJECT_COSTS řádek 20000"));
    // The rows are the table's own: an appended one gets a bookmark of its own.
    const auto last = costs->GetBookmark();
    costs->Append();
    costs->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("nový"));
    costs->Post();
    // The new row gets a new bookmark and the count rises to 20001, while the old bookmark still
    // finds row 20000.
    EXPECT_NE(costs->GetBookmark(), last);
    EXPECT_EQ(costs->RecordCount(), 20001);
    costs->GotoBookmark(last);
    EXPECT_EQ(
        costs->FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("PROJECT_COSTS řádek 20000"));

    // The middle table's deflate data damaged, or the stream cut inside the last entry.
    QByteArray damaged = bytes;
    // Flips 40 bytes starting 40 bytes past the PRJ_LIST name, inside that entry's compressed
    // data. Only APPENDIX, read before it, should survive.
    const qsizetype middle = bytes.indexOf(Short("PRJ_LIST"));
    for (qsizetype i = middle + 40; i < middle + 80; ++i)
        damaged[i] = char(damaged[i] ^ 0x5A);
    // The stream ends 60 bytes past the PROJECT_COSTS name, so the first two tables are complete
    // and the third fails.
    const QByteArray cut = bytes.left(bytes.indexOf(Short("PROJECT_COSTS")) + 60);
    struct Case {
        const char* what;
        QByteArray bytes;
        int tablesKept;
    };
    for (const Case& c :
        { Case { "damaged middle table", damaged, 1 }, Case { "cut in the last entry", cut, 2 } }) {
        TNaxClientDatasetList back;
        EXPECT_NE(LoadError(back, c.bytes), QStringLiteral("(no error)")) << c.what;
        ASSERT_EQ(back.Count(), c.tablesKept) << c.what;
        // In both cases the first table, read before the failure, still holds the whole 5 MB blob.
        back.Items(0)->First();
        EXPECT_TRUE(back.Items(0)->FieldByName(QStringLiteral("DATA"))->AsBytes() == blob) << c.what;
        if (c.tablesKept == 2) {
            EXPECT_EQ(back.Items(1)->RecordCount(), 20000) << c.what;
        }
    }
}

TEST(TNaxClientDatasetList, TwoContainersFollowEachOtherInOneFile)
{
    TNaxClientDatasetList tables;
    FillToPacketSize(*tables.Add(QStringLiteral("PROJECT")), 9000); // beyond the read-ahead buffer
    TNaxClientDatasetList codeLists;
    FillToPacketSize(*codeLists.Add(QStringLiteral("OPATRENI")), 150);

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    tables.SaveToStream(&file, false);
    // The file position after each save marks where each container ends.
    const qint64 firstEnd = file.pos();
    codeLists.SaveToStream(&file, false);
    const qint64 secondEnd = file.pos();
    file.seek(0);

    TNaxClientDatasetList tablesBack;
    TNaxClientDatasetList codeListsBack;
    tablesBack.LoadFromStream(&file);
    // Loading must stop exactly where the first container ends, even though its 9000-byte table
    // runs past the read-ahead buffer. Otherwise the second load would start at the wrong byte.
    EXPECT_EQ(file.pos(), firstEnd);
    codeListsBack.LoadFromStream(&file);
    EXPECT_EQ(file.pos(), secondEnd);
    ASSERT_EQ(tablesBack.Count(), 1);
    ASSERT_EQ(codeListsBack.Count(), 1);
    EXPECT_EQ(codeListsBack.Names(0), QStringLiteral("OPATRENI"));
    // The reloaded table's packet must match the saved table's byte for byte.
    EXPECT_EQ(tablesBack.Items(0)->SaveToPacket(), tables.Items(0)->SaveToPacket());
}

TEST(TNaxClientDatasetList, StreamWithoutDatasetsKeepsTheList)
{
    TNaxClientDatasetList list;
    list.Add(QStringLiteral("PROJECT"))->CreateDataSet();
    // A stream with no Datasets property: the name read after the header becomes the list's Name,
    // and the table already in the list stays.
    Load(list, kHead + Short("Lists") + Hex("00 00"));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Names(0), QStringLiteral("PROJECT"));
    EXPECT_EQ(list.Name(), QStringLiteral("Lists"));
}

TEST(TNaxClientDatasetList, NamesMustBeValidAndUnique)
{
    TNaxClientDatasetList list;
    list.Add(QStringLiteral("PROJECT"));
    struct Case {
        QString name;
        QString error;
    };
    // Uniqueness ignores case. The failing rows show that names starting with a digit, or
    // containing a hyphen, Č, or nothing at all, are refused, while "_PROJECT_2" below is
    // accepted.
    const Case cases[] = {
        { QStringLiteral("project"), QStringLiteral("A component named project already exists") },
        { QStringLiteral("1PROJECT"), QStringLiteral("'1PROJECT' is not a valid component name") },
        { QStringLiteral("PROJECT-COSTS"), QStringLiteral("'PROJECT-COSTS' is not a valid component name") },
        { QString::fromUtf8("OBČAN"), QString::fromUtf8("'OBČAN' is not a valid component name") },
        { QString(), QStringLiteral("'' is not a valid component name") },
    };
    for (const Case& c : cases) {
        try {
            list.Add(c.name);
            ADD_FAILURE() << c.name.toStdString();
        } catch (const Error& error) {
            EXPECT_EQ(error.Message(), c.error);
        }
    }
    // Each refused Add leaves the list unchanged.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_NE(list.Add(QStringLiteral("_PROJECT_2")), nullptr);
}

TEST(TNaxClientDatasetList, BadInputIsReportedAsSuch)
{
    Dataset table;
    FillToPacketSize(table, 120);
    const QByteArray packet = table.SaveToPacket();
    const QByteArray zlib = ReferenceCompress(packet, 1);
    QByteArray corrupt = zlib;
    // XOR leaves the first two bytes and the last four of the zlib data untouched, so the error
    // comes from the deflate data itself.
    for (qsizetype i = 2; i < corrupt.size() - 4; ++i)
        corrupt[i] = char(corrupt[i] ^ 0x5A);
    const QByteArray entryStart = kHead + Hex("00") + Short("Datasets") + Hex("01 06") + Short("PROJECT");
    // A second entry named "project", which clashes with PROJECT regardless of case.
    const QByteArray second = Hex("06") + Short("project") + Hex("02 78 0A") + Le32(zlib.size()) + zlib;

    struct Case {
        const char* what;
        QByteArray bytes;
        QString error;
    };
    const Case cases[] = {
        { "unknown property", kHead + Hex("00") + Short("Streams") + Hex("01 00 00 00"),
            QStringLiteral("Property Streams does not exist") },
        { "name as identifier", kHead + Hex("00") + Short("Datasets") + Hex("01 07") + Short("PROJECT"),
            QStringLiteral("Invalid property value") },
        { "size as extended", entryStart + Hex("05 00 00 00 00 00 00 00 80 FF 3F"),
            QStringLiteral("Invalid property value") },
        { "string where binary belongs", entryStart + Hex("02 78 06 01 61"),
            QStringLiteral("Invalid property value") },
        { "declared 4 GB", entryStart + Hex("02 78 0A FF FF FF FF") + QByteArray(20, 'z'),
            QStringLiteral("Stream read error") },
        { "declared size too large", OneTableStream("PROJECT", Hex("03 00 10"), zlib),
            QStringLiteral("Stream read error") },
        { "zlib header", OneTableStream("PROJECT", Hex("02 78"), Hex("12 34 56 78 9A")),
            QStringLiteral("incorrect header check") },
        { "duplicate name",
            entryStart + Hex("02 78 0A") + Le32(zlib.size()) + zlib + second + Hex("00 00 00"),
            QStringLiteral("A component named project already exists") },
        { "invalid name", OneTableStream("PROJECT.X", Hex("02 78"), zlib),
            QStringLiteral("'PROJECT.X' is not a valid component name") },
    };
    // The hand-built entries write the byte 78 where OneTableStream takes the size value, and this
    // check ties that byte to the real packet length.
    ASSERT_EQ(packet.size(), 0x78);
    for (const Case& c : cases) {
        TNaxClientDatasetList list;
        EXPECT_EQ(LoadError(list, c.bytes), c.error) << c.what;
    }

    // Damaged deflate data fails with zlib's own message and keeps no half-made table.
    TNaxClientDatasetList list;
    const QString message = LoadError(list, OneTableStream("PROJECT", Hex("02 78"), corrupt));
    EXPECT_NE(message, QStringLiteral("(no error)"));
    // The table that failed to inflate is not added to the list.
    EXPECT_EQ(list.Count(), 0);
}

TEST(TNaxClientDatasetList, EveryTruncationFailsAndKeepsTablesReadBefore)
{
    TNaxClientDatasetList list;
    FillToPacketSize(*list.Add(QStringLiteral("PROJECT")), 100);
    FillToPacketSize(*list.Add(QStringLiteral("VERSION")), 100);
    const QByteArray bytes = Save(list, false);
    // The byte just before VERSION's name, where the first entry ends.
    const qsizetype firstEntryEnd = bytes.indexOf(Short("VERSION")) - 1;
    // Every proper prefix of the stream must fail with one of the two stream messages. The list
    // starts out holding OLD.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        TNaxClientDatasetList back;
        back.Add(QStringLiteral("OLD"));
        const QString error = LoadError(back, bytes.left(length));
        EXPECT_TRUE(
            error == QLatin1String("Stream read error") || error == QLatin1String("Invalid stream format"))
            << length << ": " << error.toStdString();
        // Once the first entry is complete, and short of the last three bytes, PROJECT must be
        // first in the list, so OLD is no longer at the front.
        if (length >= firstEntryEnd && length < bytes.size() - 3) {
            ASSERT_GE(back.Count(), 1) << length;
            EXPECT_EQ(back.Names(0), QStringLiteral("PROJECT")) << length;
        }
    }
}

TEST(TNaxClientDatasetList, LoadFromFileReadsWhatSaveWrote)
{
    TNaxClientDatasetList list;
    FillToPacketSize(*list.Add(QStringLiteral("PROJECT")), 150);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    list.SaveToStream(&file, true);
    file.close();

    TNaxClientDatasetList back;
    back.LoadFromFile(file.fileName());
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Items(0)->SaveToPacket(), list.Items(0)->SaveToPacket());
    // A missing file throws Error and keeps the tables already loaded.
    EXPECT_THROW(back.LoadFromFile(file.fileName() + QStringLiteral(".missing")), Error);
    EXPECT_EQ(back.Count(), 1);
}

TEST(TNaxClientDatasetList, HourglassIsRestoredWhenLoadingFails)
{
    int shown = 0;
    int restored = 0;
    // The hooks count each time the busy cursor is shown and restored. A failed load and a failed
    // append must restore it as often as it was shown, and the empty hooks are installed before
    // the counts are checked.
    BusyCursor::InstallHooks([&shown] { ++shown; }, [&restored] { ++restored; });
    TNaxClientDatasetList list;
    // The stream ends right after the entry's marker bytes, before its name, so the load must
    // fail.
    EXPECT_NE(
        LoadError(list, kHead + Hex("00") + Short("Datasets") + Hex("01 06")), QStringLiteral("(no error)"));
    Dataset source;
    source.FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer);
    source.CreateDataSet();
    source.AppendRecord({ QVariant() });
    Dataset target;
    target.FieldDefs().Add(QStringLiteral("ID"), FieldType::Integer, 0, true);
    target.CreateDataSet();
    source.First();
    EXPECT_THROW(AppendRecords(source, target, -1), DatasetError); // the required key is missing
    EXPECT_EQ(target.State(), DatasetState::Browse);
    BusyCursor::InstallHooks({}, {});
    EXPECT_GE(shown, 2);
    EXPECT_EQ(restored, shown);
}

TEST(TNaxClientDatasetList, ContainersReadFromMemoryFollowEachOtherAndMoveOverWhole)
{
    TNaxClientDatasetList tables;
    FillToPacketSize(*tables.Add(QStringLiteral("PROJECT")), 9000); // beyond the read-ahead buffer
    TNaxClientDatasetList codeLists;
    FillToPacketSize(*codeLists.Add(QStringLiteral("OPATRENI")), 150);
    const QByteArray bytes = Save(tables, false) + Save(codeLists, false);

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TNaxClientDatasetList tablesBack;
    TNaxClientDatasetList codeListsBack;
    tablesBack.LoadFromStream(&buffer);
    codeListsBack.LoadFromStream(&buffer);
    // The two loads from memory use up every byte, with none left over.
    EXPECT_TRUE(buffer.atEnd());
    ASSERT_EQ(codeListsBack.Count(), 1);
    EXPECT_EQ(tablesBack.Items(0)->SaveToPacket(), tables.Items(0)->SaveToPacket());
    EXPECT_EQ(codeListsBack.Items(0)->SaveToPacket(), codeLists.Items(0)->SaveToPacket());

    // The tables in use give way to the ones read, which move over as they are.
    TNaxClientDatasetList inUse;
    inUse.Add(QStringLiteral("STARA"));
    const Dataset* read = tablesBack.Items(0);
    // TakeFrom drops STARA and moves the same loaded Dataset object across, leaving tablesBack
    // empty.
    inUse.TakeFrom(tablesBack);
    ASSERT_EQ(inUse.Count(), 1);
    EXPECT_EQ(inUse.Items(0), read);
    EXPECT_EQ(inUse.Find(QStringLiteral("stara")), nullptr);
    EXPECT_EQ(tablesBack.Count(), 0);
}
