/*
 * Exercises the binary object stream. Single values are written, compared with golden bytes and
 * read back, and whole ObjectNode trees go through ObjectStreamWriter::ToBytes and
 * ObjectStreamReader. Further tests cover the reader's messages for wrong tags, bad signatures,
 * declared lengths past the data, truncation and deep nesting. They also cover the writer's
 * refusal of trees that could not be read back, bit-exact 10-byte extended floats, and how the
 * reader handles devices: where it leaves them after each stream, feeds of three bytes at a time,
 * and in-place reads from memory.
 */
#include "StoreTestSupport.h"

#include "store/ExtendedFloat.h"
#include "store/ObjectNode.h"
#include "store/ObjectStreamError.h"
#include "store/ObjectStreamReader.h"
#include "store/ObjectStreamWriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace dotarix;
using dotarix::test::Hex;
using dotarix::test::Printable;
using dotarix::test::Short;

namespace {

// Flush is called before returning so that everything the writer holds has reached bytes through
// the buffer.
QByteArray WriteValue(const PropertyValue& value)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ObjectStreamWriter writer(&buffer);
    writer.WriteValue(value);
    writer.Flush();
    return bytes;
}

// Only ObjectStreamError is caught and turned into its message. A read that succeeds yields "(no
// error)", and any other exception leaves the test.
template <typename Read> QString ErrorOf(const QByteArray& bytes, Read read)
{
    try {
        ObjectStreamReader reader(bytes);
        read(reader);
    } catch (const ObjectStreamError& error) {
        return error.Message();
    }
    return QStringLiteral("(no error)");
}

// A form that uses each tree feature the writer encodes specially: an inherited child, a child
// with a set position, a grandchild, a string list, a collection with an indexed and an unindexed
// item, and a 20,000-byte binary that makes the stream longer than 8192 bytes.
ObjectNode SampleForm()
{
    ObjectNode root;
    root.ClassName = QStringLiteral("TMainForm");
    root.Name = QStringLiteral("MainForm");
    root.Append(QStringLiteral("Caption"), PropertyValue::String(QString::fromUtf8("Žádost o podporu")));
    root.Append(QStringLiteral("Font.Style"), PropertyValue::Set({ QStringLiteral("fsBold") }));
    root.Append(QStringLiteral("OnShow"), PropertyValue::Ident(QStringLiteral("DotarixFormShow")));
    ObjectNode& ok = root.AddChild(QStringLiteral("TButton"), QStringLiteral("bOK"));
    ok.SetInherited(true);
    ok.Append(QStringLiteral("Left"), PropertyValue::Integer(300));
    ObjectNode& page = root.AddChild(QStringLiteral("TPageControl"), QStringLiteral("pcGroups"));
    page.SetChildPosition(2);
    ObjectNode& edit = page.AddChild(QStringLiteral("TNaxEdit"), QStringLiteral("teNAME_CZ"));
    edit.Append(QStringLiteral("ExtendedProperties.Strings"),
        PropertyValue::List({ PropertyValue::String(QStringLiteral("DBField=PROJECT.NAME_CZ")),
            PropertyValue::String(QStringLiteral("Required=A")) }));
    ObjectNode& grid = root.AddChild(QStringLiteral("TNaxDBGrid"), QStringLiteral("tdbgData"));
    grid.Append(QStringLiteral("Columns"),
        PropertyValue::Collection(
            { CollectionItem {
                  0, { { QStringLiteral("FieldName"), PropertyValue::String(QStringLiteral("NAZEV")) } } },
                CollectionItem { std::nullopt, {} } }));
    grid.Append(QStringLiteral("Picture.Data"), PropertyValue::Binary(QByteArray(20000, 'x')));
    return root;
}

} // namespace

TEST(ObjectStream, ValuesAreWrittenAndReadAsGolden)
{
    const QString longText(256, QLatin1Char('a'));
    struct Case {
        const char* what;
        PropertyValue value;
        QByteArray bytes;
        std::optional<PropertyValue> readsAs = std::nullopt;
    };
    // Integers take the narrowest tag that holds them: -128..127 in one byte (02), -32768..32767
    // in two (03), 32 bits in four (04), else eight (13), all little-endian, so 200 is C8 00 and
    // -129 is 7F FF. Windows-1250 texts use 06 with a length byte, and 0C with a 4-byte length
    // past 255 characters, so 256 becomes 00 01 00 00. A character outside Windows-1250 forces
    // UTF-8 (14), which reads back as a Utf8String, hence readsAs.
    const Case cases[] = {
        { "null", PropertyValue(), Hex("00") },
        { "int 0", PropertyValue::Integer(0), Hex("02 00") },
        { "int -128", PropertyValue::Integer(-128), Hex("02 80") },
        { "int 127", PropertyValue::Integer(127), Hex("02 7F") },
        { "int 128", PropertyValue::Integer(128), Hex("03 80 00") },
        { "int 200", PropertyValue::Integer(200), Hex("03 C8 00") },
        { "int -129", PropertyValue::Integer(-129), Hex("03 7F FF") },
        { "int 32768", PropertyValue::Integer(32768), Hex("04 00 80 00 00") },
        { "int min32", PropertyValue::Integer(INT32_MIN), Hex("04 00 00 00 80") },
        { "int 2^31", PropertyValue::Integer(2147483648LL), Hex("13 00 00 00 80 00 00 00 00") },
        { "int -2^31-1", PropertyValue::Integer(-2147483649LL), Hex("13 FF FF FF 7F FF FF FF FF") },
        { "extended 1", PropertyValue::Extended(1.0L), Hex("05 00 00 00 00 00 00 00 80 FF 3F") },
        { "extended -2.5", PropertyValue::Extended(-2.5L), Hex("05 00 00 00 00 00 00 00 A0 00 C0") },
        { "extended 0", PropertyValue::Extended(0.0L), Hex("05 00 00 00 00 00 00 00 00 00 00") },
        { "string", PropertyValue::String(QStringLiteral("Ab")), Hex("06 02 41 62") },
        { "czech string", PropertyValue::String(QString::fromUtf8("Žluť")), Hex("06 04 8E 6C 75 9D") },
        { "long string", PropertyValue::String(longText), Hex("0C 00 01 00 00") + longText.toLatin1() },
        { "not in 1250", PropertyValue::String(QString::fromUtf8("日")), Hex("14 03 00 00 00 E6 97 A5"),
            PropertyValue::Utf8String(QString::fromUtf8("日")) },
        { "ident", PropertyValue::Ident(QStringLiteral("clBlack")), Hex("07") + Short("clBlack") },
        { "false", PropertyValue::Boolean(false), Hex("08") },
        { "true", PropertyValue::Boolean(true), Hex("09") },
        { "binary", PropertyValue::Binary(Hex("01 02")), Hex("0A 02 00 00 00 01 02") },
        { "set", PropertyValue::Set({ QStringLiteral("fsBold"), QStringLiteral("fsItalic") }),
            Hex("0B") + Short("fsBold") + Short("fsItalic") + Hex("00") },
        { "empty set", PropertyValue::Set({}), Hex("0B 00") },
        { "nil", PropertyValue::Nil(), Hex("0D") },
        { "list",
            PropertyValue::List({ PropertyValue::Integer(1), PropertyValue::String(QStringLiteral("a")) }),
            Hex("01 02 01 06 01 61 00") },
        { "collection",
            PropertyValue::Collection(
                { CollectionItem { 3, { { QStringLiteral("Width"), PropertyValue::Integer(64) } } },
                    CollectionItem { std::nullopt, {} } }),
            Hex("0E 02 03 01") + Short("Width") + Hex("02 40 00 01 00 00") },
        { "single", PropertyValue::Single(1.5f), Hex("0F 00 00 C0 3F") },
        { "currency", PropertyValue::Currency(12345), Hex("10 39 30 00 00 00 00 00 00") },
        { "date", PropertyValue::Date(38411.25), Hex("11 00 00 00 00 68 C1 E2 40") },
        { "wide string", PropertyValue::WideString(QString::fromUtf8("Ž")), Hex("12 01 00 00 00 7D 01") },
        { "utf8 string", PropertyValue::Utf8String(QString::fromUtf8("ř")), Hex("14 02 00 00 00 C5 99") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(WriteValue(c.value)), Printable(c.bytes)) << c.what;
        ObjectStreamReader reader(c.bytes);
        // readsAs is set only where the value read back differs in kind from the one written.
        EXPECT_EQ(reader.ReadValue(), c.readsAs.value_or(c.value)) << c.what;
        // The position check proves the reader consumed exactly the golden bytes, no more and no
        // fewer.
        EXPECT_EQ(reader.Position(), c.bytes.size()) << c.what;
    }
}

TEST(ObjectStream, TypedReadersAcceptOnlyTheirTags)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        std::function<void(ObjectStreamReader&)> read;
        QString error;
    };
    const QString invalid = QStringLiteral("Invalid property value");
    const auto readInteger = [](ObjectStreamReader& r) { r.ReadInteger(); };
    const auto readString = [](ObjectStreamReader& r) { r.ReadString(); };
    // ReadInteger takes only the 8- and 32-bit tags, and ReadString only the four string tags 06,
    // 0C, 12 and 14, so wider or other kinds fail as "Invalid property value". A collection item
    // must follow its index with 01 and a property list, so a string there is refused. A signature
    // other than TPF0, even one cut to three bytes, is a format error, while running out of bytes
    // is a read error.
    const Case cases[] = {
        { "int8 as integer", Hex("02 05"), readInteger, QStringLiteral("(no error)") },
        { "int32 as integer", Hex("04 05 00 00 00"), readInteger, QStringLiteral("(no error)") },
        { "int64 as integer", Hex("13 05 00 00 00 00 00 00 00"), readInteger, invalid },
        { "string as integer", Hex("06 01 61"), readInteger, invalid },
        { "extended as integer", Hex("05 00 00 00 00 00 00 00 80 FF 3F"), readInteger, invalid },
        { "short string", Hex("06 01 61"), readString, QStringLiteral("(no error)") },
        { "long string", Hex("0C 01 00 00 00 61"), readString, QStringLiteral("(no error)") },
        { "wide string", Hex("12 01 00 00 00 61 00"), readString, QStringLiteral("(no error)") },
        { "utf8 string", Hex("14 01 00 00 00 61"), readString, QStringLiteral("(no error)") },
        { "ident as string", Hex("07 01 61"), readString, invalid },
        { "binary as string", Hex("0A 01 00 00 00 61"), readString, invalid },
        { "unknown tag", Hex("15"), [](ObjectStreamReader& r) { r.ReadValue(); }, invalid },
        { "tag 255", Hex("FF"), [](ObjectStreamReader& r) { r.ReadValue(); }, invalid },
        { "collection item without list", Hex("0E 02 01 06 01 61"),
            [](ObjectStreamReader& r) { r.ReadValue(); }, invalid },
        { "bad signature", QByteArray("TPF1") + Hex("00 00 00 00"),
            [](ObjectStreamReader& r) { r.ReadObject(); }, QStringLiteral("Invalid stream format") },
        { "short signature", QByteArray("TPF"), [](ObjectStreamReader& r) { r.ReadObject(); },
            QStringLiteral("Invalid stream format") },
        { "empty", QByteArray(), readInteger, QStringLiteral("Stream read error") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.bytes, c.read), c.error) << c.what;
}

TEST(ObjectStream, DeclaredLengthsBeyondTheDataFailAtOnce)
{
    // Each prefix declares more than the 20 bytes that follow: FF FF FF FF for long, binary, wide
    // and UTF-8 values, 21 bytes for a long string, and 11 wide characters, or 22 bytes, for a
    // wide string.
    const QByteArray twenty(20, 'a');
    const char* prefixes[] = { "0C FF FF FF FF", "0A FF FF FF FF", "12 FF FF FF FF", "14 FF FF FF FF",
        "0C 15 00 00 00", "12 0B 00 00 00" };
    for (const char* prefix : prefixes) {
        const QByteArray bytes = Hex(prefix) + twenty;
        // From memory and from a device, where the reader cannot see everything at once.
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(
            ErrorOf(bytes, [](ObjectStreamReader& r) { r.ReadValue(); }), QStringLiteral("Stream read error"))
            << prefix;
        try {
            ObjectStreamReader reader(&device);
            reader.ReadValue();
            ADD_FAILURE() << prefix;
        } catch (const ObjectStreamError& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Stream read error")) << prefix;
        }
        // The one-second bound catches a reader that allocates or reads up to a declared 4 GiB
        // before noticing the data is short.
        EXPECT_LT(timer.elapsed(), 1000) << prefix;
    }
}

TEST(ObjectStream, EveryTruncationOfAStreamFails)
{
    const QByteArray bytes = ObjectStreamWriter::ToBytes(SampleForm());
    // Every prefix up to 400 bytes is tried, then every 997th, which keeps the run short on a
    // stream of over 20,000 bytes while still cutting through the large binary. Each prefix must
    // fail with one of the two messages and never succeed or crash.
    for (qsizetype length = 0; length < bytes.size(); length += (length < 400 ? 1 : 997)) {
        const QString error = ErrorOf(bytes.left(length), [](ObjectStreamReader& r) { r.ReadObject(); });
        EXPECT_TRUE(
            error == QLatin1String("Stream read error") || error == QLatin1String("Invalid stream format"))
            << length << ": " << error.toStdString();
    }
}

TEST(ObjectStream, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    // 200,000 bytes of 01 open that many nested lists, and the read must end in a format error
    // rather than a crash.
    const QByteArray lists(200000, '\x01');
    EXPECT_EQ(ErrorOf(lists, [](ObjectStreamReader& r) { r.ReadValue(); }),
        QStringLiteral("Invalid stream format"));
    // Each TPanel has an empty property list (00) followed by its children, so every next panel
    // nests one level deeper, and none of them is ever closed.
    QByteArray objects("TPF0");
    for (int i = 0; i < 100000; ++i)
        objects += Short("TPanel") + Short("p") + Hex("00");
    EXPECT_EQ(ErrorOf(objects, [](ObjectStreamReader& r) { r.ReadObject(); }),
        QStringLiteral("Invalid stream format"));
}

TEST(ObjectStream, ObjectTreeRoundTrips)
{
    const ObjectNode form = SampleForm();
    const QByteArray bytes = ObjectStreamWriter::ToBytes(form);
    // Inherited child: prefix F1; child position: prefix F2 and an integer.
    EXPECT_TRUE(bytes.contains(Hex("F1") + Short("TButton") + Short("bOK")));
    EXPECT_TRUE(bytes.contains(Hex("F2 02 02") + Short("TPageControl") + Short("pcGroups")));
    EXPECT_TRUE(bytes.startsWith(QByteArray("TPF0") + Short("TMainForm") + Short("MainForm")));
    // The three zeros close the last child's properties, its children and the root's children.
    EXPECT_TRUE(bytes.endsWith(Hex("00 00 00")));

    const ObjectNode back = ObjectStreamReader::ReadObject(bytes);
    EXPECT_EQ(back, form);
    // FindChild and Find match names regardless of case, as the upper-case and lower-case lookups
    // show.
    ASSERT_NE(back.FindChild(QStringLiteral("TENAME_CZ")), nullptr);
    EXPECT_EQ(back.FindChild(QStringLiteral("teNAME_CZ"))
                  ->Find(QStringLiteral("extendedproperties.strings"))
                  ->ToList()
                  .at(1)
                  .ToString(),
        QStringLiteral("Required=A"));
    // Children keep their order, so index 0 is bOK and index 1 is pcGroups.
    EXPECT_TRUE(back.Children.at(0).IsInherited());
    EXPECT_EQ(back.Children.at(1).ChildPosition, 2);
}

TEST(ObjectStream, NodeSetReplacesCaseInsensitively)
{
    ObjectNode node;
    node.Set(QStringLiteral("Caption"), PropertyValue::String(QStringLiteral("a")));
    // A second Set with a name that differs only in case replaces the value but keeps the first
    // spelling.
    node.Set(QStringLiteral("CAPTION"), PropertyValue::String(QStringLiteral("b")));
    ASSERT_EQ(node.Properties.size(), 1u);
    EXPECT_EQ(node.Properties[0].Name, QStringLiteral("Caption"));
    EXPECT_EQ(node.Find(QStringLiteral("caption"))->ToString(), QStringLiteral("b"));
    // Remove returns true when a property was removed, and Has then finds nothing.
    EXPECT_TRUE(node.Remove(QStringLiteral("caption")));
    EXPECT_FALSE(node.Has(QStringLiteral("Caption")));
}

TEST(ObjectStream, WriterRefusesWhatCouldNotBeReadBack)
{
    ObjectNode root;
    root.ClassName = QStringLiteral("TForm");
    root.AddChild(QString(), QStringLiteral("nameless")); // would read as the end of the children
    EXPECT_THROW(ObjectStreamWriter::ToBytes(root), ObjectStreamError);

    ObjectNode longName;
    // 256 characters do not fit the one-byte length of a short string.
    longName.ClassName = QString(256, QLatin1Char('T'));
    EXPECT_THROW(ObjectStreamWriter::ToBytes(longName), ObjectStreamError);

    ObjectNode emptyElement;
    emptyElement.ClassName = QStringLiteral("TForm");
    // An empty set element would look like the 00 that ends the set.
    emptyElement.Append(QStringLiteral("Anchors"), PropertyValue::Set({ QString() }));
    EXPECT_THROW(ObjectStreamWriter::ToBytes(emptyElement), ObjectStreamError);
}

TEST(ObjectStream, ExtendedFloatKeepsEveryBit)
{
    // Each 10-byte pattern must come back byte for byte, including values beyond a double's
    // precision or range.
    const char* patterns[] = {
        "01 00 00 00 00 00 00 80 FF 3F", // 1 + 2^-63, more than a double holds
        "00 00 00 00 00 00 00 80 FF 3F", // 1
        "01 00 00 00 00 00 00 00 00 00", // smallest denormal
        "FF FF FF FF FF FF FF FF FE 7F", // largest finite
        "00 00 00 00 00 00 00 80 FF 7F", // infinity
        "00 00 00 00 00 00 00 80 FF FF", // -infinity
        "00 00 00 00 00 00 00 00 00 80", // -0
        "00 00 00 00 00 00 00 C0 FF 7F", // quiet NaN
        "00 D0 CC CC CC CC CC CC FB 3F", // about 0.1
    };
    for (const char* pattern : patterns) {
        const QByteArray bytes = Hex(pattern);
        uchar out[10];
        ExtendedToBytes(ExtendedFromBytes(reinterpret_cast<const uchar*>(bytes.constData())), out);
        EXPECT_EQ(Printable(QByteArray(reinterpret_cast<const char*>(out), 10)), Printable(bytes));
    }
    EXPECT_EQ(static_cast<double>(ExtendedFromBytes(
                  reinterpret_cast<const uchar*>(Hex("00 00 00 00 00 00 00 A0 00 C0").constData()))),
        -2.5);
}

TEST(ObjectStream, DeviceIsLeftRightAfterEachStream)
{
    // The first stream is longer than the read-ahead buffer, so that the give-back matters.
    const QByteArray first = ObjectStreamWriter::ToBytes(SampleForm());
    ObjectNode small;
    small.ClassName = QStringLiteral("TSmall");
    const QByteArray second = ObjectStreamWriter::ToBytes(small);
    ASSERT_GT(first.size(), 8192);

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(first + second + "tail");
    file.seek(0);
    {
        // Each reader lives in its own scope, so the file position is checked after the reader is
        // destroyed.
        ObjectStreamReader reader(&file);
        EXPECT_EQ(reader.ReadObject(), SampleForm());
    }
    // The reader must leave the file right after the stream's last byte rather than where its
    // read-ahead stopped, or the second stream and "tail" would be misread.
    EXPECT_EQ(file.pos(), first.size());
    {
        ObjectStreamReader reader(&file);
        EXPECT_EQ(reader.ReadObject(), small);
    }
    EXPECT_EQ(file.pos(), first.size() + second.size());
    EXPECT_EQ(file.readAll(), QByteArray("tail"));
}

namespace {

// A pipe-like device that hands out at most three bytes per read and cannot seek, so that
// every buffer boundary of the reader is crossed.
class TrickleDevice : public QIODevice {
public:
    // Opens itself at construction so the reader can use it at once.
    explicit TrickleDevice(const QByteArray& data)
        : data_(data)
    {
        open(QIODevice::ReadOnly);
    }
    // A sequential device offers no seeking, so the reader cannot rewind it.
    bool isSequential() const override { return true; }

protected:
    // Hands out min(maxSize, 3, remaining) bytes and advances position_; it returns -1 once
    // nothing is left.
    qint64 readData(char* target, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>({ maxSize, 3, data_.size() - position_ });
        if (count <= 0)
            return -1;
        std::memcpy(target, data_.constData() + position_, static_cast<size_t>(count));
        position_ += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data_;
    qint64 position_ = 0;
};

} // namespace

TEST(ObjectStream, SequentialDeviceFedInTinyChunks)
{
    TrickleDevice device(ObjectStreamWriter::ToBytes(SampleForm()));
    ObjectStreamReader reader(&device);
    EXPECT_EQ(reader.ReadObject(), SampleForm());

    // The binary claims FF FF FF FF bytes but only 20 follow, and reading in three-byte pieces
    // must still end in an ObjectStreamError.
    TrickleDevice lying(Hex("0A FF FF FF FF") + QByteArray(20, 'a'));
    ObjectStreamReader lyingReader(&lying);
    EXPECT_THROW(lyingReader.ReadValue(), ObjectStreamError);
}

TEST(ObjectStreamReader, BytesInPlaceComeFromTheMemoryTheStreamIsReadFrom)
{
    // A byte, 20,000 bytes to take in place (beyond the read-ahead), then one more byte.
    QByteArray data(20002, 'x');
    data[0] = 'A';
    data[20001] = 'Z';

    {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        ObjectStreamReader reader(&buffer);
        EXPECT_EQ(reader.ReadByte(), 'A'); // fills the read-ahead
        // The view must point into the QBuffer's own array, one byte in, even though the
        // read-ahead already holds some of those bytes.
        const std::optional<QByteArrayView> view = reader.ReadBytesInPlace(20000);
        ASSERT_TRUE(view.has_value());
        EXPECT_EQ(view->data(), buffer.data().constData() + 1) << "no copy";
        EXPECT_EQ(view->size(), 20000);
        // Position counts the taken bytes: 1 + 20,000.
        EXPECT_EQ(reader.Position(), 20001);
        EXPECT_EQ(reader.ReadByte(), 'Z');
        // After 'Z' nothing is left, so even one byte in place throws.
        EXPECT_THROW(reader.ReadBytesInPlace(1), ObjectStreamError);
    }
    {
        ObjectStreamReader reader(data);
        EXPECT_EQ(reader.ReadByte(), 'A');
        const std::optional<QByteArrayView> view = reader.ReadBytesInPlace(20000);
        ASSERT_TRUE(view.has_value());
        // From a QByteArray, the view equals the slice after 'A'.
        EXPECT_EQ(*view, QByteArrayView(data).sliced(1, 20000));
        EXPECT_EQ(reader.ReadByte(), 'Z');
    }
    {
        // A file is no memory: nothing is taken, and the bytes are read as ever.
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(data);
        file.seek(0);
        ObjectStreamReader reader(&file);
        EXPECT_EQ(reader.ReadByte(), 'A');
        // For a file the call yields no view and leaves the position at 1, so ReadBytes can still
        // read the same 20,000 bytes.
        EXPECT_FALSE(reader.ReadBytesInPlace(20000).has_value());
        EXPECT_EQ(reader.Position(), 1);
        EXPECT_EQ(reader.ReadBytes(20000).size(), 20000);
        EXPECT_EQ(reader.ReadByte(), 'Z');
        // Unlike the case with no view, running past the end is an error even for a file.
        EXPECT_THROW(reader.ReadBytesInPlace(5), ObjectStreamError) << "more than there is";
    }
}
