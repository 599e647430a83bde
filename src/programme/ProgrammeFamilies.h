#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace dotarix {

struct ProgrammeConfiguration;

// The groups of programme codes that the application's rules treat alike. Each test is an
// exact IsOPName match over the family's codes, so a plain "OPRLZ" or "JPD3" is no member of
// the OPRLZ/JPD3 family.
const QStringList& OprlzJpd3FamilyCodes();
const QStringList& Jpd2FamilyCodes();
const QStringList& I3AFamilyCodes();

bool IsOprlzJpd3Family(const ProgrammeConfiguration& config);
bool IsJpd2Family(const ProgrammeConfiguration& config);
bool IsI3AFamily(const ProgrammeConfiguration& config);
// The shortened variant of a cross-border programme (one cost group, fewer checks).
bool IsShortenedVariant(const ProgrammeConfiguration& config);
// The programme `code` or its shortened variant `code` + "_DF" ("I3A-Polsko" covers both).
bool IsProgrammeOrShortened(const ProgrammeConfiguration& config, const QString& code);
bool IsProgrammeOrShortened(const ProgrammeConfiguration& config, std::initializer_list<QString> codes);

// MONITORING: monitoring reports of running projects instead of applications.
bool IsMonitoring(const ProgrammeConfiguration& config);
// The OPRLZ and JPD3 programmes with all their variants, and EQUAL with EQUAL-TA: their
// monitoring system takes the document file along with the export, and their print lists
// the document's own rows of the description tables.
bool IsHumanResourcesProgramme(const ProgrammeConfiguration& config);
// Programmes whose budget items carry no count of their own: a new document starts every
// copied cost row at count 1 (the I3A family, OPRLZ-GP, OPRLZ-TA and EQUAL).
bool SetsNewCostItemsToCountOne(const ProgrammeConfiguration& config);

} // namespace dotarix
