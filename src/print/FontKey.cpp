/*
 * For example, Times New Roman with bold and italic gives TimesNewRoman,BoldItalic.
 */
#include "print/FontKey.h"

namespace dotarix {

QString FontKey(const QString& fontName, bool bold, bool italic)
{
    QString key = fontName;
    key.remove(QLatin1Char(' '));
    if (bold || italic)
        key += QLatin1Char(',');
    if (bold)
        key += QLatin1String("Bold");
    if (italic)
        key += QLatin1String("Italic");
    return key;
}

} // namespace dotarix
