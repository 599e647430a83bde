/*
 * Checks IdentificationHash against fixed expected codes, confirms that its checksum matches
 * CRC-32/BZIP2 on the customary check string and on empty input, and checks the shape of every
 * result. Each expected code is compared exactly, and the input text is streamed on failure so the
 * failing case can be identified.
 */
#include "exchange/IdentificationHash.h"

#include <gtest/gtest.h>

using namespace dotarix;

TEST(IdentificationHash, KnownValues)
{
    struct Case {
        const char* text;
        const char* hash;
    };
    // An empty input still yields six characters, so the result has a fixed length whatever the
    // input.
    const Case cases[] = {
        { "abc", "kx4uzB" },
        { "", "AAAAAA" },
        { "{00000000-0000-0000-0000-000000000000}", "UMFpdA" },
        { "123456789", "8nYGYA" },
        // Czech letters hash by their single Windows-1250 bytes, not by UTF-8.
        { "Žluťoučký kůň", "DtRKfB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdentificationHash(QString::fromUtf8(c.text)), QLatin1String(c.hash)) << c.text;
}

TEST(IdentificationHash, ChecksumIsCrc32Bzip2)
{
    // A well-known nine-digit check string and an empty array pin down the polynomial, initial
    // value and final inversion all at once.
    EXPECT_EQ(Crc32Bzip2("123456789"), 0xFC891918u);
    EXPECT_EQ(Crc32Bzip2(QByteArray()), 0u);
}

TEST(IdentificationHash, ShapeOfResult)
{
    // Six characters of the alphabet; the last one carries two bits only.
    const QString alphabet
        = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789#@");
    for (const char* text : { "x", "{12345678-9ABC-DEF0-1234-56789ABCDEF0}", "Žádost 2006" }) {
        const QString hash = IdentificationHash(QString::fromUtf8(text));
        ASSERT_EQ(hash.size(), 6) << text;
        for (const QChar c : hash)
            EXPECT_TRUE(alphabet.contains(c)) << text;
        // Two bits give indices 0 to 3 into the alphabet, so the last character can only be one of
        // its first four letters, A to D.
        EXPECT_TRUE(QStringLiteral("ABCD").contains(hash.back())) << text;
    }
}
