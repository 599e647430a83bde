/*
 * Builds the DefcError message from file, line and reason. For example, ("a.form", 3, "x") gives
 * "a.form:3: x", a line of 0 or less gives "a.form: x", and an empty file name gives just "x".
 */
#include "defc/DefcError.h"

namespace dotarix::defc {

namespace {

QString Located(const QString& fileName, int line, const QString& reason)
{
    if (fileName.isEmpty())
        return reason;
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(fileName, reason);
    return QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(reason);
}

} // namespace

DefcError::DefcError(const QString& fileName, int line, const QString& reason)
    : Error(Located(fileName, line, reason))
    , fileName_(fileName)
    , line_(line)
    , reason_(reason)
{
}

DefcError::DefcError(const QString& reason)
    : Error(reason)
    , reason_(reason)
{
}

} // namespace dotarix::defc
