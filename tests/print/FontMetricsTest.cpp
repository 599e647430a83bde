/*
 * Checks the font metrics prepared for PDF output. It covers the pixel-to-point conversion and the
 * metrics CreateMetrics builds for the report font at several screen densities. It also covers
 * line metrics rescaled by LinesForSize, the defaults kept when the table has neither the font nor
 * a substitute, and flags taken from installed Liberation fonts. The last test reads the report
 * family and bold path from a folder set process-wide by SetReportFontFolder.
 */
#include "PrintFixtures.h"

#include "engines/report/ReportFont.h"
#include "print/FontMetrics.h"
#include "print/FontTable.h"
#include "print/ReportFonts.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dotarix;
using namespace dotarix::test;

TEST(FontMetrics, DeviceValuesAreWholeInchesOfTheBigFont)
{
    struct Case {
        int pixels;
        int dpi;
        int points;
    };
    // Pixels become whole inches, dropping the remainder, then times 72: 1208 px at 96 dpi is
    // 12.58 inches, so 12 × 72 = 864. 1151 px is 11.99 inches, so 792. 95 px is under an inch and
    // gives 0.
    const Case cases[] = { { 1208, 96, 864 }, { 1207, 96, 864 }, { 1151, 96, 792 }, { 95, 96, 0 },
        { 96, 96, 72 }, { 1510, 120, 864 }, { 0, 96, 0 } };
    for (const Case c : cases)
        EXPECT_EQ(DeviceUnitsToPoints(c.pixels, c.dpi), c.points) << c.pixels << " px at " << c.dpi;
}

TEST(FontMetrics, ReportFontAtScreenDensities)
{
    const QString family = ReportFamily();
    for (const int dpi : { 96, 120, 144 }) {
        // Ascent 864 and descent −144 are expected unchanged at 96, 120 and 144 dpi, so the
        // metrics do not follow the screen density.
        const TNaxFontMetrics m = CreateMetrics(ReportFontTable(), family, 10, 0, 238, dpi);
        EXPECT_EQ(m.Ascent, 864) << dpi;
        EXPECT_EQ(m.Descent, -144) << dpi;
        EXPECT_EQ(m.CapHeight, m.Ascent);
        EXPECT_EQ(m.AvgWidth % 72, 0);
        EXPECT_EQ(m.MaxWidth % 72, 0);
        EXPECT_EQ(m.Flags, 32) << "proportional, sans serif, not symbolic";
        EXPECT_EQ(m.BBoxLeft, -250);
        EXPECT_EQ(m.BBoxTop, m.Ascent);
        EXPECT_EQ(m.BBoxRight, m.MaxWidth);
        EXPECT_EQ(m.BBoxBottom, m.Descent);
        EXPECT_EQ(m.ItalicAngle, 0);
        // Widths in thousandths of the em: space, "a", "W", "Š" (138), "ř" (248), "ů" (249).
        EXPECT_EQ(m.Width(' '), 278) << dpi;
        EXPECT_EQ(m.Width('a'), 556) << dpi;
        EXPECT_EQ(m.Width('W'), 944) << dpi;
        EXPECT_EQ(m.Width(138), 667) << dpi;
        EXPECT_EQ(m.Width(248), 333) << dpi;
        EXPECT_EQ(m.Width(249), 556) << dpi;
        EXPECT_EQ(m.Width(10), 0) << "control characters have no width";
    }
}

TEST(FontMetrics, LinesScaleWithTheSize)
{
    const TNaxFontMetrics m = CreateMetrics(ReportFontTable(), ReportFamily(), 10, 0, 238, 96);
    EXPECT_EQ(m.lines.underlineThickness, 1);
    EXPECT_EQ(m.lines.underlinePosition, -1); // the file puts its underline 67/2048 em below the baseline
    const TNaxLineMetrics big = m.LinesForSize(40);
    EXPECT_EQ(big.underlineThickness, 3);
    EXPECT_EQ(big.underlinePosition, -2);
    EXPECT_EQ(big.strikeoutThickness, 2);
    EXPECT_EQ(big.strikeoutPosition, 10);
}

TEST(FontMetrics, UnknownFontWithoutSubstituteKeepsTheDefaults)
{
    const TNaxFontTable empty;
    const TNaxFontMetrics m = CreateMetrics(empty, QStringLiteral("Nikde"), 20, fsBold, 1, 96);
    // With an empty table the fixed defaults come back as they are. Here BBoxTop is −200 and
    // BBoxBottom 900, unlike a found font, whose top is its ascent and whose bottom is its
    // descent.
    EXPECT_EQ(m.Ascent, 800);
    EXPECT_EQ(m.Descent, -200);
    EXPECT_EQ(m.CapHeight, 700);
    EXPECT_EQ(m.AvgWidth, 600);
    EXPECT_EQ(m.Flags, 0);
    EXPECT_EQ(m.BBoxTop, -200);
    EXPECT_EQ(m.BBoxBottom, 900);
    EXPECT_EQ(m.Width('a'), 600);
    EXPECT_EQ(m.lines.strikeoutThickness, 1); // 20 div 20
    EXPECT_EQ(m.lines.strikeoutPosition, 5); // 27 px div 5
    EXPECT_EQ(m.lines.underlineThickness, 2);
    EXPECT_EQ(m.lines.underlinePosition, -1);
}

TEST(FontMetrics, FlagsFollowTheFontsClassification)
{
    const QString folder = QStringLiteral("/usr/share/fonts/truetype/liberation2");
    if (!QFileInfo::exists(folder + QStringLiteral("/LiberationMono-Regular.ttf")))
        GTEST_SKIP() << "the Liberation family is not installed";
    TNaxFontTable table;
    table.Build({ folder });
    struct Case {
        const char* family;
        unsigned style;
        int flags;
        int italicAngle;
    };
    // Flags add up per case: 32 in every row, plus 64 and an angle of −12 for italic, plus 2 for
    // the serif family, and plus 1 + 2 for the monospaced one.
    const Case cases[] = {
        { "Liberation Sans", 0, 32, 0 },
        { "Liberation Sans", fsItalic, 32 + 64, -12 },
        { "Liberation Serif", 0, 2 + 32, 0 },
        { "Liberation Mono", 0, 1 + 2 + 32, 0 },
    };
    for (const Case c : cases) {
        const TNaxFontMetrics m = CreateMetrics(table, QLatin1String(c.family), 10, c.style, 238, 96);
        EXPECT_EQ(m.Flags, c.flags) << c.family << " " << c.style;
        EXPECT_EQ(m.ItalicAngle, c.italicAngle) << c.family << " " << c.style;
    }
}

TEST(ReportFonts, FamilyComesFromTheRegularFile)
{
    // The folder is shared state, so it is set back to an empty string at the end to keep it out
    // of later tests.
    SetReportFontFolder(FontyFolder());
    EXPECT_EQ(ReportFontFamily(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(ReportFontBoldPath().endsWith(QStringLiteral("/arialcopybd.ttf")));
    // A folder without the font file leaves the family empty instead of failing.
    SetReportFontFolder(QStringLiteral("/nonexistent"));
    EXPECT_TRUE(ReportFontFamily().isEmpty());
    SetReportFontFolder(QString());
}
