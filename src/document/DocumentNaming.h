#pragma once

#include <QString>

namespace dotarix {

struct ProgrammeConfiguration;

// The file name a request name is stored under: letters, digits and "()-.@_~" kept, blanks
// as "_", Czech accented letters folded, everything else dropped, at most 20 characters.
QString FileNameFromRequestName(const QString& name);
// DocumentFolder + FileNameFromRequestName(name) + FileExt.
QString DocumentPathForName(const ProgrammeConfiguration& config, const QString& name);
// The backup copy kept beside a document.
QString BackupPathFor(const QString& documentPath);
// An exchange file delivered by the monitoring system ("*_E_INI_*.xml").
bool IsCarrierFileName(const QString& path);

} // namespace dotarix
