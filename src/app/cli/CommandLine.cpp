/*
 * Front end of the command line. ParseCommandLine strips --install-dir, in either spelling and
 * from any position, out of the arguments. CommandNeedsWidgets tells the caller from the verb
 * whether a widget application is needed. RunCommandLine builds a fresh list of commands,
 * dispatches on the first argument and passes the remaining arguments to the matching command.
 * Help prints the usage to stdout with code 0, while an unknown or missing verb prints it to
 * stderr with code 2.
 */
#include "app/cli/CommandLine.h"

#include "app/cli/CheckCommand.h"
#include "app/cli/DecryptCommand.h"
#include "app/cli/DumpCommand.h"
#include "app/cli/EncryptCommand.h"
#include "app/cli/ExportCommand.h"
#include "app/cli/FinalSaveCommand.h"
#include "app/cli/HashCommand.h"
#include "app/cli/InfoCommand.h"
#include "app/cli/NewCommand.h"
#include "app/cli/PdfCommand.h"
#include "app/cli/ProgrammesCommand.h"
#include "app/cli/VersionCommand.h"

#include <QTextStream>

#include <memory>
#include <vector>

namespace dotarix {

namespace {

// The usage text lists the commands in this order, and dispatch takes the first command whose Name
// matches, so every name must stay distinct to be reachable.
std::vector<std::unique_ptr<CliCommand>> Commands()
{
    std::vector<std::unique_ptr<CliCommand>> commands;
    commands.push_back(std::make_unique<VersionCommand>());
    commands.push_back(std::make_unique<ProgrammesCommand>());
    commands.push_back(std::make_unique<InfoCommand>());
    commands.push_back(std::make_unique<DumpCommand>());
    commands.push_back(std::make_unique<NewCommand>());
    commands.push_back(std::make_unique<HashCommand>());
    commands.push_back(std::make_unique<EncryptCommand>());
    commands.push_back(std::make_unique<DecryptCommand>());
    commands.push_back(std::make_unique<ExportCommand>());
    commands.push_back(std::make_unique<FinalSaveCommand>());
    commands.push_back(std::make_unique<PdfCommand>());
    commands.push_back(std::make_unique<CheckCommand>());
    return commands;
}

} // namespace

CommandLineRequest ParseCommandLine(const QStringList& arguments)
{
    CommandLineRequest request;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--install-dir")) {
            // An --install-dir with no value after it stops parsing with an error; the arguments
            // collected up to that point stay in the request.
            if (i + 1 >= arguments.size()) {
                request.Error = QStringLiteral("Za --install-dir chybí složka instalace.");
                return request;
            }
            // A repeated option overrides the earlier ones, so the last folder given wins.
            request.InstallationFolder = arguments.at(++i);
        } else if (argument.startsWith(QLatin1String("--install-dir="))) {
            // 14 is the length of "--install-dir=", so "--install-dir=/opt/x" yields "/opt/x", and
            // "--install-dir=" alone yields an empty folder.
            request.InstallationFolder = argument.mid(14);
        } else {
            request.Arguments << argument;
        }
    }
    return request;
}

bool CommandNeedsWidgets(const QStringList& arguments)
{
    // Only the verb position counts, so an empty list or any other verb needs no widgets.
    return !arguments.isEmpty()
        && (arguments.front() == QLatin1String("check") || arguments.front() == QLatin1String("final-save"));
}

int RunCommandLine(
    const QStringList& arguments, const QString& installationFolder, QTextStream& out, QTextStream& err)
{
    CliContext context { installationFolder, out, err };
    const auto commands = Commands();
    // The lambda prints the usage to either stream, so help can go to stdout and errors to stderr.
    const auto printUsage = [&commands](QTextStream& stream) {
        stream << "Použití: dotarix [--install-dir SLOŽKA] [příkaz]\n"
               << "Bez příkazu se spustí editor žádostí. Příkazy:\n";
        for (const auto& command : commands)
            stream << "  " << command->Usage() << '\n';
    };
    // Help is recognised only as the first argument: "dotarix check --help" goes to check, which
    // rejects --help as its path with its own usage line.
    if (!arguments.isEmpty()
        && (arguments.front() == QLatin1String("--help") || arguments.front() == QLatin1String("-h"))) {
        printUsage(out);
        return 0;
    }
    if (!arguments.isEmpty()) {
        for (const auto& command : commands) {
            if (command->Name() == arguments.front())
                return command->Execute(arguments.mid(1), context);
        }
        err << "Neznámý příkaz: " << arguments.front() << '\n';
    }
    // Reached for an unknown verb, after its error line, and for an empty argument list.
    printUsage(err);
    return 2;
}

} // namespace dotarix
