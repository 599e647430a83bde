/*
 * Finds the separator in the locale's short date and time formats: the first character that is not
 * a letter, or "." and ":" when every character is a letter.
 */
#include "controls/LocaleSeparators.h"

#include <QLocale>

namespace dotarix {

namespace {

QString FirstNonLetter(const QString& format, const QString& fallback)
{
    for (QChar c : format) {
        if (!c.isLetter())
            return QString(c);
    }
    return fallback;
}

} // namespace

QString DateSeparator()
{
    return FirstNonLetter(QLocale().dateFormat(QLocale::ShortFormat), QStringLiteral("."));
}

QString TimeSeparator()
{
    return FirstNonLetter(QLocale().timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

} // namespace dotarix
