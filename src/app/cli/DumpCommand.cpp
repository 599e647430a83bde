#include "app/cli/DumpCommand.h"

#include "app/cli/DocumentFileCheck.h"
#include "app/cli/TableCsv.h"
#include "engines/dataset/Dataset.h"
#include "platform/Error.h"
#include "store/DocumentFile.h"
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
        ReadDocumentHeaderChecked(path);
        DocumentFile::Load(path, tables, codeListTables);
    } catch (const std::exception& error) {
        const auto* own = dynamic_cast<const Error*>(&error);
        QString message = own ? own->Message() : QString::fromLocal8Bit(error.what());
        if (!own || !message.startsWith(QLatin1String("Soubor ")))
            message = QStringLiteral("Soubor %1 není čitelný dokument žádosti: %2").arg(path, message);
        context.Err << message.replace(u'\n', u' ').remove(u'\r') << '\n';
        return 1;
    }

    TNaxClientDatasetList& source = codeLists ? codeListTables : tables;
    if (!table.isEmpty()) {
        Dataset* found = source.Find(table);
        if (!found) {
            context.Err << "Tabulka " << table << " v souboru není.\n";
            return 1;
        }
        WriteTableCsv(*found, context.Out);
        return 0;
    }
    for (int i = 0; i < source.Count(); ++i) {
        if (i > 0)
            context.Out << '\n';
        context.Out << "# " << source.Names(i) << '\n';
        WriteTableCsv(*source.Items(i), context.Out);
    }
    return 0;
}

} // namespace dotarix
