#pragma once

#include <QString>

namespace dotarix {

// Starts the editor window and runs it until it closes; returns the exit code.
int RunEditor(int& argc, char** argv, const QString& installationFolder);

} // namespace dotarix
