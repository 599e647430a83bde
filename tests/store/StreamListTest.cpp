/*
 * Checks the bytes TNaxMemoryStreamList saves and loads: a TPF0 signature, the class name, an
 * object name, a Streams list of name, size and zlib-binary values, then end markers. The expected
 * bytes are built by hand and with zlib directly, so a round trip alone cannot hide a format
 * change. Further tests cover lookup, copying from a device, what a load keeps, and malformed
 * input matched by its error message.
 */
#include "StoreTestSupport.h"

#include "store/ObjectStreamError.h"
#include "store/TNaxStreamList.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace dotarix;
using dotarix::test::Hex;
using dotarix::test::Le32;
using dotarix::test::Printable;
using dotarix::test::ReferenceCompress;
using dotarix::test::Short;

namespace {

// The result holds exactly the bytes SaveToStream wrote into the fresh array.
QByteArray Save(TNaxStreamList& list)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    list.SaveToStream(&buffer);
    return bytes;
}

void Load(TNaxStreamList& list, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    list.LoadFromStream(&buffer);
}

// A load that succeeds gives "(no error)", so that case fails its comparison with a readable
// value.
QString LoadError(const QByteArray& bytes)
{
    TNaxMemoryStreamList list;
    try {
        Load(list, bytes);
    } catch (const Error& error) {
        return error.Message();
    }
    return QStringLiteral("(no error)");
}

// Every saved list starts this way: the four signature bytes, then the class name as a short
// string.
const QByteArray kHead = QByteArray("TPF0") + Short("TNaxMemoryStreamList");

} // namespace

// After the head come an empty object name, the end of the properties and the end of the children,
// one zero byte each; an empty list writes no Streams property.
TEST(TNaxMemoryStreamList, EmptyListIsSignatureClassAndThreeZeros)
{
    TNaxMemoryStreamList list;
    EXPECT_EQ(Printable(Save(list)), Printable(kHead + Hex("00 00 00")));
}

TEST(TNaxMemoryStreamList, EntryIsNameSizeAndLevel9ZlibBytes)
{
    TNaxMemoryStreamList list;
    const QByteArray content = QByteArray("object MainForm: TMainForm end ").repeated(20);
    list.AddFrom(QStringLiteral("MainForm"), content);
    const QByteArray zlib = ReferenceCompress(content, 9);
    // 01 opens the list; an entry is 06 and its name, 03 and a two-byte little-endian size (20
    // copies of a 31-byte text make 620 = 0x26c, stored 6c 02), then 0A, a four-byte length and
    // the zlib bytes; the three zeros end the list, the properties and the children.
    const QByteArray expected = kHead + Hex("00") + Short("Streams") + Hex("01") + Hex("06")
        + Short("MainForm") + Hex("03") + QByteArray::fromHex("6c02") + Hex("0A") + Le32(zlib.size()) + zlib
        + Hex("00 00 00");
    // Pins the size that the 6c 02 bytes above encode.
    ASSERT_EQ(content.size(), 0x26c);
    EXPECT_EQ(Printable(Save(list)), Printable(expected));
}

TEST(TNaxMemoryStreamList, EntriesRoundTripAndAreFoundIgnoringCase)
{
    QByteArray large(200000, '\0');
    QRandomGenerator random(7);
    for (char& c : large)
        c = char(random.bounded(256)); // incompressible, several 61440-byte chunks
    TNaxMemoryStreamList list;
    list.AddFrom(QStringLiteral("MainForm"), large);
    // An entry added by name only has empty content and must survive the round trip.
    list.Add(QStringLiteral("Empty"));
    QBuffer source;
    source.setData("0123456789");
    source.open(QIODevice::ReadOnly);
    source.seek(5); // copies start at the source's start whatever its position
    list.AddFrom(QStringLiteral("Part"), &source, 4);

    TNaxMemoryStreamList back;
    Load(back, Save(list));
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back.Names(0), QStringLiteral("MainForm"));
    EXPECT_EQ(back.Content(0), large);
    EXPECT_EQ(back.Content(1), QByteArray());
    EXPECT_EQ(back.Content(2), QByteArray("0123"));
    // Lookup ignores case and returns the very stream held at index 0; an unknown name gives null.
    EXPECT_EQ(back.Find(QStringLiteral("mainform")), back.Streams(0));
    EXPECT_EQ(back.Find(QStringLiteral("missing")), nullptr);
    // Loaded streams are left at their start, ready to be read.
    EXPECT_EQ(back.Streams(0)->pos(), 0);
}

TEST(TNaxMemoryStreamList, AddFromAShortSourceAddsNothing)
{
    TNaxMemoryStreamList list;
    QBuffer source;
    source.setData("abc");
    source.open(QIODevice::ReadOnly);
    // Asking 10 bytes of a 3-byte source throws and leaves no partial entry behind.
    EXPECT_THROW(list.AddFrom(QStringLiteral("x"), &source, 10), ObjectStreamError);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TNaxMemoryStreamList, StreamWithoutEntriesKeepsTheList)
{
    TNaxMemoryStreamList list;
    list.AddFrom(QStringLiteral("Kept"), QByteArray("x"));
    // Generic component properties are accepted and the object name is taken over.
    Load(list,
        kHead + Short("Defs") + Short("Tag") + Hex("02 05") + Short("Left") + Hex("03 00 01") + Hex("00 00"));
    // The entry added before the load survives because the stream has no Streams property.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Name(), QStringLiteral("Defs"));
}

TEST(TNaxMemoryStreamList, BadInputIsReportedAsSuch)
{
    const QByteArray zlib = ReferenceCompress("abc", 9);
    // The head, an empty object name and the Streams list up to an entry named A; each case
    // appends the rest.
    const QByteArray entries = kHead + Hex("00") + Short("Streams") + Hex("01") + Hex("06") + Short("A");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString error;
    };
    // Type 02 is a one-byte size, so 03 matches the three bytes of "abc" while 04 and 02 declare
    // more or fewer than the zlib data holds. In the child case the two zeros end an empty object
    // name and its properties, so TThing starts a child.
    const Case cases[] = {
        { "unknown property", kHead + Hex("00") + Short("Datasets") + Hex("01 00 00 00"),
            QStringLiteral("Property Datasets does not exist") },
        { "string where the list starts", kHead + Hex("00") + Short("Streams") + Hex("06 00"),
            QStringLiteral("Invalid property value") },
        { "size as string", entries + Hex("06 01 33"), QStringLiteral("Invalid property value") },
        { "list where binary belongs", entries + Hex("02 03 01"), QStringLiteral("Invalid property value") },
        { "declared 4 GB", entries + Hex("02 03 0A FF FF FF FF") + QByteArray(20, 'z'),
            QStringLiteral("Stream read error") },
        { "size larger than content", entries + Hex("02 04 0A") + Le32(zlib.size()) + zlib + Hex("00 00 00"),
            QStringLiteral("Stream read error") },
        { "size smaller than content", entries + Hex("02 02 0A") + Le32(zlib.size()) + zlib + Hex("00 00 00"),
            QStringLiteral("Stream read error") },
        { "corrupt zlib header", entries + Hex("02 03 0A 05 00 00 00 12 34 56 78 9A 00 00 00"),
            QStringLiteral("incorrect header check") },
        { "child object", kHead + Hex("00 00") + Short("TThing") + Short("x") + Hex("00 00 00"),
            QStringLiteral("Class TThing not found") },
        { "bad signature", QByteArray("TPF9") + Hex("00 00 00 00"), QStringLiteral("Invalid stream format") },
    };
    // Each case loads into a fresh empty list; its description is printed with any mismatch.
    for (const Case& c : cases)
        EXPECT_EQ(LoadError(c.bytes), c.error) << c.what;
}

TEST(TNaxMemoryStreamList, EntriesBeforeAFailureStay)
{
    TNaxMemoryStreamList list;
    list.AddFrom(QStringLiteral("First"), QByteArray("one"));
    list.AddFrom(QStringLiteral("Second"), QByteArray("two"));
    const QByteArray bytes = Save(list);
    TNaxMemoryStreamList back;
    back.AddFrom(QStringLiteral("Old"), QByteArray("old"));
    // Cut inside the second entry: the list was cleared, the first entry is read.
    EXPECT_THROW(Load(back, bytes.left(bytes.size() - 6)), ObjectStreamError);
    // Old is gone and First stays: the cut removes the three closing zeros and three bytes of
    // Second's zlib data, so reading Second fails after First was added.
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Names(0), QStringLiteral("First"));
}
