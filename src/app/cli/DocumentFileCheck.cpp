/*
 * Validates a document file before it is used. ReadDocumentHeaderChecked rejects a missing path, a
 * folder, a file that cannot be opened, or a file whose fixed-size header is not followed by the
 * TPF0 marker, and otherwise parses the header bytes. LoadDocumentChecked runs the same check and
 * then loads the tables and code lists, wrapping any load failure into one message that names the
 * file.
 */
#include "app/cli/DocumentFileCheck.h"

#include "platform/Error.h"
#include "store/DocumentFile.h"
#include "store/DocumentHeader.h"

#include <QFile>
#include <QFileInfo>

namespace dotarix {

DocumentHeader ReadDocumentHeaderChecked(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("Soubor %1 neexistuje.").arg(path));
    if (QFileInfo(path).isDir())
        throw Error(QStringLiteral("%1 je složka, ne soubor dokumentu žádosti.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, file.errorString()));
    // The header is read together with four more bytes, which must spell TPF0; for a header of
    // kSize N, bytes N to N+3 are compared, and a shorter file fails the same way.
    const QByteArray start = file.read(DocumentHeader::kSize + 4);
    if (start.size() < DocumentHeader::kSize + 4 || !start.endsWith("TPF0"))
        throw Error(QStringLiteral("Soubor %1 není dokument žádosti.").arg(path));
    return DocumentHeader::FromBytes(start.left(DocumentHeader::kSize));
}

DocumentHeader LoadDocumentChecked(
    const QString& path, TNaxClientDatasetList& tables, TNaxClientDatasetList& codeLists)
{
    // The header is checked first, so a file that is not a document fails with that specific
    // message rather than a load error.
    const DocumentHeader header = ReadDocumentHeaderChecked(path);
    try {
        DocumentFile::Load(path, tables, codeLists);
    } catch (const std::exception& error) {
        throw Error(
            QStringLiteral("Soubor %1 není čitelný dokument žádosti: %2").arg(path, ErrorMessage(error)));
    }
    return header;
}

} // namespace dotarix
