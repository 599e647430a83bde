/*
 * Builds a collator on the Czech locale with the requested case sensitivity.
 */
#include "engines/dataset/CzechCollation.h"

#include <QLocale>

namespace dotarix {

QCollator CzechCollator(Qt::CaseSensitivity sensitivity)
{
    QCollator collator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    collator.setCaseSensitivity(sensitivity);
    return collator;
}

} // namespace dotarix
