#pragma once

#include "programme/ProgrammeConfiguration.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace dotarix {

// Every configuration found below folder, depth first: a folder's subfolders (by name) come
// before its own *.opini files. Each entry is "name=full path"; files whose "op info" section
// has no name are left out. An empty folder means the folder of the executable.
QStringList FindProgrammeConfigurations(const QString& folder);

// Called with the resolved "WindowDefs" path as the last step of a load, so that the caller can
// fill the window-definitions container; whatever it throws ends the load.
using WindowDefinitionsLoader = std::function<void(const QString& windowDefsPath)>;

// Reads an .opini file. A missing required key throws Error("Chybný ini soubor: " + iniPath).
// Logo paths and scales are resolved here; composing the title picture is left to the shell.
ProgrammeConfiguration LoadProgrammeConfiguration(
    const QString& iniPath, const WindowDefinitionsLoader& loadWindowDefinitions = {});

// A file value without a folder part is taken from the INI file's folder; anything else is
// used as written (relative paths against the current directory).
QString ResolveProgrammeFilePath(const QString& iniPath, const QString& value);

// The code-list file of a chosen grant schema: the schema's file name in the folder of the
// "StaticData" key, which stays the base however often a schema is chosen.
QString GrantSchemaStaticDataPath(const ProgrammeConfiguration& config, const GrantSchemaEntry& schema);

// Reads a logo scale written with "." as decimal separator; anything that is not a number
// reads as 1 so that a typing error shows the logo at its normal size.
double ParseLogoScale(const QString& text);

} // namespace dotarix
