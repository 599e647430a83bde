#pragma once

#include <QString>
#include <QStringList>

namespace dotarix {
class TNaxMemoryStreamList;
struct ObjectNode;
} // namespace dotarix

namespace dotarix::defc {

// Window definitions are text files with the extension ".form", one form each. The form
// reader finds a definition by its form class name without the leading letter ("TMainForm"
// reads "MainForm"), so each compiled stream is named that way after its root object's class.
inline constexpr const char* kFormExtension = "form";

// The name a definition is stored under for a root object of class className.
QString DefinitionName(const QString& className);

// The .form files of the inputs: a folder gives its *.form files by name, a file itself.
QStringList CollectFormFiles(const QStringList& inputs);

// Parses every file into its binary object stream and appends it to list, in file order.
// Two definitions of one name (letters compared without case) are an error naming both files.
// An entry flagged inline stands for the shared part of its name: the file <name>.form in the
// first of partFolders that has it, whose root must be of the entry's class. The part's
// properties come first, the entry's own follow (replacing those of the same name), then the
// part's children and the entry's own. Parts may use parts. A root flagged inline takes the
// whole definition from the part of its name.
void CompileForms(
    const QStringList& formFiles, TNaxMemoryStreamList& list, const QStringList& partFolders = {});

// Replaces every inline entry below root by its composed part.
void ComposeParts(ObjectNode& root, const QStringList& partFolders, const QString& fileName);

} // namespace dotarix::defc
