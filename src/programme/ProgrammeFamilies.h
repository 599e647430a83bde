#pragma once

#include <QString>
#include <QStringList>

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

} // namespace dotarix
