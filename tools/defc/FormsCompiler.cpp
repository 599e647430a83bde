/*
 * Turns .form sources into named binary object streams. CompileForms reads each file into an
 * ObjectNode tree, and ComposeParts replaces inline entries by part files found in the part
 * folders. Each composed tree is then serialized and added to the list under its definition name.
 * Compose walks the tree recursively and keeps the chain of parts being expanded, so a part that
 * reaches itself is reported instead of recursing without end. Faults of the text reader and the
 * writer are rethrown as DefcError, so callers handle one error type.
 */
#include "defc/FormsCompiler.h"

#include "defc/DefcError.h"
#include "defc/ObjectText.h"
#include "store/ObjectStreamWriter.h"
#include "store/TNaxStreamList.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace dotarix::defc {

QString DefinitionName(const QString& className)
{
    // Drops only the first character: "TMainForm" gives "MainForm". A one-letter or empty class
    // gives an empty name, which CompileForms rejects.
    return className.mid(1);
}

QStringList CollectFormFiles(const QStringList& inputs)
{
    QStringList files;
    const QString pattern = QStringLiteral("*.") + QLatin1String(kFormExtension);
    for (const QString& input : inputs) {
        const QFileInfo info(input);
        if (info.isDir()) {
            // Only files directly in the folder, sorted by name, so the compile order and thus the
            // stream order is repeatable.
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

namespace {

void Compose(ObjectNode& node, const QStringList& partFolders, const QString& fileName, QStringList& using_)
{
    for (ObjectNode& child : node.Children) {
        if (child.IsInline()) {
            QString partPath;
            // The first folder holding <name>.form wins; later folders are not searched.
            for (const QString& folder : partFolders) {
                const QString candidate
                    = QDir(folder).filePath(child.Name + QLatin1Char('.') + QLatin1String(kFormExtension));
                if (QFileInfo(candidate).isFile()) {
                    partPath = candidate;
                    break;
                }
            }
            if (partPath.isEmpty())
                throw DefcError(fileName, 0, QStringLiteral("sdílený díl %1 nenalezen").arg(child.Name));
            // using_ is the chain of parts being expanded, compared without case. If A uses B and
            // B uses A, the second A is rejected with the chain "A > B" in the message.
            if (using_.contains(child.Name, Qt::CaseInsensitive))
                throw DefcError(partPath, 1,
                    QStringLiteral("díl %1 používá sám sebe (%2)")
                        .arg(child.Name, using_.join(QStringLiteral(" > "))));
            ObjectNode part;
            try {
                part = ReadObjectTextFile(partPath);
            } catch (const ObjectTextError& error) {
                throw DefcError(error.Message());
            }
            // The part's root must carry the entry's name and class, compared without case.
            if (part.Name.compare(child.Name, Qt::CaseInsensitive) != 0
                || part.ClassName.compare(child.ClassName, Qt::CaseInsensitive) != 0)
                throw DefcError(partPath, 1,
                    QStringLiteral("díl je %1: %2, použit jako %3: %4")
                        .arg(part.Name, part.ClassName, child.Name, child.ClassName));
            // An entry property replaces the part's property of the same name in place, keeping
            // the part's order; properties the part lacks are appended.
            for (Property& own : child.Properties) {
                auto same = std::find_if(part.Properties.begin(), part.Properties.end(),
                    [&own](const Property& p) { return p.Name.compare(own.Name, Qt::CaseInsensitive) == 0; });
                if (same != part.Properties.end())
                    same->Value = own.Value;
                else
                    part.Properties.push_back(own);
            }
            // The entry's own children come after the part's children.
            for (ObjectNode& ownChild : child.Children)
                part.Children.push_back(std::move(ownChild));
            // The entry keeps its own spelling of the name, its flags and its position. Because
            // the flags are copied from the inline entry, the inline bit must be cleared
            // afterwards or the node would stay marked inline.
            part.Name = child.Name;
            part.Flags = child.Flags;
            part.ChildPosition = child.ChildPosition;
            part.SetInline(false);
            using_.append(child.Name);
            // Nested parts report faults against this part's file. The name is popped afterwards
            // so that sibling entries may use the same part again.
            Compose(part, partFolders, partPath, using_);
            using_.removeLast();
            child = std::move(part);
        } else {
            Compose(child, partFolders, fileName, using_);
        }
    }
}

} // namespace

void ComposeParts(ObjectNode& root, const QStringList& partFolders, const QString& fileName)
{
    QStringList using_;
    // Compose only looks at children, so an inline root is put into a temporary holder, expanded
    // like any entry, and then moved back out.
    if (root.IsInline()) {
        // A whole definition taken from the shared parts (a dialog several families show).
        ObjectNode holder;
        holder.Children.push_back(std::move(root));
        Compose(holder, partFolders, fileName, using_);
        root = std::move(holder.Children.front());
        return;
    }
    Compose(root, partFolders, fileName, using_);
}

void CompileForms(const QStringList& formFiles, TNaxMemoryStreamList& list, const QStringList& partFolders)
{
    QHash<QString, QString> fileOfName;
    for (const QString& path : formFiles) {
        ObjectNode root;
        try {
            root = ReadObjectTextFile(path);
        } catch (const ObjectTextError& error) {
            throw DefcError(error.Message());
        }
        ComposeParts(root, partFolders, path);
        const QString name = DefinitionName(root.ClassName);
        if (name.isEmpty())
            throw DefcError(path, 1,
                QStringLiteral("třída kořenového objektu '%1' je příliš krátká na jméno definice")
                    .arg(root.ClassName));
        // Keys are upper-cased, so "MainForm" and "mainform" collide; the error names the file
        // that came first.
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
