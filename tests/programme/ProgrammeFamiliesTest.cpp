/*
 * Tests the programme-family predicates from ProgrammeFamilies on a ProgrammeConfiguration whose
 * OPName is the only field set. The first test runs each known code through four family predicates
 * and also checks the sizes of the family code lists. The second checks IsProgrammeOrShortened,
 * where a code also covers its _DF form. The third runs every known code through each group
 * predicate and compares the answer with a membership list built in the test. The lowercase and
 * prefix-only rows show that matching is exact and case-sensitive.
 */
#include "programme/ProgrammeFamilies.h"
#include "programme/ProgrammeConfiguration.h"

#include <gtest/gtest.h>

namespace dotarix {
namespace {

TEST(ProgrammeFamilies, EveryCodeBelongsToTheFamiliesItsRulesName)
{
    // One row per code, giving the expected answers of IsOprlzJpd3Family, IsJpd2Family,
    // IsI3AFamily and IsShortenedVariant, in that order.
    struct Case {
        const char* code;
        bool oprlzJpd3;
        bool jpd2;
        bool i3a;
        bool shortened;
    };
    const Case cases[] = {
        { "OPRLZ-GP", true, false, false, false },
        { "OPRLZ-TA", true, false, false, false },
        { "OPRLZ-NROS", true, false, false, false },
        { "OPRLZ-SP", true, false, false, false },
        { "JPD3-GP", true, false, false, false },
        { "JPD3-TA", true, false, false, false },
        { "JPD3-NROS", true, false, false, false },
        { "JPD3-SP", true, false, false, false },
        // The plain codes stand outside the family.
        { "OPRLZ", false, false, false, false },
        { "JPD3", false, false, false, false },
        { "JPD2", false, true, false, false },
        { "JPD2-AKCE", false, true, false, false },
        { "JPD2-TA", false, true, false, false },
        { "EQUAL", false, false, false, false },
        { "EQUAL-TA", false, false, false, false },
        { "SROP", false, false, false, false },
        { "SROP-TA", false, false, false, false },
        { "KRAJ_JC", false, false, false, false },
        { "KRAJ_JC_SROP", false, false, false, false },
        { "OPI", false, false, false, false },
        { "MONITORING", false, false, false, false },
        { "I3A-Rakousko", false, false, true, false },
        { "I3A-Rakousko_DF", false, false, true, true },
        { "I3A-Bavorsko", false, false, true, false },
        { "I3A-Bavorsko_DF", false, false, true, true },
        { "I3A-Sasko", false, false, true, false },
        { "I3A-Sasko_DF", false, false, true, true },
        { "I3A-Slovensko", false, false, true, false },
        { "I3A-Slovensko_DF", false, false, true, true },
        { "I3A-Polsko", false, false, true, false },
        { "I3A-Polsko_DF", false, false, true, true },
        // Matching is exact: neither the wildcard's prefix nor other letter case joins a family.
        { "I3A", false, false, false, false },
        { "I3A-Madarsko_DF", false, false, false, false },
        { "i3a-polsko_df", false, false, false, false },
        { "oprlz-gp", false, false, false, false },
        { "", false, false, false, false },
    };
    for (const Case& c : cases) {
        // All four checks share one loop, so the trace labels any failing expectation with the
        // code that caused it.
        SCOPED_TRACE(c.code);
        // A fresh config on each pass, so nothing set for one code carries over to the next.
        ProgrammeConfiguration config;
        config.OPName = QString::fromLatin1(c.code);
        EXPECT_EQ(IsOprlzJpd3Family(config), c.oprlzJpd3);
        EXPECT_EQ(IsJpd2Family(config), c.jpd2);
        EXPECT_EQ(IsI3AFamily(config), c.i3a);
        EXPECT_EQ(IsShortenedVariant(config), c.shortened);
    }
    // The counts tie the lists to the rows above: 8 suffixed OPRLZ and JPD3 codes, 3 JPD2 codes,
    // and 10 I3A codes (five regions, each with and without _DF).
    EXPECT_EQ(OprlzJpd3FamilyCodes().size(), 8);
    EXPECT_EQ(Jpd2FamilyCodes().size(), 3);
    EXPECT_EQ(I3AFamilyCodes().size(), 10);
}

TEST(ProgrammeFamilies, AProgrammeCoversItsShortenedVariantOnly)
{
    // code is the programme put into the config; asked is the name passed to
    // IsProgrammeOrShortened.
    struct Case {
        const char* code;
        const char* asked;
        bool expected;
    };
    // A _DF code is covered when its base name is asked. A doubled _DF, another region, JPD2-AKCE
    // asked as JPD2, and two empty strings all give false.
    const Case cases[] = {
        { "I3A-Polsko", "I3A-Polsko", true },
        { "I3A-Polsko_DF", "I3A-Polsko", true },
        { "I3A-Polsko_DF", "I3A-Polsko_DF", true },
        { "I3A-Polsko", "I3A-Slovensko", false },
        { "I3A-Polsko_DF_DF", "I3A-Polsko", false },
        { "JPD2-AKCE", "JPD2", false },
        { "", "", false },
    };
    for (const Case& c : cases) {
        ProgrammeConfiguration config;
        config.OPName = QString::fromLatin1(c.code);
        EXPECT_EQ(IsProgrammeOrShortened(config, QString::fromLatin1(c.asked)), c.expected)
            << c.code << " / " << c.asked;
    }
}

TEST(ProgrammeFamilies, GroupsOfTheShellExportAndPrintHoldExactlyTheirCodes)
{
    // Every code the family test knows, so each group is checked on non-members as well as
    // members.
    const QStringList all = { "OPRLZ", "OPRLZ-GP", "OPRLZ-TA", "OPRLZ-NROS", "OPRLZ-SP", "JPD3", "JPD3-GP",
        "JPD3-TA", "JPD3-NROS", "JPD3-SP", "JPD2", "JPD2-AKCE", "JPD2-TA", "EQUAL", "EQUAL-TA", "SROP",
        "SROP-TA", "KRAJ_JC", "KRAJ_JC_SROP", "OPI", "MONITORING", "I3A-Rakousko", "I3A-Rakousko_DF",
        "I3A-Bavorsko", "I3A-Bavorsko_DF", "I3A-Sasko", "I3A-Sasko_DF", "I3A-Slovensko", "I3A-Slovensko_DF",
        "I3A-Polsko", "I3A-Polsko_DF" };
    // Expected human-resources members: the plain and suffixed OPRLZ and JPD3 codes plus both
    // EQUAL codes.
    const QStringList humanResources = { "OPRLZ", "OPRLZ-GP", "OPRLZ-TA", "OPRLZ-NROS", "OPRLZ-SP", "JPD3",
        "JPD3-GP", "JPD3-TA", "JPD3-NROS", "JPD3-SP", "EQUAL", "EQUAL-TA" };
    // Expected members of SetsNewCostItemsToCountOne: the ten I3A codes from the family list plus
    // three named codes.
    QStringList countOne = I3AFamilyCodes();
    countOne << "OPRLZ-GP"
             << "OPRLZ-TA"
             << "EQUAL";
    for (const QString& code : all) {
        SCOPED_TRACE(code.toStdString());
        ProgrammeConfiguration config;
        config.OPName = code;
        EXPECT_EQ(IsMonitoring(config), code == QLatin1String("MONITORING"));
        EXPECT_EQ(IsHumanResourcesProgramme(config), humanResources.contains(code));
        EXPECT_EQ(SetsNewCostItemsToCountOne(config), countOne.contains(code));
        // The list overload: asking for I3A-Sasko and EQUAL matches I3A-Sasko, I3A-Sasko_DF
        // through the shortened rule, and EQUAL exactly, while EQUAL-TA stays out. startsWith
        // gives the right expectation because no other code in the list begins with I3A-Sasko.
        EXPECT_EQ(IsProgrammeOrShortened(config, { QStringLiteral("I3A-Sasko"), QStringLiteral("EQUAL") }),
            code.startsWith(QLatin1String("I3A-Sasko")) || code == QLatin1String("EQUAL"));
    }
}

} // namespace
} // namespace dotarix
