/*
 * Prints the program name and version; any arguments are ignored and the result is always 0.
 */
#include "app/cli/VersionCommand.h"

#include "app/Version.h"

#include <QTextStream>

namespace dotarix {

int VersionCommand::Execute(const QStringList&, CliContext& context)
{
    context.Out << "Dotarix " << VersionText() << '\n';
    return 0;
}

} // namespace dotarix
