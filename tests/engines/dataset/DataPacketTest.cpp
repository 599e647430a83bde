/*
 * Tests the binary data packet a Dataset saves and loads. A round trip must keep field
 * definitions, every value type, Nulls, hidden rows, insertion order and index definitions, and
 * saving again must give back the same bytes. A golden packet pins the byte layout, and truncated
 * or damaged packets must each be refused with a DatasetError whose message starts with a fixed
 * prefix, leaving the target as it was. Loaded rows must then behave like rows appended one by one
 * under editing, deleting, inserting and bookmarks, and a reload must replace all of them.
 */
#include "DatasetFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtEndian>

namespace dotarix {
namespace {

using testing::Column;

// One column of each field type, holding three rows: one with the smallest integers and
// full-precision values, one where every field except S is Null, and one with the largest
// integers, negative zero and far dates.
std::unique_ptr<Dataset> MakeEveryType()
{
    auto ds = std::make_unique<Dataset>();
    auto& defs = ds->FieldDefs();
    defs.Add("S", FieldType::String, 40, true);
    defs.Add("M", FieldType::Memo);
    defs.Add("I", FieldType::Integer);
    defs.Add("L", FieldType::LargeInt);
    defs.Add("F", FieldType::Float);
    // BCD precision is set on the definition so the round trip can show that it survives.
    FieldDef bcd { "C", FieldType::BCD };
    bcd.precision = 18;
    defs.Add(bcd);
    defs.Add("B", FieldType::Boolean);
    defs.Add("D", FieldType::Date);
    defs.Add("T", FieldType::Time);
    defs.Add("DT", FieldType::DateTime);
    defs.Add("BL", FieldType::Blob);
    ds->CreateDataSet();
    // -2147483647 - 1 and -9223372036854775807LL - 1 spell the smallest int and qint64 without
    // overflowing a literal.
    ds->AppendRecord({ "Žluťoučký kůň", QString("řádek 1\r\nřádek 2 – ěščřžýáíé"), -2147483647 - 1,
        qint64(-9223372036854775807LL - 1), 3.141592653589793, 123456.7891, true, QDate(1899, 12, 29),
        QTime(23, 59, 59, 999), QDateTime(QDate(2005, 12, 31), QTime(13, 45, 10, 5)),
        QByteArray("\x00\xff\x10", 3) });
    const QVariant null;
    // S is "" rather than Null here; the round-trip test checks that it stays an empty text.
    ds->AppendRecord({ "", null, null, null, null, null, null, null, null, null, null });
    ds->AppendRecord({ "x", QString(), 2147483647, qint64(9223372036854775807LL), -0.0, -0.0001, false,
        QDate(9999, 12, 31), QTime(0, 0), QDateTime(QDate(1, 1, 1), QTime(0, 0)), QByteArray() });
    return ds;
}

QList<QVariantList> Rows(Dataset& ds)
{
    QList<QVariantList> rows;
    for (int r = 0; r < ds.RecordCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < ds.FieldCount(); ++f)
            row << ds.RecordValue(r, f);
        rows << row;
    }
    return rows;
}

TEST(DataPacket, RoundTripKeepsEveryTypeAndNull)
{
    auto source = MakeEveryType();
    const QByteArray packet = source->SaveToPacket();
    Dataset copy;
    copy.LoadFromPacket(packet);
    EXPECT_TRUE(copy.Active());
    EXPECT_EQ(copy.FieldDefs(), source->FieldDefs());
    EXPECT_EQ(Rows(copy), Rows(*source));
    EXPECT_TRUE(copy.FieldByName("S")->Required());
    EXPECT_EQ(copy.FieldByName("C")->Precision(), 18);
    // Saving the loaded copy must give the very same bytes, so one dataset has exactly one
    // encoding.
    EXPECT_EQ(copy.SaveToPacket(), packet);
    // Empty texts stay empty texts, not Null.
    copy.SetRecNo(2);
    EXPECT_FALSE(copy.FieldByName("S")->IsNull());
    EXPECT_TRUE(copy.FieldByName("M")->IsNull());
}

TEST(DataPacket, HiddenRowsInsertionOrderAndIndexesAreKept)
{
    auto source = testing::MakeAddresses();
    // DEFAULT_ORDER sorts by ID_SUBJECT and then NAME, and the check below shows NAME falling.
    // Subject 1 comes out as 4 pražská, 2 Praha, 5 Ostrava, 1 Akce 1, after row 6, whose keys are
    // Null.
    source->AddIndex("DEFAULT_ORDER", "ID_SUBJECT;NAME", "NAME");
    source->AddIndex("SORT", "NAME");
    // An active index, a filter and an insert at the first visible row make the source's view
    // differ from its storage order.
    source->SetIndexName("SORT");
    source->SetFilter("TYPE = 'S'");
    source->SetFiltered(true);
    // Record 1 of the filtered SORT view is row 1, Akce 1, and the result below shows row 6 stored
    // ahead of it.
    source->SetRecNo(1);
    source->Insert();
    source->FieldByName("ID_ADDRESS")->SetValue(6);
    source->FieldByName("TYPE")->SetValue("J");
    source->Post();

    Dataset copy;
    copy.LoadFromPacket(source->SaveToPacket());
    EXPECT_EQ(copy.IndexDefs(), source->IndexDefs());
    // The selected index and the filter are not carried over: the copy has no index selected and
    // shows all six rows, including those TYPE = 'S' hid, in storage order with 6 first.
    EXPECT_EQ(copy.IndexName(), "");
    EXPECT_EQ(Column(copy, "ID_ADDRESS").join(','), "6,1,2,3,4,5");
    copy.SetIndexName("DEFAULT_ORDER");
    EXPECT_EQ(Column(copy, "ID_ADDRESS").join(','), "6,4,2,5,1,3");
}

TEST(DataPacket, CalculatedAndLookupDefinitionsOfTheTargetSurvive)
{
    auto source = testing::MakeAddresses();
    Dataset target;
    // The target declares a calculated field before loading. Loading adds the packet's fields
    // without dropping it, and OnCalcFields fills it from the loaded data: row 1 gives 1 + 100 =
    // 101.
    target.FieldDefs().Add(FieldDef { "CALC", FieldType::Integer, 0, false, 0, FieldKind::Calculated });
    target.SetOnCalcFields(
        [](Dataset& d) { d.FieldByName("CALC")->SetValue(d.FieldByName("ID_ADDRESS")->AsInteger() + 100); });
    target.LoadFromPacket(source->SaveToPacket());
    EXPECT_EQ(target.FieldByName("CALC")->AsInteger(), 101);
    EXPECT_EQ(target.FieldCount(), source->FieldCount() + 1);
    // Calculated fields are never written.
    Dataset again;
    again.LoadFromPacket(target.SaveToPacket());
    EXPECT_EQ(again.FindField("CALC"), nullptr);
}

TEST(DataPacket, GoldenBytesOfASmallPacket)
{
    Dataset ds;
    ds.FieldDefs().Add("ID", FieldType::Integer);
    ds.FieldDefs().Add("N", FieldType::String, 3);
    ds.CreateDataSet();
    ds.AppendRecord({ 5, QVariant() });
    const QByteArray expected = QByteArray::fromHex("44584450"
                                                    "0100"
                                                    "0000" // magic, version 1, flags
                                                    "02000000" // 2 fields
                                                    "03"
                                                    "00"
                                                    "00000000"
                                                    "00000000"
                                                    "02000000"
                                                    "49004400" // Integer ID
                                                    "01"
                                                    "00"
                                                    "03000000"
                                                    "00000000"
                                                    "01000000"
                                                    "4e00" // String(3) N
                                                    "00000000" // no indexes
                                                    "01000000" // 1 record
                                                    "02"
                                                    "05000000"); // N is Null; ID = 5
    // Comparing hex strings makes a failure print readable bytes.
    EXPECT_EQ(ds.SaveToPacket().toHex(), expected.toHex());
}

// Shared source for the damage tests. Its layout fixes the offsets named below, and its last byte
// belongs to the second row, whose NAME is Null.
QByteArray SmallPacket()
{
    Dataset ds;
    ds.FieldDefs().Add("ID", FieldType::Integer);
    ds.FieldDefs().Add("NAME", FieldType::String, 10);
    ds.FieldDefs().Add("OK", FieldType::Boolean);
    ds.CreateDataSet();
    ds.AddIndex("DEFAULT_ORDER", "ID");
    ds.AppendRecord({ 1, "Čj", true });
    ds.AppendRecord({ 2, QVariant(), false });
    return ds.SaveToPacket();
}

TEST(DataPacket, EveryTruncationIsRefusedAndLeavesTheDatasetAlone)
{
    const QByteArray packet = SmallPacket();
    auto target = testing::MakeAddresses();
    // Every prefix, from zero bytes up to one byte short of the whole packet, must be refused.
    for (qsizetype length = 0; length < packet.size(); ++length) {
        try {
            target->LoadFromPacket(QByteArrayView(packet.constData(), length));
            ADD_FAILURE() << "accepted a packet cut to " << length << " bytes";
        } catch (const DatasetError& e) {
            EXPECT_TRUE(e.Message().startsWith("Poškozený datový paket: ")) << e.Message().toStdString();
        }
        // After each refusal the target still holds its five address rows and stays active, so a
        // failed load changes nothing.
        ASSERT_TRUE(target->Active());
        ASSERT_EQ(target->RecordCount(), 5);
    }
    // The whole packet then loads and replaces those rows with its own two.
    target->LoadFromPacket(packet);
    EXPECT_EQ(target->RecordCount(), 2);
}

// Offsets in SmallPacket(): 8 field count, 12 first field type, 13 its flags,
// 14 its size, 22 its name length; the last byte is the last record's OK value.
struct DamageCase {
    // Label for the failure output.
    const char* name;
    // Edits a good packet in place.
    std::function<void(QByteArray&)> damage;
    // Text expected after the fixed message prefix.
    const char* reason;
};

void PutU32(QByteArray& bytes, qsizetype at, quint32 value)
{
    // Packet integers are little-endian; in the golden bytes, 2 fields reads 02000000.
    qToLittleEndian(value, bytes.data() + at);
}

// Header 12, fields ID/NAME/OK 18 + 22 + 18, index count 4, index DEFAULT_ORDER on ID 46.
constexpr qsizetype kRecordCountOffset = 120;

// Runs each DamageCase against a fresh SmallPacket() and a fresh Dataset.
class DamagedPackets : public ::testing::TestWithParam<DamageCase> { };

TEST_P(DamagedPackets, AreRefusedWithAReason)
{
    QByteArray packet = SmallPacket();
    GetParam().damage(packet);
    Dataset ds;
    try {
        ds.LoadFromPacket(packet);
        FAIL() << GetParam().name;
    } catch (const DatasetError& e) {
        EXPECT_EQ(
            e.Message(), QString::fromUtf8("Poškozený datový paket: ") + QString::fromUtf8(GetParam().reason))
            << GetParam().name;
    }
    // A refused packet leaves the fresh dataset inactive.
    EXPECT_FALSE(ds.Active());
}

// Offsets follow the layout comments: 4 version, 6 flags, 8 field count, 12, 13, 14 and 22 the
// first field's type, flags, size and name length, and 120 the record count. A huge name length
// runs past the end, so it is reported as an unexpected end. A record count of 1 leaves the second
// row as trailing data. 0x08 goes in the byte right after the record count and marks a field
// beyond the three that exist.
INSTANTIATE_TEST_SUITE_P(Table, DamagedPackets,
    ::testing::Values(
        DamageCase { "wrong magic", [](QByteArray& p) { p[0] = 'X'; }, "chybí značka datového paketu" },
        DamageCase {
            "newer version", [](QByteArray& p) { p[4] = 2; }, "verze 2 je novější než podporovaná verze 1" },
        DamageCase { "version 0", [](QByteArray& p) { p[4] = 0; }, "neplatná verze 0" },
        DamageCase { "unknown flags", [](QByteArray& p) { p[6] = 1; }, "neznámé příznaky" },
        DamageCase { "huge field count", [](QByteArray& p) { PutU32(p, 8, 0xFFFFFFFFu); },
            "počet polí neodpovídá délce dat" },
        DamageCase { "unknown type", [](QByteArray& p) { p[12] = 12; }, "neznámý typ pole 12" },
        DamageCase { "type zero", [](QByteArray& p) { p[12] = 0; }, "neznámý typ pole 0" },
        DamageCase { "field flags", [](QByteArray& p) { p[13] = 4; }, "neznámé příznaky pole" },
        DamageCase {
            "negative size", [](QByteArray& p) { PutU32(p, 14, 0xFFFFFFFFu); }, "záporná velikost pole" },
        DamageCase {
            "huge name", [](QByteArray& p) { PutU32(p, 22, 0x7FFFFFFFu); }, "neočekávaný konec dat" },
        DamageCase { "huge record count", [](QByteArray& p) { PutU32(p, kRecordCountOffset, 0x10000000u); },
            "počet záznamů neodpovídá délce dat" },
        DamageCase { "record count too small", [](QByteArray& p) { PutU32(p, kRecordCountOffset, 1); },
            "data pokračují za koncem paketu" },
        DamageCase {
            "trailing byte", [](QByteArray& p) { p.append('\0'); }, "data pokračují za koncem paketu" },
        DamageCase { "null bits beyond the fields",
            [](QByteArray& p) { p[kRecordCountOffset + 4] = char(0x08); }, "neplatná mapa prázdných hodnot" },
        DamageCase { "boolean out of range", [](QByteArray& p) { p[p.size() - 1] = 7; },
            "neplatná logická hodnota" }));

// Field names compare without regard to case: renaming BB to aa makes it clash with AA.
TEST(DataPacket, DuplicateFieldNamesAndUnknownIndexFieldsAreRefused)
{
    Dataset ds;
    ds.FieldDefs().Add("AA", FieldType::Integer);
    ds.FieldDefs().Add("BB", FieldType::Integer);
    ds.CreateDataSet();
    ds.AddIndex("IX", "BB");
    QByteArray duplicate = ds.SaveToPacket();
    // Names are stored as UTF-16LE, so "B\0B\0" is the text BB. replace changes every occurrence,
    // both the field's name and the index's field.
    duplicate.replace(QByteArray("B\0B\0", 4), QByteArray("a\0a\0", 4));
    Dataset target;
    try {
        target.LoadFromPacket(duplicate);
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Poškozený datový paket: opakovaný název pole 'aa'"));
    }
    QByteArray unknownIndexField = ds.SaveToPacket();
    // The last BB is the index's reference to its field. Changing its first byte to C leaves the
    // field BB intact and makes the index name CB.
    const qsizetype last = unknownIndexField.lastIndexOf(QByteArray("B\0B\0", 4));
    unknownIndexField[last] = 'C';
    try {
        target.LoadFromPacket(unknownIndexField);
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_EQ(
            e.Message(), QString::fromUtf8("Poškozený datový paket: index 'IX' uvádí neznámé pole 'CB'"));
    }
}

// Enough rows that loaded records are spread over several shared blocks.
std::unique_ptr<Dataset> MakeManyRows(int count)
{
    auto ds = std::make_unique<Dataset>();
    ds->FieldDefs().Add("ID", FieldType::Integer);
    ds->FieldDefs().Add("NAME", FieldType::String, 20);
    ds->FieldDefs().Add("DATA", FieldType::Blob);
    ds->FieldDefs().Add("WHEN", FieldType::DateTime);
    ds->CreateDataSet();
    ds->DisableControls();
    // Every third row, starting with row 0, has a Null blob; the others hold i % 50 copies of
    // char(i), so blob lengths run from 0 to 49.
    for (int i = 0; i < count; ++i)
        ds->AppendRecord(
            { i, QString("řádek %1").arg(i), i % 3 ? QVariant(QByteArray(i % 50, char(i))) : QVariant(),
                QDateTime(QDate(2005, 1, 1).addDays(i), QTime(12, 0)) });
    ds->EnableControls();
    return ds;
}

TEST(DataPacket, LoadedRowsCanBeEditedDeletedAndReplacedLikeAnyOther)
{
    const int count = 2000;
    auto source = MakeManyRows(count);
    auto expected = MakeManyRows(count);
    Dataset loaded;
    loaded.LoadFromPacket(source->SaveToPacket());

    // The same changes on a table built row by row and on the loaded one.
    for (Dataset* ds : { expected.get(), &loaded }) {
        ds->DisableControls();
        // Deleting from the end, every third record from 2000 down to 2, keeps the record numbers
        // still to be visited unchanged; 667 rows go and 1333 remain.
        for (int row = count - 1; row >= 0; row -= 3) {
            ds->SetRecNo(row + 1);
            ds->Delete();
        }
        ds->First();
        ds->Edit();
        ds->FieldByName("NAME")->SetValue("změněno");
        ds->FieldByName("DATA")->SetValue(QByteArray("abc"));
        ds->Post();
        // A row with ID -1 is inserted at record 700 of the remaining 1333.
        ds->SetRecNo(700);
        ds->Insert();
        ds->FieldByName("ID")->SetValue(-1);
        ds->Post();
        ds->EnableControls();
    }
    EXPECT_EQ(loaded.RecordCount(), expected->RecordCount());
    EXPECT_EQ(Rows(loaded), Rows(*expected));
    // Equal packets show that the storage order matches too, not only the visible rows.
    EXPECT_EQ(loaded.SaveToPacket(), expected->SaveToPacket());

    // Reloading replaces every record; bookmarks of the old ones name none of the new.
    loaded.SetRecNo(5);
    const Bookmark old = loaded.GetBookmark();
    // The reload invalidates the old bookmark. The last row's new bookmark compares greater than
    // the old one and still leads to ID 1999.
    loaded.LoadFromPacket(source->SaveToPacket());
    EXPECT_FALSE(loaded.BookmarkValid(old));
    EXPECT_EQ(Rows(loaded), Rows(*source));
    loaded.Last();
    const Bookmark last = loaded.GetBookmark();
    EXPECT_GT(last, old);
    loaded.First();
    loaded.GotoBookmark(last);
    EXPECT_EQ(loaded.FieldByName("ID")->AsInteger(), count - 1);
}

TEST(DataPacket, BadDateAndTimeValuesAreRefused)
{
    Dataset ds;
    ds.FieldDefs().Add("T", FieldType::Time);
    ds.CreateDataSet();
    ds.AppendRecord({ QTime(1, 0) });
    QByteArray packet = ds.SaveToPacket();
    // 86400000 is a whole day in milliseconds, one past the largest time QTime can hold. It
    // overwrites the packet's last four bytes, which end the only record.
    PutU32(packet, packet.size() - 4, 86400000);
    Dataset target;
    EXPECT_THROW(target.LoadFromPacket(packet), DatasetError);
}

} // namespace
} // namespace dotarix
