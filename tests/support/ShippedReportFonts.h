#pragma once

#include "print/FontTable.h"
#include "print/TtfInfo.h"

#include <QString>

namespace dotarix::test {

// The report font files as the installation ships them.
inline QString FontyFolder()
{
    return QStringLiteral(DOTARIX_SOURCE_DIR "/programmes/fonty");
}

inline QString ReportFamily()
{
    TNaxTtfInfo info;
    info.SetFileName(FontyFolder() + QStringLiteral("/arialcopy.ttf"));
    return info.FamilyName();
}

// A font table of the report fonts only, with their family as the substitute, so that
// measurements do not depend on the fonts installed on the machine.
inline const TNaxFontTable& ReportFontTable()
{
    static const TNaxFontTable table = [] {
        TNaxFontTable t;
        t.Build({ FontyFolder() });
        t.substituteFamily = ReportFamily();
        return t;
    }();
    return table;
}

} // namespace dotarix::test
