/*
 * Tests the byte-level helpers of the PDF writer: four-decimal numbers, RGB colours, string
 * escaping, time-zone suffixes and name escaping, plus the default font folder list.
 */
#include "PrintFixtures.h"

#include "print/FontTable.h"
#include "print/PdfFormat.h"

#include <QDir>

#include <clocale>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

TEST(PdfFormat, NumbersIgnoreTheLocale)
{
    // A locale with a decimal comma must not leak into the file.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // If this locale is not installed, setlocale leaves the previous one and the cases still run.
    std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8");
    struct Case {
        double value;
        const char* text;
    };
    // Values round to four places: −0.00001 becomes "0.0000" with no sign, and 0.00005 rounds up
    // to "0.0001".
    const Case cases[] = { { 595.5, "595.5000" }, { -3.25, "-3.2500" }, { 0, "0.0000" },
        { -0.00001, "0.0000" }, { 1e6 / 3, "333333.3333" }, { 0.00005, "0.0001" } };
    for (const Case c : cases)
        EXPECT_EQ(PdfNumber(c.value), QByteArray(c.text)) << c.value;
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(PdfFormat, Colours)
{
    // Each channel is divided by 255: 128 / 255 = 0.50196, written as 0.5020.
    EXPECT_EQ(PdfColour(QColor(255, 0, 128)), "1.0000 0.0000 0.5020");
    EXPECT_EQ(PdfColour(QColor(Qt::black)), "0.0000 0.0000 0.0000");
    EXPECT_EQ(PdfColour(QColor::fromHsv(0, 0, 255)), "1.0000 1.0000 1.0000");
}

TEST(PdfFormat, EscapesOnlyBackslashAndParentheses)
{
    EXPECT_EQ(PdfEscape("a(b)c\\d"), "a\\(b\\)c\\\\d");
    EXPECT_EQ(PdfEscape("\\("), "\\\\\\(");
    EXPECT_EQ(PdfEscape("\xF8\r\n%"), "\xF8\r\n%");
}

TEST(PdfFormat, TimeZones)
{
    struct Case {
        int bias;
        const char* zone;
    };
    // The bias is in minutes, with the sign opposite to the offset: −60 gives +01'00' and 300
    // gives −05'00'. A bias of 30 keeps its minus sign although the hours are zero.
    const Case cases[] = { { -60, "+01'00'" }, { 300, "-05'00'" }, { -330, "+05'30'" }, { 0, "+00'00'" },
        { 210, "-03'30'" }, { -345, "+05'45'" }, { 30, "-00'30'" }, { -30, "+00'30'" } };
    for (const Case c : cases)
        EXPECT_EQ(PdfTimeZone(c.bias), QByteArray(c.zone)) << c.bias;
}

TEST(FontTable, DefaultFoldersEndWithTheInstallationsOwn)
{
    const QStringList folders = TNaxFontTable::DefaultFolders(QStringLiteral("/opt/dotarix/fonty"));
    EXPECT_EQ(folders.first(), QStringLiteral("/usr/share/fonts"));
    EXPECT_TRUE(folders.contains(QDir::homePath() + QStringLiteral("/.fonts")));
    EXPECT_EQ(folders.last(), QStringLiteral("/opt/dotarix/fonty"));
}

TEST(PdfFormat, NamesEscapeDelimitersAndOddBytes)
{
    EXPECT_EQ(PdfName("LiberationSans,BoldItalic"), "LiberationSans,BoldItalic");
    EXPECT_EQ(PdfName("A/B(C)"), "A#2FB#28C#29");
    // The # itself and bytes above 127 become #hh: "#" is #23 and 0xED is #ED, while the comma
    // stays.
    EXPECT_EQ(PdfName("P\xEDsmo#1"), "P#EDsmo#231");
}
