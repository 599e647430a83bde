#pragma once

#include <QString>

namespace dotarix {

// Starts the editor window and runs it until it closes; returns the exit code.
int RunEditor(int& argc, char** argv, const QString& installationFolder);

// What start-up sets before the main window exists: the version text, no current payment
// application, and the required-field colour from the user's settings (written there when
// missing).
void PrepareProcessState();

} // namespace dotarix
