// Code-list CSV files as defc reads them into a table: the typed header, every cell of every
// row, quoting and line breaks. Faults are DefcError (an Error) and leave the list as it was.

#include "defc/CodeListCsv.h"
#include "platform/Error.h"
#include "store/TNaxClientDatasetList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("CISELNIK.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    dotarix::TNaxClientDatasetList list;
    try {
        dotarix::defc::AddCodeListCsv(list, path);
        if (list.Count() != 1)
            __builtin_trap();
        (void)dotarix::defc::DatasetToCsv(*list.Items(0));
    } catch (const dotarix::Error&) {
        if (list.Count() != 0)
            __builtin_trap();
    }
    return 0;
}
