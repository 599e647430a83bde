/*
 * Lists each programme configuration found in the installation folder, one line each. Any argument
 * is refused with exit code 2.
 */
#include "app/cli/ProgrammesCommand.h"

#include "programme/ProgrammeConfigurationLoader.h"

#include <QTextStream>

namespace dotarix {

int ProgrammesCommand::Execute(const QStringList& arguments, CliContext& context)
{
    if (!arguments.isEmpty()) {
        context.Err << "Příkaz programmes nemá žádné parametry.\n";
        return 2;
    }
    for (const QString& entry : FindProgrammeConfigurations(context.InstallationFolder))
        context.Out << entry << '\n';
    return 0;
}

} // namespace dotarix
