#pragma once

#include <QString>

class QCoreApplication;

namespace dotarix {

// Starts the editor window and runs it until it closes; returns the exit code.
int RunEditor(int& argc, char** argv, const QString& installationFolder);

// What start-up sets before the main window exists: the version text, no current payment
// application, and the required-field colour from the user's settings (written there when
// missing).
void PrepareProcessState();

// Numbers and dates in the Czech locale whatever the machine's, and Qt's own dialogs and
// standard buttons in Czech (the translations of Qt installed with the system). False when
// the translations were not found; the program then runs with Qt's English texts.
bool UseCzech(QCoreApplication& app);

} // namespace dotarix
