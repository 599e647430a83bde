/*
 * Prints the tables of a document file as CSV. After the path and the optional --table and
 * --code-lists are parsed, the whole document is loaded. Then either the one named table is
 * written, or every table is written under a "# name" line, with a blank line between tables.
 * --code-lists switches the source from the document tables to the code lists saved in the file.
 */
#include "app/cli/DumpCommand.h"

#include "app/cli/DocumentFileCheck.h"
#include "app/cli/ExchangeCommand.h"
#include "app/cli/TableCsv.h"
#include "engines/dataset/Dataset.h"
#include "platform/Error.h"
#include "store/DocumentHeader.h"
#include "store/TNaxClientDatasetList.h"

#include <QTextStream>

namespace dotarix {

int DumpCommand::Execute(const QStringList& arguments, CliContext& context)
{
    QString path;
    QString table;
    bool codeLists = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A --table with no value after it falls through to the usage branch, and so does a second
        // path.
        if (argument == QLatin1String("--table") && i + 1 < arguments.size()) {
            table = arguments.at(++i);
        } else if (argument == QLatin1String("--code-lists")) {
            codeLists = true;
        } else if (path.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            path = argument;
        } else {
            context.Err << "Použití: dotarix " << Usage() << '\n';
            return 2;
        }
    }
    if (path.isEmpty()) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }

    TNaxClientDatasetList tables;
    TNaxClientDatasetList codeListTables;
    try {
        // The header returned here is not needed; only the load failure matters, and it ends with
        // code 1.
        LoadDocumentChecked(path, tables, codeListTables);
    } catch (const std::exception& error) {
        context.Err << OneLine(ErrorMessage(error)) << '\n';
        return 1;
    }

    // A --table lookup searches the chosen source, so "--code-lists --table X" looks for X among
    // the code lists.
    TNaxClientDatasetList& source = codeLists ? codeListTables : tables;
    if (!table.isEmpty()) {
        Dataset* found = source.Find(table);
        if (!found) {
            // A missing table ends with code 1, as a failed load does, because the arguments
            // themselves were well-formed.
            context.Err << "Tabulka " << table << " v souboru není.\n";
            return 1;
        }
        WriteTableCsv(*found, context.Out);
        return 0;
    }
    for (int i = 0; i < source.Count(); ++i) {
        // The blank line goes before every table except the first, so the output neither starts
        // nor ends with one.
        if (i > 0)
            context.Out << '\n';
        context.Out << "# " << source.Names(i) << '\n';
        WriteTableCsv(*source.Items(i), context.Out);
    }
    return 0;
}

} // namespace dotarix
