/*
 * Checks how each field type converts values on SetValue and on reading, using parameterised
 * tables of accepted and rejected inputs. MakeTypedTable builds one field of every type and leaves
 * a fresh row in Insert state, so SetValue is allowed. Accepted cases compare Value and AsString
 * after storing. Rejected cases compare the exact error text, which quotes the input and names the
 * field and type. The remaining tests cover getter conversion, null handling, case-insensitive
 * names, state checks, duplicate definitions, and Field objects kept across Close and
 * CreateDataSet.
 */
#include "DatasetFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dotarix {
namespace {

// Only S has a size, 5, which the truncation cases rely on. The Append at the end leaves Insert
// state, so any field can be set directly.
std::unique_ptr<Dataset> MakeTypedTable()
{
    auto ds = std::make_unique<Dataset>();
    auto& defs = ds->FieldDefs();
    defs.Add("S", FieldType::String, 5);
    defs.Add("M", FieldType::Memo);
    defs.Add("I", FieldType::Integer);
    defs.Add("L", FieldType::LargeInt);
    defs.Add("F", FieldType::Float);
    defs.Add("C", FieldType::BCD);
    defs.Add("B", FieldType::Boolean);
    defs.Add("D", FieldType::Date);
    defs.Add("T", FieldType::Time);
    defs.Add("DT", FieldType::DateTime);
    defs.Add("BL", FieldType::Blob);
    ds->CreateDataSet();
    ds->Append();
    return ds;
}

// One row of the conversion table: the field name, the value given to SetValue, and the two
// expected readings.
struct ConversionCase {
    const char* field;
    QVariant input;
    QVariant value; // what Value() gives afterwards
    const char* text; // what AsString() gives afterwards
};

class Conversions : public ::testing::TestWithParam<ConversionCase> { };

TEST_P(Conversions, StoreAndReadBack)
{
    const ConversionCase& c = GetParam();
    auto ds = MakeTypedTable();
    Field* field = ds->FieldByName(c.field);
    field->SetValue(c.input);
    // The streamed field and input identify which table row failed.
    EXPECT_EQ(field->Value(), c.value) << c.field << " " << c.input.toString().toStdString();
    EXPECT_EQ(field->AsString(), QString::fromUtf8(c.text));
}

// Text uses a comma for decimals and day.month.year for dates. So 1.5 stored as a string reads
// "1,5", and a date stored in the five-character S is cut from "31.12.2005" to "31.12". Number
// parsing ignores ordinary and no-break spaces and accepts both comma and point. BCD rounds to
// four decimals, so 12,34567 becomes 12,3457. Date fields also take ISO text, a date-time with the
// time dropped, or a day number where 38717 is 31.12.2005 and .5 adds noon. Blob stores the UTF-8
// bytes of text. Empty text in an integer field becomes null.
INSTANTIATE_TEST_SUITE_P(Table, Conversions,
    ::testing::Values(ConversionCase { "S", QString("abcdefgh"), QString("abcde"), "abcde" },
        ConversionCase { "S", 42, QString("42"), "42" }, ConversionCase { "S", 1.5, QString("1,5"), "1,5" },
        ConversionCase { "M", QDate(2005, 12, 31), QString("31.12.2005"), "31.12.2005" },
        ConversionCase { "S", QDate(2005, 12, 31), QString("31.12"), "31.12" },
        ConversionCase { "S", QString(""), QString(""), "" },
        ConversionCase { "M", QString("Žluťoučký kůň úpěl ďábelské ódy"),
            QString("Žluťoučký kůň úpěl ďábelské ódy"), "Žluťoučký kůň úpěl ďábelské ódy" },
        ConversionCase { "I", QString(" 1 234 "), 1234, "1234" },
        ConversionCase { "I", QString("-7"), -7, "-7" }, ConversionCase { "I", 3.0, 3, "3" },
        ConversionCase { "I", QString("3,0"), 3, "3" }, ConversionCase { "I", QString(""), QVariant(), "" },
        ConversionCase { "I", true, 1, "1" },
        ConversionCase { "L", QString("9007199254740993"), qint64(9007199254740993LL), "9007199254740993" },
        ConversionCase { "F", QString("1 234,50"), 1234.5, "1234,5" },
        ConversionCase { "F", QString("1\u00a0234,50"), 1234.5, "1234,5" },
        ConversionCase { "F", QString("2.25"), 2.25, "2,25" }, ConversionCase { "F", 7, 7.0, "7" },
        ConversionCase { "C", QString("12,34567"), 12.3457, "12,3457" },
        ConversionCase { "C", 10, 10.0, "10" }, ConversionCase { "C", -0.5, -0.5, "-0,5" },
        ConversionCase { "B", QString("true"), true, "True" }, ConversionCase { "B", 0, false, "False" },
        ConversionCase { "D", QString("31.12.2005"), QDate(2005, 12, 31), "31.12.2005" },
        ConversionCase { "D", QString("1.2.2005"), QDate(2005, 2, 1), "1.2.2005" },
        ConversionCase { "D", QString("2005-12-31"), QDate(2005, 12, 31), "31.12.2005" },
        ConversionCase {
            "D", QDateTime(QDate(2005, 12, 31), QTime(10, 0)), QDate(2005, 12, 31), "31.12.2005" },
        ConversionCase { "D", 38717.0, QDate(2005, 12, 31), "31.12.2005" },
        ConversionCase { "T", QString("8:05"), QTime(8, 5), "8:05:00" },
        ConversionCase { "DT", QString("31.12.2005 13:45:10"),
            QDateTime(QDate(2005, 12, 31), QTime(13, 45, 10)), "31.12.2005 13:45:10" },
        ConversionCase { "DT", QString("2005-12-31T13:45:10"),
            QDateTime(QDate(2005, 12, 31), QTime(13, 45, 10)), "31.12.2005 13:45:10" },
        ConversionCase {
            "DT", QDate(2005, 12, 31), QDateTime(QDate(2005, 12, 31), QTime(0, 0)), "31.12.2005" },
        ConversionCase { "DT", 38717.5, QDateTime(QDate(2005, 12, 31), QTime(12, 0)), "31.12.2005 12:00:00" },
        ConversionCase { "BL", QString("čaj"),
            QByteArray("\xc4\x8d"
                       "aj"),
            "čaj" },
        ConversionCase { "BL", QVariant(), QVariant(), "" }));

// One rejected input paired with the full message it must produce.
struct BadConversionCase {
    const char* field;
    QVariant input;
    const char* message;
};

class BadConversions : public ::testing::TestWithParam<BadConversionCase> { };

TEST_P(BadConversions, ThrowNamingTheField)
{
    auto ds = MakeTypedTable();
    try {
        ds->FieldByName(GetParam().field)->SetValue(GetParam().input);
        FAIL() << "accepted " << GetParam().input.toString().toStdString();
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(GetParam().message));
    }
}

// Rejections include integer text with a fraction, a 64-bit value outside the Integer range, a BCD
// value too large to hold, a QTime given to a date field, and a plain number given to a blob. The
// quoted input is the value's text form, so 1e300 appears as 1E+300.
INSTANTIATE_TEST_SUITE_P(Table, BadConversions,
    ::testing::Values(
        BadConversionCase { "I", QString("abc"), "'abc' is not a valid integer value for field 'I'" },
        BadConversionCase { "I", QString("1,5"), "'1,5' is not a valid integer value for field 'I'" },
        BadConversionCase {
            "I", qint64(1) << 40, "'1099511627776' is not a valid integer value for field 'I'" },
        BadConversionCase {
            "F", QString("1,2,3"), "'1,2,3' is not a valid floating point value for field 'F'" },
        BadConversionCase { "C", 1e300, "'1E+300' is not a valid BCD value for field 'C'" },
        BadConversionCase { "B", QString("maybe"), "'maybe' is not a valid boolean value for field 'B'" },
        BadConversionCase {
            "D", QString("32.13.2005"), "'32.13.2005' is not a valid date value for field 'D'" },
        BadConversionCase { "D", QTime(8, 0), "'8:00:00' is not a valid date value for field 'D'" },
        BadConversionCase { "T", QString("25:99"), "'25:99' is not a valid time value for field 'T'" },
        BadConversionCase {
            "DT", QString("yesterday"), "'yesterday' is not a valid date and time value for field 'DT'" },
        BadConversionCase { "BL", 5, "'5' is not a valid blob value for field 'BL'" }));

// Getters convert across types. Numeric text reads as a number, a float rounds to the nearest
// integer (2.6 to 3), and a date reads as its day number or as midnight. Text that does not
// convert throws. A null field reads as 0, an empty string, or an invalid date-time, and Clear
// makes a field null again.
TEST(Field, GettersConvertAndNullGivesEmptyValues)
{
    auto ds = MakeTypedTable();
    ds->FieldByName("S")->SetValue("12");
    EXPECT_EQ(ds->FieldByName("S")->AsInteger(), 12);
    EXPECT_EQ(ds->FieldByName("S")->AsFloat(), 12.0);
    ds->FieldByName("F")->SetValue(2.6);
    EXPECT_EQ(ds->FieldByName("F")->AsInteger(), 3);
    ds->FieldByName("D")->SetValue(QDate(2005, 12, 31));
    EXPECT_EQ(ds->FieldByName("D")->AsFloat(), 38717.0);
    EXPECT_EQ(ds->FieldByName("D")->AsDateTime(), QDateTime(QDate(2005, 12, 31), QTime(0, 0)));
    ds->FieldByName("S")->SetValue("x");
    EXPECT_THROW(ds->FieldByName("S")->AsInteger(), DatasetError);

    Field* i = ds->FieldByName("I");
    EXPECT_TRUE(i->IsNull());
    EXPECT_EQ(i->AsInteger(), 0);
    EXPECT_EQ(i->AsString(), "");
    EXPECT_FALSE(i->AsDateTime().isValid());
    i->SetValue(5);
    i->Clear();
    EXPECT_TRUE(i->IsNull());
}

TEST(Field, NamesAreFoundWithoutRegardToCase)
{
    auto ds = MakeTypedTable();
    EXPECT_EQ(ds->FieldByName("dt"), ds->FieldByName("DT"));
    EXPECT_EQ(ds->FindField("missing"), nullptr);
    try {
        ds->FieldByName("MISSING");
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.Message(), "Field 'MISSING' not found");
    }
    EXPECT_EQ(ds->FieldCount(), 11);
    EXPECT_EQ(ds->FieldAt(2)->FieldName(), "I");
    EXPECT_EQ(ds->FieldAt(2)->Index(), 2);
}

TEST(Field, SettingOutsideEditOrInsertThrows)
{
    auto ds = MakeTypedTable();
    // With no required field, this Post succeeds and leaves Browse state, where SetValue is
    // refused.
    ds->Post();
    try {
        ds->FieldByName("I")->SetValue(1);
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.Message(), "Dataset not in edit or insert mode");
    }
}

// Names must be unique ignoring case, even when the type differs.
TEST(Field, DuplicateDefinitionsAreRefused)
{
    Dataset ds;
    ds.FieldDefs().Add("ID", FieldType::Integer);
    EXPECT_THROW(ds.FieldDefs().Add("id", FieldType::String, 5), DatasetError);
}

// Close keeps the Field objects, but reading one throws. Reopening reuses the same pointer, which
// then reads the new rows.
TEST(Field, FieldObjectsSurviveReopening)
{
    Dataset ds;
    ds.FieldDefs().Add("ID", FieldType::Integer);
    ds.CreateDataSet();
    Field* id = ds.FieldByName("ID");
    ds.Close();
    EXPECT_THROW(id->Value(), DatasetError);
    ds.CreateDataSet();
    EXPECT_EQ(ds.FieldByName("ID"), id);
    ds.AppendRecord({ 4 });
    EXPECT_EQ(id->AsInteger(), 4);
}

} // namespace
} // namespace dotarix
