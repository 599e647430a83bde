/*
 * Tests the Windows-1250 text conversion and the conversion between QDateTime and day numbers,
 * where 0.0 is 1899-12-30 midnight and the fraction is the time of day.
 */
#include "platform/DelphiDateTime.h"
#include "platform/Windows1250.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dotarix;

TEST(Windows1250, CzechLettersRoundTrip)
{
    const QString text = QString::fromUtf8("Žluťoučký kůň úpěl ďábelské ódy ř Ř");
    const QByteArray bytes = ToWindows1250(text);
    // Every character, the Czech letters included, takes exactly one byte.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x8E); // Ž
    EXPECT_EQ(FromWindows1250(bytes), text);
}

TEST(DateTimeNumber, KnownValues)
{
    struct Case {
        QDateTime when;
        double number;
    };
    // Worked values: 1900-01-01 noon is 2 days plus half a day, so 2.5. For -1.25 the whole part
    // goes one day back to 1899-12-29, and the .25 still adds 6 hours forward.
    const Case cases[] = {
        { QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0 },
        { QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5 },
        { QDateTime(QDate(2005, 2, 28), QTime(6, 0)), 38411.25 },
        { QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25 },
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ToDateTimeNumber(c.when), c.number) << c.when.toString(Qt::ISODate).toStdString();
        // Each case must round-trip in both directions.
        EXPECT_EQ(FromDateTimeNumber(c.number), c.when) << c.number;
    }
}

TEST(DateTimeNumber, RoundingNearMidnightMovesToNextDay)
{
    // 1.9999999999 rounds to 2.0, giving 1900-01-01 midnight instead of a moment before it.
    EXPECT_EQ(FromDateTimeNumber(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
}

TEST(DateTimeNumber, NonsenseNumbersGiveNoDate)
{
    // NaN, both infinities, and numbers far outside any date range give an invalid QDateTime
    // instead of a wrapped date.
    const double cases[] = { std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300, -1e18 };
    for (double number : cases)
        EXPECT_FALSE(FromDateTimeNumber(number).isValid()) << number;
}
