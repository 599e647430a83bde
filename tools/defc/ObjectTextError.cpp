/*
 * Builds the located error, so the full message carries "file:line:column: " while the place and
 * the bare reason stay readable on their own.
 */
#include "defc/ObjectTextError.h"

namespace dotarix {

namespace {

QString Where(const QString& fileName, int line, int column)
{
    const QString file = fileName.isEmpty() ? QStringLiteral("<text>") : fileName;
    // A line of zero or less drops line and column from the message, and an empty file name
    // becomes <text>.
    if (line <= 0)
        return file + QStringLiteral(": ");
    return QStringLiteral("%1:%2:%3: ").arg(file).arg(line).arg(column);
}

} // namespace

ObjectTextError::ObjectTextError(const QString& fileName, int line, int column, const QString& reason)
    : Error(Where(fileName, line, column) + reason)
    , fileName_(fileName)
    , line_(line)
    , column_(column)
    , reason_(reason)
{
}

} // namespace dotarix
