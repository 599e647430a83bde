/*
 * Stores a document as one file: the header, then the tables, then the code lists. Load reads them
 * back in that same order, and ReadHeader reads only the header. Save writes through QSaveFile, so
 * the target file is replaced only when commit succeeds.
 */
#include "store/DocumentFile.h"

#include "platform/Error.h"
#include "store/TNaxClientDatasetList.h"

#include <QFile>
#include <QSaveFile>

namespace dotarix {

namespace {

void OpenForReading(QFile& file)
{
    // A file that cannot be opened throws an Error naming the path and the reason.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(file.fileName(), file.errorString()));
}

} // namespace

void DocumentFile::Save(const QString& path, const DocumentHeader& header, TNaxClientDatasetList& tables,
    TNaxClientDatasetList& codeLists)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
    header.Write(&file);
    tables.SaveToStream(&file, false);
    codeLists.SaveToStream(&file, false);
    // If commit fails, an error is thrown and the file at the path is not replaced.
    if (!file.commit())
        throw Error(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
}

DocumentHeader DocumentFile::ReadHeader(const QString& path)
{
    QFile file(path);
    OpenForReading(file);
    return DocumentHeader::Read(&file);
}

DocumentHeader DocumentFile::Load(
    const QString& path, TNaxClientDatasetList& tables, TNaxClientDatasetList& codeLists)
{
    QFile file(path);
    OpenForReading(file);
    const DocumentHeader header = DocumentHeader::Read(&file);
    // Tables and code lists are read in the same order Save wrote them.
    tables.LoadFromStream(&file);
    codeLists.LoadFromStream(&file);
    return header;
}

} // namespace dotarix
