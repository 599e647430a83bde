/*
 * Prints the checked header of one document file as "name: value" lines. A wrong argument count
 * prints usage and returns 2; an Error while reading returns 1.
 */
#include "app/cli/InfoCommand.h"

#include "app/cli/DocumentFileCheck.h"
#include "document/DocumentRegister.h"
#include "platform/Error.h"
#include "store/DocumentHeader.h"

#include <QTextStream>

namespace dotarix {

int InfoCommand::Execute(const QStringList& arguments, CliContext& context)
{
    if (arguments.size() != 1) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }
    try {
        const DocumentHeader header = ReadDocumentHeaderChecked(arguments.front());
        QTextStream& out = context.Out;
        out << "request-name: " << header.RequestName << '\n'
            << "last-change: " << DocumentLastChange(header).toString(Qt::ISODate) << '\n'
            << "state: " << static_cast<int>(header.State) << '\n'
            << "programme: " << header.OPName << '\n'
            << "payment-count: " << header.PaymentCount << '\n'
            << "static-data-uid: " << header.StaticDataUID << '\n'
            << "window-defs-uid: " << header.WindowDefsUID << '\n'
            << "key-name: " << header.KeyName << '\n'
            << "kind: " << header.KindMarker << '\n';
        return 0;
    } catch (const Error& error) {
        // The message is kept on one line: line feeds become spaces and carriage returns are
        // dropped.
        context.Err << QString(error.Message()).replace(u'\n', u' ').remove(u'\r') << '\n';
        return 1;
    }
}

} // namespace dotarix
