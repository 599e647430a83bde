#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace dotarix {

// What every command of the command line gets besides its own arguments.
struct CliContext {
    QString InstallationFolder;
    QTextStream& Out;
    QTextStream& Err;
};

// One verb of the command line. Execute returns the process exit code.
class CliCommand {
public:
    virtual ~CliCommand() = default;
    virtual QString Name() const = 0;
    // One line for the usage text: arguments and what the command does.
    virtual QString Usage() const = 0;
    virtual int Execute(const QStringList& arguments, CliContext& context) = 0;
};

} // namespace dotarix
