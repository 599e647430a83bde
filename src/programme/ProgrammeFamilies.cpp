/*
 * Groups programme codes into families and answers whether the running configuration's programme
 * code belongs to one. Every test hands a list of codes to ProgrammeConfiguration::IsOPName. Each
 * code list is built once, as a function-local static, on its first call. The I3A list pairs each
 * country code with its "_DF" shortened counterpart. The combined tests join a family test with a
 * few extra codes.
 */
#include "programme/ProgrammeFamilies.h"

#include "programme/ProgrammeConfiguration.h"

namespace dotarix {

namespace {

// Marks the shortened variant of a programme. It is used both to build the I3A list and to test a
// configuration, so the two stay in step.
const QString kShortenedSuffix = QStringLiteral("_DF");

} // namespace

const QStringList& OprlzJpd3FamilyCodes()
{
    static const QStringList codes = { QStringLiteral("OPRLZ-GP"), QStringLiteral("OPRLZ-TA"),
        QStringLiteral("OPRLZ-NROS"), QStringLiteral("OPRLZ-SP"), QStringLiteral("JPD3-GP"),
        QStringLiteral("JPD3-TA"), QStringLiteral("JPD3-NROS"), QStringLiteral("JPD3-SP") };
    return codes;
}

const QStringList& Jpd2FamilyCodes()
{
    static const QStringList codes
        = { QStringLiteral("JPD2"), QStringLiteral("JPD2-AKCE"), QStringLiteral("JPD2-TA") };
    return codes;
}

const QStringList& I3AFamilyCodes()
{
    // Built by a lambda on the first call. The five countries give ten codes, for example
    // "I3A-Polsko" and "I3A-Polsko_DF".
    static const QStringList codes = [] {
        QStringList all;
        for (const char* country : { "Rakousko", "Bavorsko", "Sasko", "Slovensko", "Polsko" }) {
            const QString code = QStringLiteral("I3A-") + QLatin1String(country);
            all << code << code + kShortenedSuffix;
        }
        return all;
    }();
    return codes;
}

bool IsOprlzJpd3Family(const ProgrammeConfiguration& config)
{
    return config.IsOPName(OprlzJpd3FamilyCodes());
}

bool IsJpd2Family(const ProgrammeConfiguration& config)
{
    return config.IsOPName(Jpd2FamilyCodes());
}

bool IsI3AFamily(const ProgrammeConfiguration& config)
{
    return config.IsOPName(I3AFamilyCodes());
}

bool IsShortenedVariant(const ProgrammeConfiguration& config)
{
    // Both conditions are needed: a code outside the I3A family that happens to end in "_DF" is
    // not reported as a shortened variant.
    return IsI3AFamily(config) && config.OPName.endsWith(kShortenedSuffix);
}

bool IsProgrammeOrShortened(const ProgrammeConfiguration& config, const QString& code)
{
    // An empty code is refused outright. Without this check it would be tested as the pair "" and
    // "_DF".
    return !code.isEmpty() && config.IsOPName({ code, code + kShortenedSuffix });
}

bool IsProgrammeOrShortened(const ProgrammeConfiguration& config, std::initializer_list<QString> codes)
{
    // Returns true on the first code that matches, and false for an empty list.
    for (const QString& code : codes) {
        if (IsProgrammeOrShortened(config, code))
            return true;
    }
    return false;
}

bool IsMonitoring(const ProgrammeConfiguration& config)
{
    return config.IsOPName({ QStringLiteral("MONITORING") });
}

bool IsHumanResourcesProgramme(const ProgrammeConfiguration& config)
{
    return IsOprlzJpd3Family(config)
        || config.IsOPName({ QStringLiteral("OPRLZ"), QStringLiteral("JPD3"), QStringLiteral("EQUAL"),
            QStringLiteral("EQUAL-TA") });
}

bool SetsNewCostItemsToCountOne(const ProgrammeConfiguration& config)
{
    return IsI3AFamily(config)
        || config.IsOPName(
            { QStringLiteral("OPRLZ-GP"), QStringLiteral("OPRLZ-TA"), QStringLiteral("EQUAL") });
}

} // namespace dotarix
