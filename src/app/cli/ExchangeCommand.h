#pragma once

#include <QByteArray>
#include <QString>

class QTextStream;

namespace dotarix {

struct DocumentHeader;

// Helpers shared by the commands that read and write exchange documents.

// The bytes of a file, or of the standard input for an empty path; more than `limit`
// bytes throw, so that an endless pipe cannot exhaust the memory.
QByteArray ReadCommandInput(const QString& path, qint64 limit);

// One line for stderr: line breaks of a Czech message joined.
QString OneLine(QString message);

// Makes the programme configuration of the installation that the document was made with the
// running one (its code-list identifier preferred among several of the same programme) and
// sets the version text; throws when the installation has none for the programme.
void UseProgrammeOfDocument(const QString& installationFolder, const DocumentHeader& header);

} // namespace dotarix
