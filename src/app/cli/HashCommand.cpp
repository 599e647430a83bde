/*
 * Prints the identification hash of exactly one text argument; any other count prints usage and
 * returns 2.
 */
#include "app/cli/HashCommand.h"

#include "exchange/IdentificationHash.h"

#include <QTextStream>

namespace dotarix {

int HashCommand::Execute(const QStringList& arguments, CliContext& context)
{
    if (arguments.size() != 1) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }
    context.Out << IdentificationHash(arguments.front()) << '\n';
    return 0;
}

} // namespace dotarix
