#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace dotarix {

struct CommandLineRequest {
    QString InstallationFolder; // empty: the executable's folder
    QStringList Arguments; // without the program name and --install-dir
    QString Error; // a malformed option
};

// Splits "--install-dir DIR" (accepted anywhere) from the rest of the arguments.
CommandLineRequest ParseCommandLine(const QStringList& arguments);

// Whether the verb builds forms (without showing them) and so needs a widget application.
bool CommandNeedsWidgets(const QStringList& arguments);

// Runs the verb named by the first argument; returns the exit code.
int RunCommandLine(
    const QStringList& arguments, const QString& installationFolder, QTextStream& out, QTextStream& err);

} // namespace dotarix
