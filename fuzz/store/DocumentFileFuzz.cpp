// Whole document files as the editor opens them: the header, the container of the
// document tables and the container of the code lists, each table loaded and read row by
// row. Any fault is an Error, and a file that opens saves and opens again to the same tables.

#include "engines/dataset/Dataset.h"
#include "platform/Error.h"
#include "store/DocumentFile.h"
#include "store/DocumentHeader.h"
#include "store/TNaxClientDatasetList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void ReadEveryRow(dotarix::TNaxClientDatasetList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        dotarix::Dataset& table = *list.Items(i);
        for (table.First(); !table.Eof(); table.Next())
            for (dotarix::Field* field : table.Fields())
                (void)field->AsString();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("document.opr"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    dotarix::TNaxClientDatasetList tables;
    dotarix::TNaxClientDatasetList codeLists;
    try {
        const dotarix::DocumentHeader header = dotarix::DocumentFile::Load(path, tables, codeLists);
        ReadEveryRow(tables);
        ReadEveryRow(codeLists);

        const QString copy = QDir(folder.path()).filePath(QStringLiteral("copy.opr"));
        dotarix::DocumentFile::Save(copy, header, tables, codeLists);
        dotarix::TNaxClientDatasetList tablesAgain;
        dotarix::TNaxClientDatasetList codeListsAgain;
        dotarix::DocumentFile::Load(copy, tablesAgain, codeListsAgain);
        if (tablesAgain.Count() != tables.Count() || codeListsAgain.Count() != codeLists.Count())
            __builtin_trap();
    } catch (const dotarix::Error&) {
    }
    return 0;
}
