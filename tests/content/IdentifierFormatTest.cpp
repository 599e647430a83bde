/*
 * Table-driven tests of the identifier and format validators: house numbers, birth, company and
 * tax numbers, phone numbers, IBANs, domestic accounts with the normalising of their parts, and
 * currency codes. Each case pairs an input with the verdict expected, and a failing expectation
 * prints the input, so the case at fault can be found among many.
 */
#include "content/Validators.h"

#include <gtest/gtest.h>

namespace dotarix {
namespace {

// One input and the verdict the validator must give for it.
struct Case {
    const char* value;
    bool valid;
};

// Works for any validator taking one string; inputs are decoded as UTF-8, and the quotes in the
// failure message make empty or space-padded inputs visible.
void ExpectAll(bool (*test)(const QString&), std::initializer_list<Case> cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(test(QString::fromUtf8(c.value)), c.valid) << '"' << c.value << '"';
}

TEST(IdentifierFormat, HouseNumber)
{
    // In these cases one to three digits pass, optionally followed by one lowercase letter; digits
    // that are all zeros fail on their own but pass with a letter, as 0a and 00a show. Four
    // digits, a capital letter, two letters, a letter first or in the middle, a trailing space and
    // a sign all fail.
    ExpectAll(IsHouseNumber,
        { { "123", true }, { "456a", true }, { "0a", true }, { "7", true }, { "10", true }, { "999z", true },
            { "00a", true }, { "", false }, { "1234", false }, { "a1", false }, { "0", false },
            { "00", false }, { "000", false }, { "12A", false }, { "12ab", false }, { "1a2", false },
            { "12 ", false }, { "-12", false } });
}

TEST(IdentifierFormat, BirthNumber)
{
    // Besides the check digit, the cases cover whether the encoded date exists, including leap
    // days, the month offsets and the years in which nine digits are allowed; any separator,
    // space, letter or wrong length fails.
    ExpectAll(IsBirthNumber,
        {
            // Ten digits: check digit, 1954 onwards and the 2000s.
            { "7801233540", true },
            { "7801233541", false },
            { "0001010009", true }, // 1 January 2000
            { "0051010003", true }, // the same day, a woman's number
            { "0421151236", true }, // 15.1.2004
            { "8001010040", true }, // nine digits leave 10: the check digit is 0
            { "8001010041", false },
            { "0002290002", true }, // 29.2.2000 was a leap day
            { "0102290001", false }, // 2001 was not a leap year
            { "8002300000", false },
            { "8013010000", false },
            { "8000010000", false },
            { "8001000000", false },
            // Extra 20 on the month of numbers issued since 2004, for men and women.
            { "0021010000", true },
            { "0471010001", true },
            { "7833011230", false },
            { "7883011230", false },
            { "532101123", false },
            { "7813011239", false },
            // Nine digits: no check digit, but only until 1953.
            { "535101123", true },
            { "045229123", true },
            { "545101123", false },
            { "785101123", false },
            { "5451011236", true },
            // Lengths and characters.
            { "", false },
            { "80010100", false },
            { "80010100401", false },
            { "800101/004", false },
            { "80010100 4", false },
            { "78O1233540", false },
        });
}

TEST(IdentifierFormat, CompanyNumber)
{
    // Exactly eight digits are needed: seven, nine or a letter fail, and most eight-digit cases
    // here fail only on the weighted sum.
    ExpectAll(IsCompanyNumber,
        { { "00064581", true }, { "00216305", true }, { "25596641", true }, { "45274649", true },
            { "27082440", true }, { "49240901", true }, { "00064582", false }, { "12345678", false },
            // Weighted sum divisible by 11: only eighth digit 1 is right.
            { "00010031", true }, { "00010030", false }, { "00010032", false }, { "00000000", false },
            { "99999995", false }, { "0064581", false }, { "000645810", false }, { "0006458a", false },
            { "", false } });
}

TEST(IdentifierFormat, TaxNumber)
{
    // The CZ prefix may be upper or lower case, and the digits are judged by how many there are:
    // eight as a company number, ten as a birth number, nine by rules that depend on the first
    // digit. Seven, eleven or twelve digits, a bare prefix, a dash and a plus sign fail.
    ExpectAll(IsTaxNumber,
        {
            { "CZ00064581", true },
            { "cz25596641", true },
            { "Cz00064582", false },
            { "CZ7801233540", true },
            { "CZ7801233541", false },
            { "CZ535101123", true },
            { "CZ545101123", false },
            // Nine digits beginning with 6 follow their own check digit rule.
            { "CZ600000010", true },
            { "CZ600000011", false },
            { "CZ612345670", true },
            { "CZ600000008", true }, // remainder case a = 11
            { "CZ600000239", true }, // remainder case a = 10
            { "CZ600000238", false },
            { "CZ700100016", true },
            { "CZ700100015", false },
            { "CZ799999999", true },
            { "CZ1234567", false },
            { "CZ12345678901", false },
            { "CZ", false },
            { "CZ78012335400", false },
            { "CZ6000000-1", false },
            { "CZ+00100016", false },
            // Foreign numbers are judged by length alone.
            { "SK123456789", true },
            { "DE123", true },
            { "DE12", false },
            { "", false },
        });
}

TEST(IdentifierFormat, PhoneNumber)
{
    // Digits may follow only the uppercase prefixes TE, FX, T or F: three digits are the minimum
    // with TE, FX or no prefix, four with T or F. At most 33 digits may follow any prefix, and
    // spaces, a plus sign, lower case or another prefix fail.
    ExpectAll(IsPhoneNumber,
        { { "123", true }, { "TE123", true }, { "FX123", true }, { "T1234", true }, { "F1234", true },
            { "420123456789", true }, { "12", false }, { "12 34", false }, { "TE12", false },
            { "T123", false }, { "TX123", false }, { "FE123", false }, { "te123", false }, { "1E123", false },
            { "TEE123", false }, { "+420123456", false }, { "123456789012345678901234567890123", true },
            { "1234567890123456789012345678901234", false }, { "TE123456789012345678901234567890123", true },
            { "TE1234567890123456789012345678901234", false }, { "", false } });
}

TEST(IdentifierFormat, Iban)
{
    // Valid IBANs pass only in their compact upper-case form: a changed check digit, one character
    // too few or too many, lower case or grouping spaces make them fail.
    ExpectAll(IsIban,
        { { "CZ6508000000192000145399", true }, { "CZ9455000000001011038930", true },
            { "DE89370400440532013000", true }, { "GB82WEST12345698765432", true },
            { "CZ6508000000192000145398", false }, { "CZ650800000019200014539", false },
            { "CZ65080000001920001453990", false }, { "cz6508000000192000145399", false },
            { "GB82west12345698765432", false }, { "CZ65 0800 0000 1920 0014 5399", false }, { "ABC", false },
            { "", false },
            // 40 characters at most; a long value must not overflow the check.
            { "XX00123456789012345678901234567890123456", false },
            { "XX001234567890123456789012345678901234567", false } });
}

TEST(IdentifierFormat, DomesticAccount)
{
    struct AccountCase {
        const char* prefix;
        const char* number;
        bool valid;
    };
    // Each part is judged on its own: a prefix may be as short as 19 or all zeros, while seven
    // digits or an empty prefix fail; the number must not be zero or eleven digits long, and a
    // single digit fails too.
    const AccountCase cases[] = {
        { "000019", "2000145399", true },
        { "19", "2000145399", true },
        { "000000", "2000145399", true },
        { "000018", "2000145399", false },
        { "000019", "2000145398", false },
        { "000000", "0000000000", false },
        { "0", "00", false }, // an account number of zero does not exist
        { "000019", "0000000000", false },
        { "", "2000145399", false },
        { "0000019", "2000145399", false },
        { "000019", "1", false },
        { "000019", "02000145399", false },
        // Characters other than digits must not vanish from the weighted sum.
        { "0000a0", "2000145399", false },
        { "000019", "20001453 99", false },
        { "ab", "xy", false },
    };
    for (const AccountCase& c : cases)
        EXPECT_EQ(IsDomesticAccount(QString::fromLatin1(c.prefix), QString::fromLatin1(c.number)), c.valid)
            << c.prefix << '-' << c.number;
}

TEST(IdentifierFormat, NormaliseAccountPart)
{
    struct NormaliseCase {
        const char* text;
        int width;
        const char* expected;
    };
    // Non-digits are dropped and the rest is left-padded with zeros to the width: " 19-" gives
    // 000019 and "145 399" gives 0000145399. Input without digits gives an empty string, and a
    // result longer than the width is returned whole.
    const NormaliseCase cases[] = {
        { "19", 6, "000019" }, { " 19-", 6, "000019" }, { "2000145399", 10, "2000145399" },
        { "145 399", 10, "0000145399" }, { "", 10, "" }, { "abc - _", 6, "" },
        { "1234567", 6, "1234567" }, // too long: kept whole, so the check rejects it
    };
    for (const NormaliseCase& c : cases)
        EXPECT_EQ(NormaliseAccountPart(QString::fromLatin1(c.text), c.width), QString::fromLatin1(c.expected))
            << '"' << c.text << '"';
    // Since the seven-digit prefix is kept whole, the account check sees it is too long and
    // rejects it.
    EXPECT_FALSE(
        IsDomesticAccount(NormaliseAccountPart(QStringLiteral("1234567"), 6), QStringLiteral("2000145399")));
}

TEST(IdentifierFormat, Currency)
{
    // Only the empty value, CZK and EUR pass, in any letter case; spaces around the code, other
    // codes and longer words fail.
    ExpectAll(IsCurrency,
        { { "", true }, { "CZK", true }, { "eur", true }, { "Czk", true }, { "USD", false },
            { " CZK", false }, { "CZK ", false }, { "EURO", false } });
}

} // namespace
} // namespace dotarix
