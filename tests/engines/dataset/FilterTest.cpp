/*
 * Tests filter expressions against the address fixture. SetFilter compiles the text, SetFiltered
 * switches it on, and the visible rows are read through Column. Parameterised tables list accepted
 * expressions with the IDs they select, and malformed ones with the one-based position the error
 * reports. Further tests cover nesting limits, keeping the old filter when new text fails, filters
 * set before opening, rows entering or leaving the view on Post, OnFilterRecord, direct use of
 * FilterExpression, and filtering on calculated fields.
 */
#include "DatasetFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dotarix {
namespace {

using testing::Column;
using testing::MakeAddresses;

struct FilterCase {
    const char* filter;
    const char* expectedIds; // visible ID_ADDRESS values joined by ','
};

class FilterCases : public ::testing::TestWithParam<FilterCase> { };

TEST_P(FilterCases, SelectsExactlyTheMatchingRows)
{
    auto ds = MakeAddresses();
    ds->SetFilter(QString::fromUtf8(GetParam().filter));
    ds->SetFiltered(true);
    EXPECT_EQ(Column(*ds, "ID_ADDRESS").join(','), QString::fromUtf8(GetParam().expectedIds))
        << GetParam().filter;
    // RecordCount must equal the number of visible rows, so the filter governs counting as well as
    // traversal.
    EXPECT_EQ(ds->RecordCount(), Column(*ds, "ID_ADDRESS").size());
}

// Keywords, functions and field names ignore case. Field names may be bracketed or double-quoted,
// and a doubled quote escapes one inside a string. Numbers with a decimal point still compare
// equal to integers. Text literals convert to the compared field's type, including dates in
// day.month.year and ISO form. SUBSTRING counts from 1, and start 0 gives one character fewer, so
// "substring(NAME, 0, 2) = 'B'" selects Brno. Division by zero only makes the row fail to match.
INSTANTIATE_TEST_SUITE_P(Expressions, FilterCases,
    ::testing::Values(FilterCase { "ID_ADDRESS = -1", "" },
        FilterCase { "TYPE='S' AND ID_SUBJECT = 1", "1,5" },
        FilterCase { "ID_ADDRESS>=1 AND ID_ADDRESS<=3", "1,2,3" },
        FilterCase { "NAME <> 'Akce 1'", "2,3,4,5" },
        FilterCase {
            "(ID_PAYMENT_APPLICATION IS NULL) AND ((VALID_FROM IS NULL) OR ((VALID_FROM IS NOT NULL) "
            "AND (TEMP_VALIDITY = TRUE)))",
            "1,3,5" },
        FilterCase { "upper(NAME) like upper('pra%')", "2,4" },
        FilterCase { " Substring(NAME, 6, 1) <> '' ", "1,4,5" },
        FilterCase { "SUBSTRING(NAME, 1, 2) = 'Br'", "3" }, FilterCase { "substring(NAME, 0, 2) = 'B'", "3" },
        FilterCase { "[TEMP_VALIDITY] AND TRUE", "1,4,5" }, FilterCase { "\"NAME\" LIKE 'P%' OR FALSE", "2" },
        FilterCase { "ID_ADDRESS = 3.0", "3" }, FilterCase { "3.0 = ID_ADDRESS", "3" },
        FilterCase { "(ID_ADDRESS = 1)OR (ID_SUBJECT = 2)", "1,3" },
        FilterCase { "ID_PAYMENT_APPLICATION=7", "2,4" },
        FilterCase { "VALID_FROM IS NULL OR NAME LIKE 'Os%'", "3,5" },
        FilterCase { "2 < ID_ADDRESS", "3,4,5" }, FilterCase { "TYPE = 'J' OR TYPE = 'P'", "2,4" },
        FilterCase { "NOT (TYPE = 'S')", "2,4" }, FilterCase { "ID_ADDRESS IN (1, 3, 5.0)", "1,3,5" },
        FilterCase { "TYPE NOT IN ('S')", "2,4" }, FilterCase { "ID_ADDRESS * 2 - 1 = 5", "3" },
        FilterCase { "ID_ADDRESS / 2 = 2", "4" }, FilterCase { "-ID_ADDRESS = -2", "2" },
        FilterCase { "NAME + '''' = 'Brno'''", "3" }, FilterCase { "NAME LIKE '%a'", "2,5" },
        FilterCase { "NAME LIKE 'B_no'", "3" }, FilterCase { "NAME NOT LIKE '%a%'", "1,3" },
        FilterCase { "VALID_FROM >= '1.6.2005'", "2,4" }, FilterCase { "VALID_FROM < '2005-01-02'", "1,5" },
        FilterCase { "VALID_FROM = '31.12.2006'", "4" }, FilterCase { "TEMP_VALIDITY = FALSE", "2" },
        FilterCase { "TEMP_VALIDITY", "1,4,5" }, FilterCase { "AMOUNT > 10", "1,2" },
        FilterCase { "AMOUNT = -1.25", "4" },
        FilterCase { "type = 'S' and Id_Subject = 1 or id_address is null", "1,5" },
        FilterCase { "[NAME] = 'Brno'", "3" }, FilterCase { "lower(NAME) = 'praha'", "2" },
        FilterCase { "trim('  Brno ') = NAME", "3" }, FilterCase { "upper(NAME) = 'PRAŽSKÁ'", "4" },
        FilterCase { "NAME > 'B' AND NAME < 'P'", "3,5" }, FilterCase { "ID_ADDRESS = '2'", "2" },
        // Null compares false with everything, including Null; only IS NULL holds.
        FilterCase { "ID_PAYMENT_APPLICATION <> 7", "" }, FilterCase { "ID_PAYMENT_APPLICATION = NULL", "" },
        FilterCase { "NOT (ID_PAYMENT_APPLICATION = 7)", "1,3,5" }, FilterCase { "AMOUNT + 1 > 0", "1,2,5" },
        FilterCase { "upper(VALID_FROM) = ''", "" },
        FilterCase { "ID_PAYMENT_APPLICATION IN (7, NULL)", "2,4" },
        FilterCase { "ID_ADDRESS / 0 = 1", "" }));

// One malformed filter paired with the expected one-based error position.
struct MalformedCase {
    const char* filter;
    int position;
};

class MalformedFilters : public ::testing::TestWithParam<MalformedCase> { };

TEST_P(MalformedFilters, NameThePositionOfTheFault)
{
    auto ds = MakeAddresses();
    try {
        ds->SetFilter(QString::fromUtf8(GetParam().filter));
        FAIL() << "accepted: " << GetParam().filter;
    } catch (const DatasetError& e) {
        // Only the fixed prefix with the position is checked; the explanation after it may vary.
        const QString expected = QStringLiteral("Chyba ve filtru na pozici %1: ").arg(GetParam().position);
        EXPECT_TRUE(e.Message().startsWith(expected)) << e.Message().toStdString();
    }
}

// Positions are one-based character offsets. Running out of input points one past the end:
// "ID_ADDRESS = " has 13 characters, giving 14, and the unclosed bracket case gives 16. An unknown
// field or function points at its first character, and an unclosed string or bracketed name points
// at its opening quote or bracket. A literal that fails to convert points at the literal.
INSTANTIATE_TEST_SUITE_P(Faults, MalformedFilters,
    ::testing::Values(MalformedCase { "ID_ADDRESS = ", 14 }, MalformedCase { "NAME = 'abc", 8 },
        MalformedCase { "ID_ADDRESS = 1 AND", 19 }, MalformedCase { "NOPE = 1", 1 },
        MalformedCase { "TYPE = 'S' AND NOPE = 1", 16 }, MalformedCase { "(ID_ADDRESS = 1", 16 },
        MalformedCase { "ID_ADDRESS = 1)", 15 }, MalformedCase { "VALID_FROM = 'not a date'", 14 },
        MalformedCase { "foo(NAME) = 'x'", 1 }, MalformedCase { "ID_ADDRESS # 1", 12 },
        MalformedCase { "ID_ADDRESS IS 1", 15 }, MalformedCase { "ID_ADDRESS", 1 },
        MalformedCase { "substring(NAME) = ''", 1 }, MalformedCase { "ID_ADDRESS IN (1, 2", 20 },
        MalformedCase { "ID_ADDRESS = 'x'", 14 }, MalformedCase { "[NAME = 1", 1 },
        MalformedCase { "ID_ADDRESS = 1 AND AND", 20 }));

TEST(Filter, DeepNestingIsRefusedNotOverflowed)
{
    auto ds = MakeAddresses();
    const QString open(5000, QLatin1Char('('));
    // Five thousand nested brackets must be refused with DatasetError, not recursed into.
    EXPECT_THROW(ds->SetFilter(open + "ID_ADDRESS = 1" + QString(5000, QLatin1Char(')'))), DatasetError);
    QString chain = "ID_ADDRESS";
    for (int i = 0; i < 5000; ++i)
        chain += " + 1";
    // A chain of 5000 additions is refused in the same way.
    EXPECT_THROW(ds->SetFilter(chain + " = 1"), DatasetError);
    // Runs of prefix operators long enough to exhaust the stack if each took a call.
    QString nots;
    for (int i = 0; i < 200000; ++i)
        nots += "NOT ";
    EXPECT_THROW(ds->SetFilter(nots + "ID_ADDRESS = 1"), DatasetError);
    EXPECT_THROW(ds->SetFilter("ID_ADDRESS = " + QString(500000, QLatin1Char('-')) + "1"), DatasetError);
    EXPECT_THROW(ds->SetFilter("ID_ADDRESS = " + QString(500000, QLatin1Char('+')) + "1"), DatasetError);
    // A few of them are ordinary expressions.
    ds->SetFilter("NOT NOT ID_ADDRESS = - - + 1 OR ID_ADDRESS = - -2");
    // NOT NOT keeps the comparison, "- - + 1" is 1 and "- -2" is 2, so IDs 1 and 2 match.
    ds->SetFiltered(true);
    EXPECT_EQ(Column(*ds, "ID_ADDRESS").join(','), "1,2");
    ds->SetFiltered(false);
    // Long flat conditions are fine.
    QStringList terms;
    for (int i = 0; i < 5000; ++i)
        terms << QStringLiteral("ID_ADDRESS <> %1").arg(i + 10);
    ds->SetFilter(terms.join(" AND "));
    ds->SetFiltered(true);
    // The 5000 conditions exclude IDs 10 through 5009, none of which occur, so all five rows stay
    // visible.
    EXPECT_EQ(ds->RecordCount(), 5);
}

// A failed SetFilter throws before replacing anything. Filter still returns the old text, and its
// three rows stay visible.
TEST(Filter, MalformedTextKeepsThePreviousFilterInForce)
{
    auto ds = MakeAddresses();
    ds->SetFilter("TYPE = 'S'");
    ds->SetFiltered(true);
    EXPECT_THROW(ds->SetFilter("TYPE = "), DatasetError);
    EXPECT_EQ(ds->Filter(), "TYPE = 'S'");
    EXPECT_EQ(ds->RecordCount(), 3);
}

// Switching off shows all five rows but keeps the filter text, so switching on again gives three.
TEST(Filter, SwitchingOffShowsEverythingAndFilterStaysSet)
{
    auto ds = MakeAddresses();
    ds->SetFilter("TYPE = 'S'");
    ds->SetFiltered(true);
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 5);
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 3);
}

// A filter enabled before CreateDataSet applies to rows appended later. ID 1 is hidden, and the
// cursor ends on the visible row with ID 2.
TEST(Filter, FilterSetBeforeOpeningAppliesAtOpen)
{
    Dataset ds;
    ds.FieldDefs().Add("ID", FieldType::Integer);
    ds.SetFilter("ID > 1");
    ds.SetFiltered(true);
    ds.CreateDataSet();
    ds.AppendRecord({ 1 });
    ds.AppendRecord({ 2 });
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 2);
}

// Post re-evaluates the filter. The edited row with TYPE J leaves the view, and the new matching
// row joins it and remains current.
TEST(Filter, PostedRecordsLeaveOrJoinTheFilteredView)
{
    auto ds = MakeAddresses();
    ds->SetFilter("TYPE = 'S'");
    ds->SetFiltered(true);
    ASSERT_TRUE(ds->Locate("ID_ADDRESS", 3));
    ds->Edit();
    ds->FieldByName("TYPE")->SetValue("J");
    ds->Post();
    EXPECT_EQ(Column(*ds, "ID_ADDRESS").join(','), "1,5");
    ds->Append();
    ds->FieldByName("ID_ADDRESS")->SetValue(9);
    ds->FieldByName("TYPE")->SetValue("S");
    ds->Post();
    EXPECT_EQ(Column(*ds, "ID_ADDRESS").join(','), "1,5,9");
    EXPECT_EQ(ds->FieldByName("ID_ADDRESS")->AsInteger(), 9);
}

// OnFilterRecord and the expression must both accept a row: TYPE 'S' without ID 5 leaves 1,3. With
// empty filter text and Filtered still on, the handler alone applies and hides only ID 5.
TEST(Filter, OnFilterRecordAddsACondition)
{
    auto ds = MakeAddresses();
    ds->SetFilter("TYPE = 'S'");
    ds->SetOnFilterRecord([](Dataset& d) { return d.FieldByName("ID_ADDRESS")->AsInteger() != 5; });
    ds->SetFiltered(true);
    EXPECT_EQ(Column(*ds, "ID_ADDRESS").join(','), "1,3");
    ds->SetFilter("");
    EXPECT_EQ(Column(*ds, "ID_ADDRESS").join(','), "1,2,3,4");
}

TEST(Filter, ExpressionCanBeEvaluatedOnTheCurrentRecord)
{
    auto ds = MakeAddresses();
    // A compiled expression can be matched against whatever record is current, even though
    // Filtered was never switched on.
    const FilterExpression expr = FilterExpression::Compile("NAME LIKE 'A%'", *ds);
    ds->First();
    EXPECT_TRUE(expr.Matches(*ds));
    ds->Next();
    EXPECT_FALSE(expr.Matches(*ds));
}

// The filter sees values that OnCalcFields fills in, so DOUBLED is 8 and 10 for IDs 4 and 5, the
// only rows passing.
TEST(Filter, CalculatedFieldsCanBeFiltered)
{
    auto ds = MakeAddresses();
    FieldDef calc;
    calc.name = "DOUBLED";
    calc.type = FieldType::Integer;
    calc.kind = FieldKind::Calculated;
    ds->AddField(calc);
    ds->SetOnCalcFields(
        [](Dataset& d) { d.FieldByName("DOUBLED")->SetValue(d.FieldByName("ID_ADDRESS")->AsInteger() * 2); });
    ds->SetFilter("DOUBLED >= 8");
    ds->SetFiltered(true);
    EXPECT_EQ(Column(*ds, "ID_ADDRESS").join(','), "4,5");
}

} // namespace
} // namespace dotarix
