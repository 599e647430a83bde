/*
 * Gives the version text as the DOTARIX_VERSION_TEXT macro, a compile-time string literal.
 */
#include "app/Version.h"

namespace dotarix {

QString VersionText()
{
    return QStringLiteral(DOTARIX_VERSION_TEXT);
}

} // namespace dotarix
