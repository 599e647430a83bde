/*
 * Tests the object text format: parsing text into ObjectNode trees, printing trees back, and
 * converting to and from the binary object stream through ObjectStreamWriter and
 * ObjectStreamReader. Fixed cases pin down which tag each literal gets, how Czech text is encoded,
 * how every tag prints, where parse errors are reported and how floats round-trip exactly. Seeded
 * random trees and random edits of a canonical form then check two things. Printing and parsing
 * must agree with the binary writer, and damaged input may only end in the library's own errors.
 */
#include "defc/ObjectText.h"
#include "store/ObjectStreamReader.h"
#include "store/ObjectStreamWriter.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

using namespace dotarix;

namespace {

QString ReadUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString DataFile(const char* name)
{
    return QStringLiteral(DOTARIX_TEST_DATA_DIR "/") + QLatin1String(name);
}

// The value of Prop in `object X: T Prop = <value> end`.
PropertyValue ParseValue(const QString& valueText)
{
    // The value is wrapped in a one-property object so the full object parser handles it, and a
    // parse error reaches the test as an exception.
    const ObjectNode node
        = ParseObjectText(QStringLiteral("object X: T\n  Prop = ") + valueText + QStringLiteral("\nend\n"));
    EXPECT_EQ(node.Properties.size(), 1u);
    // The guard makes a case that yields no property return Null instead of reading an empty
    // vector.
    return node.Properties.empty() ? PropertyValue() : node.Properties.front().Value;
}

// Bytes of a hand-made stream.
class Bytes {
public:
    // Appends the bytes as they are, with no length prefix.
    Bytes& Raw(const QByteArray& bytes)
    {
        data_ += bytes;
        return *this;
    }
    Bytes& Byte(int value)
    {
        data_ += char(value);
        return *this;
    }
    // Writes one length byte and then the text, as short strings appear in the stream. The length
    // is cast to char, so text longer than 255 bytes would get a wrong prefix.
    Bytes& Short(const QByteArray& text)
    {
        data_ += char(text.size());
        data_ += text;
        return *this;
    }
    // Writes the low sizeof(T) bytes of value, least significant first. A negative value
    // sign-extends when cast to quint64, so the low bytes are its two's-complement bytes:
    // Le<qint16>(-300) writes D4 FE.
    template <typename T> Bytes& Le(T value)
    {
        for (size_t i = 0; i < sizeof(T); ++i)
            data_ += char((static_cast<quint64>(value) >> (8 * i)) & 0xFF);
        return *this;
    }
    Bytes& Le32(quint32 value) { return Le<quint32>(value); }
    const QByteArray& Data() const { return data_; }

private:
    QByteArray data_;
};

} // namespace

TEST(ObjectText, CanonicalTextSurvivesTheBinaryStream)
{
    const QString text = ReadUtf8(DataFile("canonical.form"));
    ASSERT_FALSE(text.isEmpty());
    const ObjectNode parsed = ParseObjectText(text, QStringLiteral("canonical.form"));
    const QByteArray binary = ObjectStreamWriter::ToBytes(parsed);
    const ObjectNode readBack = ObjectStreamReader::ReadObject(binary);
    // The tree read back from bytes must equal the parsed tree, and printing it must reproduce the
    // source file verbatim, so canonical.form has to be written in exactly the printer's layout.
    EXPECT_EQ(readBack, parsed);
    EXPECT_EQ(PrintObjectText(readBack).toStdString(), text.toStdString());
    // And once more through bytes: the second binary equals the first.
    EXPECT_EQ(ObjectTextToBinary(PrintObjectText(readBack)), binary);
}

TEST(ObjectText, ValuesParseToTheirTags)
{
    const long double inf = std::numeric_limits<long double>::infinity();
    struct Case {
        const char* text;
        PropertyValue expected;
    };
    // Integers take the smallest signed tag that holds them: -128 fits Int8, 128 needs Int16 and
    // -32769 needs Int32. "$00FFff" is 65535, above Int16's 32767, so it gets Int32. Suffix S
    // marks Single, D marks Date, and C marks Currency scaled by 10000, so 0.0001C is 1. A plain
    // decimal is Extended. Text that Windows-1250 cannot hold, such as an arrow or the lone
    // surrogate from #55357, becomes Utf8String, and "null" gives the default PropertyValue.
    const Case cases[] = {
        { "0", PropertyValue::IntegerWithTag(0, ValueTag::Int8) },
        { "-128", PropertyValue::IntegerWithTag(-128, ValueTag::Int8) },
        { "128", PropertyValue::IntegerWithTag(128, ValueTag::Int16) },
        { "+5", PropertyValue::IntegerWithTag(5, ValueTag::Int8) },
        { "$00FFff", PropertyValue::IntegerWithTag(0xFFFF, ValueTag::Int32) },
        { "$7FFFFFFFFFFFFFFF", PropertyValue::IntegerWithTag(INT64_MAX, ValueTag::Int64) },
        { "-32769", PropertyValue::IntegerWithTag(-32769, ValueTag::Int32) },
        { "4294967296", PropertyValue::IntegerWithTag(4294967296LL, ValueTag::Int64) },
        { "1.5", PropertyValue::Extended(1.5L) },
        { "2E3", PropertyValue::Extended(2000.0L) },
        { "0.1", PropertyValue::Extended(0.1L) },
        { "+Inf", PropertyValue::Extended(inf) },
        { "-inf", PropertyValue::Extended(-inf) },
        { "0.1s", PropertyValue::Single(0.1f) },
        { "-InfS", PropertyValue::Single(-std::numeric_limits<float>::infinity()) },
        { "0.0001C", PropertyValue::Currency(1) },
        { "-922337203685477.5808C", PropertyValue::Currency(std::numeric_limits<qint64>::min()) },
        { "922337203685477.5807c", PropertyValue::Currency(std::numeric_limits<qint64>::max()) },
        { "36526D", PropertyValue::Date(36526.0) },
        { "45000.75d", PropertyValue::Date(45000.75) },
        { "'abc'", PropertyValue::String(QStringLiteral("abc")) },
        { "'a' + 'b'\n + #67", PropertyValue::String(QStringLiteral("abC")) },
        { "#268'eská'", PropertyValue::String(QStringLiteral("Česká")) },
        { "'→'", PropertyValue::Utf8String(QStringLiteral("→")) },
        { "#55357", PropertyValue::Utf8String(QString(QChar(0xD83D))) },
        { "clBtnFace", PropertyValue::Ident(QStringLiteral("clBtnFace")) },
        { "Form1.Label1", PropertyValue::Ident(QStringLiteral("Form1.Label1")) },
        { "TRUE", PropertyValue::Boolean(true) },
        { "false", PropertyValue::Boolean(false) },
        { "NIL", PropertyValue::Nil() },
        { "null", PropertyValue() },
        { "[ ]", PropertyValue::Set({}) },
        { "['a b', c]", PropertyValue::Set({ QStringLiteral("a b"), QStringLiteral("c") }) },
        { "{ 0a Ff\n 00 // comment\n }", PropertyValue::Binary(QByteArray("\x0A\xFF\x00", 3)) },
        { "( 1 'x' ( ) )",
            PropertyValue::List({ PropertyValue::Integer(1), PropertyValue::String(QStringLiteral("x")),
                PropertyValue::List({}) }) },
        { "< item [7] A = 1 end item end >",
            PropertyValue::Collection(
                { CollectionItem { 7, { { QStringLiteral("A"), PropertyValue::Integer(1) } } },
                    CollectionItem {} }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseValue(QString::fromUtf8(c.text)), c.expected);
    }
    // A 300-character text is expected to take the LString tag, because the Str tag in the
    // hand-made stream below carries only a one-byte length.
    EXPECT_EQ(ParseValue(QString(300, u'x').prepend(u'\'').append(u'\'')).Tag(), ValueTag::LString);
    // NaN is checked with isnan because NaN never compares equal to itself.
    EXPECT_TRUE(std::isnan(ParseValue(QStringLiteral("+NaN")).ToExtended()));
}

TEST(ObjectText, CzechTextAndEscapesSurviveTheStream)
{
    const QString text = QString::fromUtf8("object Form1: TForm\n"
                                           "  Caption = 'Žadatel'#13#10'řádek'\n"
                                           "  Hint = 'Ďábelské ódy: ''úsměv'' '#8364\n"
                                           "  Mixed = 'Ελλάδα '#269\n"
                                           "end\n");
    // #13#10 become CR and LF inside the string, and two quotes inside a quoted string stand for
    // one.
    const QByteArray binary = ObjectTextToBinary(text);
    // Windows-1250 bytes: Ž = 8E, ř = F8, á = E1, d = 64, € = 80.
    EXPECT_TRUE(binary.contains(QByteArray("\x06\x0E\x8E"
                                           "adatel\r\n\xF8\xE1"
                                           "dek")));
    EXPECT_TRUE(binary.contains(QByteArray("\x80", 1)));
    const ObjectNode node = ObjectStreamReader::ReadObject(binary);
    EXPECT_EQ(node.Find(QStringLiteral("Caption"))->ToString(), QString::fromUtf8("Žadatel\r\nřádek"));
    EXPECT_EQ(node.Find(QStringLiteral("Hint"))->ToString(), QString::fromUtf8("Ďábelské ódy: 'úsměv' €"));
    // Greek is outside Windows-1250: kept whole as UTF-8 rather than as question marks.
    EXPECT_EQ(node.Find(QStringLiteral("Mixed"))->Tag(), ValueTag::Utf8String);
    EXPECT_EQ(node.Find(QStringLiteral("Mixed"))->ToString(), QString::fromUtf8("Ελλάδα č"));
    // The printer splits Caption after its control characters. It puts the # codes at the end of
    // the first piece and joins the pieces with "+". Hint's #8364 is printed as the € character
    // inside the quotes.
    EXPECT_EQ(PrintObjectText(node).toStdString(),
        "object Form1: TForm\n"
        "  Caption =\n"
        "    'Žadatel'#13#10 +\n"
        "    'řádek'\n"
        "  Hint = 'Ďábelské ódy: ''úsměv'' €'\n"
        "  Mixed = 'Ελλάδα č'\n"
        "end\n");
}

TEST(ObjectText, HandMadeStreamWithEveryTagDecompiles)
{
    // Each property below is a short name, a one-byte tag and that tag's payload. The tags run
    // from 1 to 20, each used once, and tag 0 comes last.
    Bytes b;
    b.Raw("TPF0").Byte(0xF3).Byte(2).Byte(5); // inherited, child position 5
    b.Short("TForm").Short("Form1");
    b.Short("L").Byte(1).Byte(2).Byte(1).Byte(6).Short("x").Byte(0); // list (1 'x')
    b.Short("I8").Byte(2).Byte(0xFF); // -1
    b.Short("I16").Byte(3).Le<qint16>(-300);
    b.Short("I32").Byte(4).Le<qint32>(100000);
    // 1.5 as 80-bit extended: mantissa C000000000000000, exponent 3FFF.
    b.Short("Ext").Byte(5).Le<quint64>(0xC000000000000000ULL).Le<quint16>(0x3FFF);
    b.Short("Str").Byte(6).Short("\x8E\xE1\x64\x6F\x73\x74"); // Žádost in Windows-1250
    b.Short("Id").Byte(7).Short("clRed");
    b.Short("F").Byte(8);
    b.Short("T").Byte(9);
    b.Short("Bin").Byte(10).Le32(3).Raw(QByteArray("\x01\xAB\xFF", 3));
    b.Short("Set").Byte(11).Short("akLeft").Short("akTop").Byte(0);
    b.Short("LStr").Byte(12).Le32(3).Raw("abc");
    b.Short("Nil").Byte(13);
    b.Short("Coll").Byte(14).Byte(2).Byte(1).Byte(1).Short("W").Byte(2).Byte(9).Byte(0).Byte(1).Byte(0).Byte(
        0);
    b.Short("Sgl").Byte(15).Le<quint32>(0x3FC00000); // 1.5f
    b.Short("Cur").Byte(16).Le<qint64>(-123450); // -12.345
    b.Short("Dat").Byte(17).Le<quint64>(0x40E5F90800000000ULL); // 45000.25
    b.Short("WStr").Byte(18).Le32(2).Le<quint16>(0x010C).Le<quint16>(0x2192); // Č→
    b.Short("I64").Byte(19).Le<qint64>(-5000000000LL);
    b.Short("U8").Byte(20).Le32(4).Raw("\xC5\x99\x21\x21"); // ř!!
    b.Short("Nul").Byte(0);
    b.Byte(0); // end of properties
    b.Short("TButton").Short("b").Byte(0).Byte(0); // one child
    b.Byte(0); // end of children

    // Values are printed in stream order, and each tag chooses its spelling. Examples are the S, C
    // and D suffixes, nil for the Nil tag, Null for tag 0, and the child position [5] after the
    // class name of the inherited object.
    EXPECT_EQ(ObjectBinaryToText(b.Data()).toStdString(),
        "inherited Form1: TForm [5]\n"
        "  L = (\n"
        "    1\n"
        "    'x'\n"
        "  )\n"
        "  I8 = -1\n"
        "  I16 = -300\n"
        "  I32 = 100000\n"
        "  Ext = 1.5\n"
        "  Str = 'Žádost'\n"
        "  Id = clRed\n"
        "  F = False\n"
        "  T = True\n"
        "  Bin = {\n"
        "    01ABFF\n"
        "  }\n"
        "  Set = [akLeft, akTop]\n"
        "  LStr = 'abc'\n"
        "  Nil = nil\n"
        "  Coll = <\n"
        "    item [1]\n"
        "      W = 9\n"
        "    end\n"
        "    item\n"
        "    end\n"
        "  >\n"
        "  Sgl = 1.5S\n"
        "  Cur = -12.345C\n"
        "  Dat = 45000.25D\n"
        "  WStr = 'Č→'\n"
        "  I64 = -5000000000\n"
        "  U8 = 'ř!!'\n"
        "  Nul = Null\n"
        "  object b: TButton\n"
        "  end\n"
        "end\n");
}

TEST(ObjectText, FloatsPrintShortestAndReadBackExactly)
{
    // The extremes include negative zero, a value near the bottom of long double's range and long
    // double's largest finite value. Equality alone would not catch a lost sign on -0.0, which is
    // why signbit is checked as well.
    const long double extended[]
        = { 0.1L, 1.0L / 3.0L, -0.0L, 1e-4930L, 1.18973149535723176502e+4932L, 123456789.0L };
    for (long double value : extended) {
        const QString text = PrintPropertyValue(PropertyValue::Extended(value));
        SCOPED_TRACE(text.toStdString());
        const long double back = ParseValue(text).ToExtended();
        EXPECT_EQ(back, value);
        EXPECT_EQ(std::signbit(back), std::signbit(value));
    }
    // An integral value keeps its ".0" so that it reads back as Extended rather than as an integer
    // tag.
    EXPECT_EQ(PrintPropertyValue(PropertyValue::Extended(123456789.0L)), QStringLiteral("123456789.0"));
    const float singles[] = { 0.1f, 3.4028235e38f, 1e-45f };
    for (float value : singles)
        EXPECT_EQ(ParseValue(PrintPropertyValue(PropertyValue::Single(value))).ToSingle(), value);
    const qint64 currencies[]
        = { 0, 1, -1, 10000, -5, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max() };
    for (qint64 value : currencies)
        EXPECT_EQ(ParseValue(PrintPropertyValue(PropertyValue::Currency(value))).ToCurrencyScaled(), value);
    // Currency prints exactly, with four decimals and no rounding, so -5 scaled units print as
    // -0.0005.
    EXPECT_EQ(PrintPropertyValue(PropertyValue::Currency(-5)), QStringLiteral("-0.0005C"));
}

TEST(ObjectText, ToleratesLayoutCaseAndComments)
{
    // The input mixes CR LF line ends, upper-case keywords, comments before and after the object,
    // and keywords used as property names (Inline, End, Object) followed by '='. The inherited
    // child closes with END on its own header line.
    const ObjectNode node = ParseObjectText(QStringLiteral("// leading comment\r\n"
                                                           "OBJECT  f : TForm   // trailing\r\n"
                                                           "Inline = True\r\n"
                                                           "End = 'x'\r\n"
                                                           "Object = ( 'a' 'b' )\r\n"
                                                           "  INHERITED b: TButton END\r\n"
                                                           "END\r\n"
                                                           "// after the end\r\n"));
    EXPECT_EQ(node.Name, QStringLiteral("f"));
    // There must be exactly three properties, which shows that the keyword-like names were read as
    // properties and not as structure.
    ASSERT_EQ(node.Properties.size(), 3u);
    EXPECT_EQ(node.Properties[0].Name, QStringLiteral("Inline"));
    EXPECT_EQ(node.Properties[1].Name, QStringLiteral("End"));
    EXPECT_EQ(node.Properties[2].Name, QStringLiteral("Object"));
    ASSERT_EQ(node.Children.size(), 1u);
    EXPECT_TRUE(node.Children[0].IsInherited());
}

TEST(ObjectText, MalformedSourcesReportTheirPlace)
{
    struct Case {
        const char* text;
        int line;
        int column;
        const char* reason;
    };
    const Case cases[] = {
        { "", 1, 1, "očekáváno 'object'" },
        { "object A: T\n  X = 1\n", 3, 1, "chybí 'end'" },
        { "object A: T\n  X = 'abc\nend\n", 2, 7, "neukončený řetězec" },
        { "object A: T\n  X 1\nend\n", 2, 5, "očekáváno '='" },
        { "object A: T\n  X =\nend\n", 3, 1, "očekávána hodnota" },
        { "object A: T\n  X = 1\n", 3, 1, "chybí 'end' objektu A" },
        { "object A: T\n  X = 12abc\nend\n", 2, 7, "neplatné číslo" },
        { "object A: T\n  X = 99999999999999999999\nend\n", 2, 7, "mimo rozsah" },
        { "object A: T\n  X = $8000000000000000\nend\n", 2, 7, "šestnáctkové číslo" },
        { "object A: T\n  X = $12G\nend\n", 2, 7, "šestnáctkové číslo" },
        { "object A: T\n  X = 1.23456C\nend\n", 2, 7, "4 desetinná místa" },
        { "object A: T\n  X = 1e5000\nend\n", 2, 7, "mimo rozsah" },
        { "object A: T\n  X = #1114112\nend\n", 2, 7, "neplatný kód znaku" },
        { "object A: T\n  X = { 0A 1 }\nend\n", 2, 12, "lichý počet" },
        { "object A: T\n  X = { 0G }\nend\n", 2, 10, "šestnáctková číslice" },
        { "object A: T\n  X = { 0A\n", 3, 1, "chybí '}'" },
        { "object A: T\n  X = [a b]\nend\n", 2, 10, "očekáváno ','" },
        { "object A: T\n  X = ( 1 Null )\nend\n", 2, 11, "Null" },
        { "object A: T\n  X = < 1 >\nend\n", 2, 9, "'item'" },
        { "object A: T\n  X = 'a' + 1\nend\n", 2, 13, "za '+'" },
        { "object A: T\n  object B: T end\n  X = 1\nend\n", 3, 3, "za vnořenými objekty" },
        { "object A: T\n  X = 1 ;\nend\n", 2, 9, "neplatný znak ';'" },
        { "object A: T\nend\nobject B: T\nend\n", 3, 1, "za koncem objektu" },
        { "object A: T [x]\nend\n", 1, 14, "celé číslo" },
        { "object A: ''\nend\n", 1, 11, "prázdné jméno třídy" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ParseObjectText(QString::fromUtf8(c.text), QStringLiteral("okno.form"));
            ADD_FAILURE() << "no error";
        } catch (const ObjectTextError& error) {
            EXPECT_EQ(error.FileName(), QStringLiteral("okno.form"));
            EXPECT_EQ(error.Line(), c.line);
            EXPECT_EQ(error.Column(), c.column);
            EXPECT_TRUE(error.Reason().contains(QString::fromUtf8(c.reason)))
                << error.Message().toStdString();
            // Besides containing the reason, the full message must start with "file:line:column:
            // ".
            EXPECT_TRUE(
                error.Message().startsWith(QStringLiteral("okno.form:%1:%2: ").arg(c.line).arg(c.column)));
        }
    }
}

TEST(ObjectText, HostileNestingIsRefusedNotOverflowed)
{
    // The value nests 100000 lists. The parser is expected to reject this depth with its own error
    // rather than recurse until the stack runs out.
    const QString deep = QStringLiteral("object A: T\n X = ") + QString(100000, u'(') + QString(100000, u')')
        + QStringLiteral("\nend\n");
    EXPECT_THROW(ParseObjectText(deep), ObjectTextError);
}

TEST(ObjectText, FileReaderSkipsBomAndRefusesInvalidUtf8)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.form"));
    const QString bad = dir.filePath(QStringLiteral("bad.form"));
    {
        QFile file(good);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file starts with a UTF-8 byte order mark, which must be skipped so that "object" is
        // read as the first token.
        file.write("\xEF\xBB\xBFobject A: T\n  X = '\xC5\x98'\nend\n");
        QFile other(bad);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("object A: T\n  X = 'ok'\n  Y = '\x8E'\nend\n"); // Windows-1250, not UTF-8
    }
    EXPECT_EQ(ReadObjectTextFile(good).Find(QStringLiteral("X"))->ToString(), QString::fromUtf8("Ř"));
    try {
        ReadObjectTextFile(bad);
        ADD_FAILURE() << "no error";
    } catch (const ObjectTextError& error) {
        EXPECT_EQ(error.Line(), 3);
        EXPECT_EQ(error.FileName(), bad);
    }
}

namespace {

// Random trees of every value kind, with names and texts chosen to stress the printer:
// quotes, control characters, Czech letters, characters outside Windows-1250, lone
// surrogates, keywords as names, long texts and float bit patterns at the extremes.
class RandomTrees {
public:
    // The same seed gives the same sequence of trees, so any failure can be reproduced.
    explicit RandomTrees(quint32 seed)
        : random_(seed)
    {
    }

    // Builds a node with a random class name, an optional name, random flags, an optional child
    // position and zero to six properties. While depth is below 3 it also adds zero to three
    // children, so a tree has at most four levels.
    ObjectNode Object(int depth)
    {
        ObjectNode node;
        node.ClassName = Name();
        if (Chance(4))
            node.Name = Name();
        node.SetInherited(Chance(4));
        node.SetInline(Chance(6));
        if (Chance(5))
            node.SetChildPosition(Int(-1000, 1000));
        const int properties = Int(0, 6);
        for (int i = 0; i < properties; ++i)
            node.Append(Name(), Value(depth));
        if (depth < 3) {
            const int children = Int(0, 3);
            for (int i = 0; i < children; ++i)
                node.Children.push_back(Object(depth + 1));
        }
        return node;
    }

private:
    // Returns true with a probability of 1 in oneIn.
    bool Chance(int oneIn) { return random_.bounded(oneIn) == 0; }
    // Both ends are inclusive, so Int(0, 6) draws from the seven values 0 to 6.
    int Int(int low, int high) { return low + int(random_.bounded(quint32(high - low + 1))); }

    // One time in five the name comes from the special list, which holds keywords, a space, a
    // Czech letter and a dot. Otherwise it is a letter or underscore followed by up to eight
    // characters, which may include digits and dots.
    QString Name()
    {
        static const char* const special[]
            = { "end", "object", "item", "Inline", "True", "a b", "Název", "x.y" };
        if (Chance(5))
            return QString::fromUtf8(special[random_.bounded(8)]);
        // bounded(7) keeps the index off the literal's terminating zero.
        static const char letters[] = "abcXYZ_";
        QString name(1, QLatin1Char(letters[random_.bounded(7)]));
        const int length = Int(0, 8);
        for (int i = 0; i < length; ++i)
            name += QLatin1Char("abz_019.Q"[random_.bounded(9)]);
        return name;
    }

    QString Text()
    {
        static const char16_t pieces[] = { u'a', u' ', u'\'', u'#', u'\r', u'\n', u'\t', u'\0', u'Ž', u'ř',
            u'€', u'→', u'Ω', 0x00A0, 0x00AD, 0xD83D, 0xDE00, u'+', u'/' };
        QString text;
        // One text in six is 60 to 400 characters long, and the rest are 0 to 12.
        const int length = Chance(6) ? Int(60, 400) : Int(0, 12);
        for (int i = 0; i < length; ++i)
            text += QChar(pieces[random_.bounded(quint32(std::size(pieces)))]);
        return text;
    }

    // Fills the first sizeof(T) bytes of value from a random 64-bit word and draws again whenever
    // the result is NaN. Any other bit pattern can come out, infinities and subnormals included.
    template <typename T> T Bits()
    {
        T value;
        do {
            quint64 bits = random_.generate64();
            std::memcpy(&value, &bits, sizeof value < sizeof bits ? sizeof value : sizeof bits);
        } while (std::isnan(value));
        return value;
    }

    PropertyValue Value(int depth)
    {
        // Cases 11 and above build lists and collections, and they are left out from depth 4 on,
        // which bounds the recursion. Cases 12 and 13 both fall through to the collection default.
        switch (random_.bounded(depth < 4 ? 14 : 11)) {
        case 0:
            // An arithmetic shift by 0 to 63 bits spreads magnitudes from the full 64-bit range
            // down to 0 or -1, so every integer tag gets used.
            return PropertyValue::Integer(qint64(random_.generate64()) >> Int(0, 63));
        case 1: {
            // Half of the values are scaled by 1e-3000, far below double's range but still inside
            // long double's. One value in eight is replaced by 0.1, which has no exact binary
            // form.
            long double value = static_cast<long double>(Bits<double>()) * (Chance(2) ? 1.0L : 1e-3000L);
            return PropertyValue::Extended(Chance(8) ? 0.1L : value);
        }
        case 2:
            return PropertyValue::Single(Bits<float>());
        case 3:
            return PropertyValue::Currency(qint64(random_.generate64()));
        case 4:
            return PropertyValue::Date(Bits<double>());
        case 5:
            return PropertyValue::String(Text());
        case 6: {
            // Identifier values spelled like a keyword cannot be written; nothing uses them.
            QString ident = Name().replace(u' ', u'_');
            for (const char* keyword : { "end", "True", "item", "object", "Inline" }) {
                if (ident == QLatin1String(keyword))
                    ident += u'1';
            }
            return PropertyValue::Ident(ident);
        }
        case 7:
            return PropertyValue::Boolean(Chance(2));
        case 8:
            // Null here is the default PropertyValue.
            return Chance(2) ? PropertyValue::Nil() : PropertyValue();
        case 9: {
            QByteArray bytes;
            const int length = Int(0, 80);
            for (int i = 0; i < length; ++i)
                bytes += char(random_.bounded(256));
            return PropertyValue::Binary(bytes);
        }
        case 10: {
            QStringList elements;
            const int count = Int(0, 4);
            for (int i = 0; i < count; ++i)
                elements.append(Name());
            return PropertyValue::Set(elements);
        }
        case 11: {
            std::vector<PropertyValue> items;
            const int count = Int(0, 4);
            for (int i = 0; i < count; ++i) {
                PropertyValue item = Value(depth + 1);
                // Null items are dropped because a list containing Null is a parse error, as the
                // "( 1 Null )" case above shows, so it could not be printed and read back.
                if (!item.IsNull())
                    items.push_back(item);
            }
            return PropertyValue::List(items);
        }
        default: {
            std::vector<CollectionItem> items;
            const int count = Int(0, 3);
            for (int i = 0; i < count; ++i) {
                CollectionItem item;
                // Half of the items get an explicit index, and that index may be negative.
                if (Chance(2))
                    item.Index = Int(-5, 500);
                const int properties = Int(0, 3);
                for (int p = 0; p < properties; ++p)
                    item.Properties.push_back(Property { Name(), Value(depth + 1) });
                items.push_back(item);
            }
            return PropertyValue::Collection(items);
        }
        }
    }

    QRandomGenerator random_;
};

} // namespace

TEST(ObjectText, RandomTreesPrintAndParseBackToTheSameStream)
{
    // The fixed seed makes the 300 trees the same on every run.
    RandomTrees trees(20061231);
    for (int i = 0; i < 300; ++i) {
        const ObjectNode tree = trees.Object(0);
        const QByteArray binary = ObjectStreamWriter::ToBytes(tree);
        const QString text = PrintObjectText(tree);
        SCOPED_TRACE(text.toStdString());
        ObjectNode parsed;
        ASSERT_NO_THROW(parsed = ParseObjectText(text));
        // Parsing the printed text must give the same binary stream as the original tree, and
        // printing the parsed tree must give the same text again.
        EXPECT_EQ(ObjectStreamWriter::ToBytes(parsed), binary);
        EXPECT_EQ(PrintObjectText(parsed), text);
    }
}

// Damaged sources and damaged streams end in the reader's or parser's error, never in
// anything else; whatever parses prints and parses again.
TEST(ObjectText, MutatedSourcesAndStreamsFailCleanly)
{
    const QString text = ReadUtf8(DataFile("canonical.form"));
    const QByteArray binary = ObjectTextToBinary(text);
    QRandomGenerator random(1899);
    // The edits use characters that mean something to the syntax, so they hit literals, brackets
    // and suffixes rather than only names.
    const QString alphabet = QStringLiteral("'#{}[]()<>=:+-.$ \n0123456789aeEsScCdDž/");
    for (int i = 0; i < 3000; ++i) {
        QString source = text;
        // Each source gets one to four edits, and each edit deletes 1 to 8 characters, inserts a
        // character or overwrites one.
        const int edits = 1 + int(random.bounded(4));
        for (int e = 0; e < edits; ++e) {
            const qsizetype at = qsizetype(random.bounded(quint32(source.size())));
            switch (random.bounded(3)) {
            case 0:
                source.remove(at, 1 + random.bounded(8));
                break;
            case 1:
                source.insert(at, alphabet[random.bounded(quint32(alphabet.size()))]);
                break;
            default:
                source[at] = alphabet[random.bounded(quint32(alphabet.size()))];
                break;
            }
        }
        // A source that fails to parse is acceptable. Only ObjectTextError is caught, so any other
        // exception fails the test.
        std::optional<ObjectNode> node;
        try {
            node = ParseObjectText(source);
        } catch (const ObjectTextError&) {
        }
        if (node) {
            const QString printed = PrintObjectText(*node);
            // Whatever parses must print to text that parses back to an equal tree.
            EXPECT_NO_THROW(EXPECT_EQ(ParseObjectText(printed), *node)) << printed.toStdString();
        }

        QByteArray bytes = binary;
        // The binary copy gets the same number of random byte overwrites. Only Error is caught, so
        // decoding damaged bytes must either succeed or fail with that error.
        for (int e = 0; e < edits; ++e)
            bytes[random.bounded(quint32(bytes.size()))] = char(random.bounded(256));
        try {
            ObjectBinaryToText(bytes);
        } catch (const Error&) {
        }
    }
}
