/*
 * Reads a whole file into memory, throwing an Error with the path and Qt's error text when it
 * cannot be opened or read.
 */
#include "store/WholeFile.h"

#include "platform/Error.h"

#include <QFile>

namespace dotarix {

QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(path, file.errorString()));
    return bytes;
}

} // namespace dotarix
