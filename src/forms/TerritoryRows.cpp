/*
 * Derives a territorial code's level name and its district, and flags which units a programme
 * offers as places. The level comes from the code's trimmed length, with separate tables for codes
 * starting "AT" and "PL". Programme names in ProgrammeConfiguration choose between special offer
 * rules and the default pruning of units outside the programme.
 */
#include "forms/TerritoryRows.h"

#include "programme/ProgrammeConfiguration.h"

#include <QSet>

namespace dotarix {

namespace {

int CodeLevel(const QString& code)
{
    // Codes under seven characters give their trimmed length minus two and longer ones give 5:
    // "CZ010" gives 3, "CZ0100" gives 4.
    return code.size() < 7 ? int(code.trimmed().size()) - 2 : 5;
}

} // namespace

QString TerritoryLevel(const QString& code, const QString& name, const ProgrammeConfiguration& configuration)
{
    const int length = int(code.trimmed().size());
    // Austrian and Polish codes are decided here and never reach the general levels.
    if (code.startsWith(QLatin1String("AT"))) {
        switch (length) {
        case 3:
            return QStringLiteral("R nuts1");
        case 4:
            return QStringLiteral("R nuts2");
        case 5:
            return QStringLiteral("R nuts3");
        default:
            return QString();
        }
    }
    if (code.startsWith(QLatin1String("PL"))) {
        // In this programme, a name starting with "Powiat" after leading spaces, in any letter
        // case, decides the level whatever the code's length.
        if (configuration.IsOPName({ QStringLiteral("I3A-Polsko_DF") })) {
            QString trimmed = name;
            while (!trimmed.isEmpty() && trimmed.front().isSpace())
                trimmed.remove(0, 1);
            if (trimmed.toUpper().startsWith(QLatin1String("POWIAT")))
                return QStringLiteral("Powiat");
        }
        switch (length) {
        case 4:
            return QStringLiteral("NTS II");
        case 5:
            return QStringLiteral("NTS III");
        case 6:
            return QStringLiteral("Powiat");
        case 12:
            return QStringLiteral("Gmina");
        default:
            return QString();
        }
    }
    switch (const int level = CodeLevel(code)) {
    case 3:
        return QStringLiteral("Kraj");
    case 4:
        return QStringLiteral("Okres");
    case 5:
        return QStringLiteral("Obec");
    default:
        // Any other level, such as 1 for a three-character code, is named by its number.
        return QStringLiteral("NUTS %1").arg(level);
    }
}

QString TerritoryDistrict(const QString& code, const QHash<QString, QString>& districtNames)
{
    // Only a general code of level 5 has a district. Its first six characters are the district's
    // code, and an unknown one gives an empty name.
    if (code.startsWith(QLatin1String("AT")) || code.startsWith(QLatin1String("PL")) || CodeLevel(code) != 5)
        return QString();
    return districtNames.value(code.left(6));
}

QVector<bool> OfferedPlaces(const QVector<TerritoryUnit>& units, const ProgrammeConfiguration& configuration)
{
    QVector<bool> offered(units.size(), true);
    // The programme checks run in order and the first match decides; otherwise every unit starts
    // as offered.
    if (configuration.IsOPName({ QStringLiteral("OPRLZ-NROS") })) {
        for (qsizetype i = 0; i < units.size(); ++i)
            offered[i] = !units[i].outsideProgramme && units[i].code.size() == 5;
        return offered;
    }
    if (configuration.IsOPName({ QStringLiteral("JPD3-NROS") })) {
        for (qsizetype i = 0; i < units.size(); ++i)
            offered[i] = !units[i].outsideProgramme && units[i].code.size() == 6
                && units[i].code.startsWith(QLatin1String("CZ010"));
        return offered;
    }
    // Units outside the programme's area go, and with them the municipalities below them.
    QSet<QString> removed;
    for (qsizetype i = 0; i < units.size(); ++i) {
        // The codes of removed units are kept so that longer codes under them can be dropped; only
        // a removed code of exactly six characters can equal a six-character prefix.
        if (units[i].outsideProgramme && units[i].code.size() <= 6) {
            offered[i] = false;
            removed.insert(units[i].code);
        }
    }
    if (!removed.isEmpty()) {
        for (qsizetype i = 0; i < units.size(); ++i)
            if (units[i].code.size() > 6 && removed.contains(units[i].code.left(6)))
                offered[i] = false;
    }
    return offered;
}

} // namespace dotarix
