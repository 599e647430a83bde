#pragma once

#include <QHash>
#include <QString>
#include <QVector>

namespace dotarix {

struct ProgrammeConfiguration;

// The rules of the territorial code list NUTS as the choice windows show it: the level a
// code stands for, the district of a municipality and which units a programme offers.

// The level name of a unit: "Kraj", "Okres", "Obec", "NUTS n", the Austrian and Polish
// levels, or empty for an Austrian or Polish code of no known length.
QString TerritoryLevel(const QString& code, const QString& name, const ProgrammeConfiguration& configuration);
// The name of the district a municipality lies in, looked up by the first six characters of
// its code among the districts (code -> name); empty for other levels or an unknown district.
QString TerritoryDistrict(const QString& code, const QHash<QString, QString>& districtNames);

struct TerritoryUnit {
    QString code;
    bool outsideProgramme = false; // ID_PROGRAM = -1
};
// Which units the places of realisation offer in the running programme, one flag per unit.
QVector<bool> OfferedPlaces(const QVector<TerritoryUnit>& units, const ProgrammeConfiguration& configuration);

} // namespace dotarix
