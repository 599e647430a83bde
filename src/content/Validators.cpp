/*
 * Format and check-digit tests for identifiers, each a pure function over a QString, plus Check*
 * wrappers that turn a failed test into a warning caption and text. Every Check* except the
 * domestic account goes through Judge, which passes an empty value before the test runs. The digit
 * helpers assume their callers have already confirmed that the characters are ASCII digits.
 */
#include "content/Validators.h"

#include <QDate>

namespace dotarix {

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Meaningful only for '0'-'9'; any other character gives a value outside 0-9, so callers check
// AllDigits first.
int DigitAt(const QString& s, qsizetype i)
{
    return s.at(i).unicode() - '0';
}

bool AllDigits(const QString& s)
{
    for (QChar c : s)
        if (!IsDigit(c))
            return false;
    return true;
}

bool AllZeros(const QString& s)
{
    for (QChar c : s)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Number of the first nine digits modulo 11, without building the nine-digit value.
int Mod11(const QString& s, qsizetype count)
{
    int r = 0;
    // Horner's rule modulo 11: for "123", r goes 1, then 12 % 11 = 1, then 13 % 11 = 2, which
    // equals 123 % 11, and r never exceeds 109.
    for (qsizetype i = 0; i < count; ++i)
        r = (r * 10 + DigitAt(s, i)) % 11;
    return r;
}

} // namespace

bool IsHouseNumber(const QString& s)
{
    const qsizetype n = s.size();
    // One to four characters beginning with a digit; a single trailing lowercase letter is split
    // off, so "456a" leaves the digits "456".
    if (n < 1 || n > 4 || !IsDigit(s.at(0)))
        return false;
    const bool hasLetter = s.at(n - 1) >= QLatin1Char('a') && s.at(n - 1) <= QLatin1Char('z');
    const QString digits = hasLetter ? s.left(n - 1) : s;
    // At most three digits may remain, so both "1234" and "12b3" fail here.
    if (digits.size() > 3 || !AllDigits(digits))
        return false;
    return !AllZeros(s);
}

bool IsBirthNumber(const QString& s)
{
    if ((s.size() != 9 && s.size() != 10) || !AllDigits(s))
        return false;
    const int yy = DigitAt(s, 0) * 10 + DigitAt(s, 1);
    int month = DigitAt(s, 2) * 10 + DigitAt(s, 3);
    const int day = DigitAt(s, 4) * 10 + DigitAt(s, 5);

    int year;
    if (s.size() == 9) {
        // Nine-digit numbers were issued only until the end of 1953.
        if (yy >= 54)
            return false;
        year = 1900 + yy;
    } else {
        // Ten-digit numbers: two-digit years from 54 up map to the 1900s and lower ones to the
        // 2000s, so "85" is 1985 and "05" is 2005.
        year = yy >= 54 ? 1900 + yy : 2000 + yy;
    }
    // Women have 50 added to the month; since 2004 a further 20 may be added when a day's
    // serial numbers run out, so 21-32 and 71-82 are valid months of ten-digit numbers.
    if (month > 50)
        month -= 50;
    if (s.size() == 10 && month > 20)
        month -= 20;
    // QDate rejects impossible days, such as a month still above 12 after the adjustments or 30
    // February.
    if (!QDate::isValid(year, month, day))
        return false;

    // The tenth digit is the remainder of the first nine digits modulo 11, taken again modulo 10,
    // so a remainder of 10 expects 0.
    if (s.size() == 10)
        return Mod11(s, 9) % 10 == DigitAt(s, 9);
    return true;
}

bool IsCompanyNumber(const QString& s)
{
    // Eight digits, not all zeros and not above the bound; comparing strings works as a numeric
    // comparison because both have exactly eight digits.
    if (s.size() != 8 || !AllDigits(s) || AllZeros(s) || s > QLatin1String("99999994"))
        return false;
    int sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += DigitAt(s, i) * (8 - i);
    // The first seven digits are weighted 8 down to 2; remainder 0 gives check 1 and remainder 1
    // gives 0. For 1234567x the sum is 112, 112 % 11 = 2, c = 9, so 12345679 passes.
    int c = 11 - sum % 11;
    if (c == 11)
        c = 1;
    else if (c == 10)
        c = 0;
    return c == DigitAt(s, 7);
}

bool IsTaxNumber(const QString& s)
{
    // Without a CZ prefix (in either case) anything longer than four characters passes, whatever
    // it contains.
    if (s.left(2).toUpper() != QLatin1String("CZ"))
        return s.size() > 4;

    // At most eleven characters after the prefix are looked at; an eleven-character remainder
    // falls to the default case and fails.
    const QString rest = s.mid(2, 11);
    switch (rest.size()) {
    case 8:
        return IsCompanyNumber(rest);
    case 9: {
        if (!AllDigits(rest))
            return false;
        // For nine digits beginning with 6, digits two to eight are weighted 8 down to 2; a is the
        // distance up to the next multiple of 11 (1 to 11), mapped onto the ninth digit.
        if (rest.at(0) == QLatin1Char('6')) {
            int sum = 0;
            for (int i = 1; i < 8; ++i)
                sum += DigitAt(rest, i) * (9 - i);
            const int a = (sum / 11 + 1) * 11 - sum;
            const int check = a <= 9 ? 9 - a : (a == 10 ? 9 : 8);
            return check == DigitAt(rest, 8);
        }
        if (rest.at(0) == QLatin1Char('7')) {
            const int value = rest.toInt();
            return value > 700100015 && value <= 799999999;
        }
        return IsBirthNumber(rest);
    }
    case 10:
        return IsBirthNumber(rest);
    default:
        return false;
    }
}

bool IsPhoneNumber(const QString& s)
{
    if (s.isEmpty())
        return false;
    const QChar first = s.at(0);
    // A leading T may be followed by E, and a leading F by X, as the second character; every other
    // character must be a digit.
    const bool lead = first == QLatin1Char('T') || first == QLatin1Char('F');
    if (!lead && !IsDigit(first))
        return false;
    for (qsizetype i = 1; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (IsDigit(c))
            continue;
        const bool secondLetter = i == 1
            && ((first == QLatin1Char('T') && c == QLatin1Char('E'))
                || (first == QLatin1Char('F') && c == QLatin1Char('X')));
        if (!secondLetter)
            return false;
    }
    // Numbers with a lead letter may be two characters longer: 5-35 characters against 3-33.
    return lead ? s.size() >= 5 && s.size() <= 35 : s.size() >= 3 && s.size() <= 33;
}

bool IsIban(const QString& s)
{
    // Length 4-40, and exactly 24 for a number starting with CZ; spaces and lowercase letters fail
    // further down.
    if (s.size() < 4 || s.size() > 40)
        return false;
    if (s.startsWith(QLatin1String("CZ")) && s.size() != 24)
        return false;
    const QString moved = s.mid(4) + s.left(4);
    // The expanded number has up to 80 digits; reduce as we go instead of building it.
    int remainder = 0;
    for (QChar c : moved) {
        if (IsDigit(c)) {
            remainder = (remainder * 10 + (c.unicode() - '0')) % 97;
        } else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            // The first four characters were moved to the end; a letter becomes two digits, A = 10
            // through Z = 35, hence the multiplication by 100, and a valid IBAN leaves remainder
            // 1.
            remainder = (remainder * 100 + (c.unicode() - 55)) % 97;
        } else {
            return false;
        }
    }
    return remainder == 1;
}

namespace {

int AccountWeightedSum(const QString& s)
{
    static constexpr int kWeights[] = { 1, 2, 4, 8, 5, 10, 9, 7, 3, 6 };
    int sum = 0;
    // Weights run from the rightmost digit leftwards, so the last digit has weight 1; parts are at
    // most ten digits long, which the table covers.
    for (qsizetype i = 0; i < s.size(); ++i)
        sum += DigitAt(s, s.size() - 1 - i) * kWeights[i];
    return sum;
}

} // namespace

bool IsDomesticAccount(const QString& prefix, const QString& number)
{
    if (prefix.size() < 1 || prefix.size() > 6 || number.size() < 2 || number.size() > 10)
        return false;
    // Anything but digits would otherwise slip through the weighted sums, and no account has
    // the number zero.
    if (!AllDigits(prefix) || !AllDigits(number) || AllZeros(number))
        return false;
    return AccountWeightedSum(prefix) % 11 == 0 && AccountWeightedSum(number) % 11 == 0;
}

QString NormaliseAccountPart(const QString& text, int width)
{
    QString digits;
    for (QChar c : text)
        if (IsDigit(c))
            digits += c;
    // Non-digits are dropped, so "12-3" with width 6 becomes "000123"; a text without any digit
    // stays empty rather than turning into zeros.
    if (digits.isEmpty() || digits.size() >= width)
        return digits;
    return QString(width - digits.size(), QLatin1Char('0')) + digits;
}

bool IsCurrency(const QString& s)
{
    return s.isEmpty() || s.compare(QLatin1String("CZK"), Qt::CaseInsensitive) == 0
        || s.compare(QLatin1String("EUR"), Qt::CaseInsensitive) == 0;
}

namespace {

ValidationResult Judge(
    const QString& s, bool (*test)(const QString&), const char* caption, const char* message)
{
    if (s.isEmpty() || test(s))
        return ValidationResult::Ok();
    return ValidationResult::Fail(QString::fromUtf8(caption), QString::fromUtf8(message));
}

const char* const kAccountCaption = "Číslo účtu není platné";

} // namespace

ValidationResult CheckHouseNumber(const QString& s)
{
    return Judge(s, IsHouseNumber, "Adresa je neúplná",
        "Orientační číslo je chybně vyplněno (příklad správných dat: 123, 456a).");
}

ValidationResult CheckBirthNumber(const QString& s)
{
    return Judge(s, IsBirthNumber, "Rodné číslo není platné",
        "Vyplněné rodné číslo není platné (prvních 6 číslic musí tvořit datum, devítimístné číslo "
        "se musí po vydělení 11 rovnat desáté číslici).");
}

ValidationResult CheckCompanyNumber(const QString& s)
{
    return Judge(s, IsCompanyNumber, "IČ není platné",
        "Vyplněné IČ není platné (musí obsahovat 8 číslic a odpovídat kontrolnímu vzorci).");
}

ValidationResult CheckTaxNumber(const QString& s)
{
    return Judge(s, IsTaxNumber, "DIČ není platné",
        "Vyplněné DIČ není platné (musí odpovídat formátu dle aktuálních norem).");
}

ValidationResult CheckPhoneNumber(const QString& s)
{
    return Judge(s, IsPhoneNumber, "Telefonní číslo není platné",
        "Telefonní/faxové číslo není platné (Číslo uvádějte bez mezer a alfanumerických znaků)");
}

ValidationResult CheckIban(const QString& s)
{
    return Judge(s, IsIban, kAccountCaption, "Vyplněné číslo účtu není platné (musí být ve formátu IBAN)");
}

ValidationResult CheckDomesticAccount(const QString& prefix, const QString& number)
{
    if (prefix.isEmpty() || number.isEmpty() || IsDomesticAccount(prefix, number))
        return ValidationResult::Ok();
    return ValidationResult::Fail(QString::fromUtf8(kAccountCaption),
        QStringLiteral("Vyplněné číslo účtu není platné (musí být ve formátu ABO)"));
}

ValidationResult CheckCurrency(const QString& s)
{
    return Judge(s, IsCurrency, "Měna účtu není platná", "Měna účtu může být pouze CZK nebo EUR");
}

} // namespace dotarix
