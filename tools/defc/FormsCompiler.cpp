#include "defc/FormsCompiler.h"

#include "defc/DefcError.h"
#include "store/ObjectStreamWriter.h"
#include "defc/ObjectText.h"
#include "store/TNaxStreamList.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace dotarix::defc {

QString DefinitionName(const QString& className)
{
    return className.mid(1);
}

QStringList CollectFormFiles(const QStringList& inputs)
{
    QStringList files;
    const QString pattern = QStringLiteral("*.") + QLatin1String(kFormExtension);
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (info.isDir()) {
            for (const QFileInfo& file : QDir(input).entryInfoList({ pattern }, QDir::Files, QDir::Name))
                files.append(file.filePath());
        } else if (info.isFile()) {
            files.append(input);
        } else {
            throw DefcError(input, 0, QStringLiteral("složka ani soubor neexistuje"));
        }
    }
    return files;
}

void CompileForms(const QStringList& formFiles, TNaxMemoryStreamList& list)
{
    QHash<QString, QString> fileOfName;
    for (const QString& path : formFiles) {
        ObjectNode root;
        try {
            root = ReadObjectTextFile(path);
        } catch (const ObjectTextError& error) {
            throw DefcError(error.Message());
        }
        const QString name = DefinitionName(root.ClassName);
        if (name.isEmpty())
            throw DefcError(path, 1,
                QStringLiteral("třída kořenového objektu '%1' je příliš krátká na jméno definice")
                    .arg(root.ClassName));
        const QString key = name.toUpper();
        if (fileOfName.contains(key))
            throw DefcError(
                path, 1, QStringLiteral("definice %1 je už v souboru %2").arg(name, fileOfName.value(key)));
        fileOfName.insert(key, path);
        QByteArray bytes;
        try {
            bytes = ObjectStreamWriter::ToBytes(root);
        } catch (const Error& error) {
            throw DefcError(path, 0, error.Message());
        }
        list.AddFrom(name, bytes);
    }
}

} // namespace dotarix::defc
