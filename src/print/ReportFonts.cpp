/*
 * Locates the report font files, in a folder that can be set at run time, and reads the family
 * name the regular file declares.
 */
#include "print/ReportFonts.h"

#include "print/TtfInfo.h"

#include <QCoreApplication>
#include <QDir>

namespace dotarix {

namespace {

QString& ConfiguredFolder()
{
    // A function-local static, so a folder set once holds for the whole run; empty means the
    // default beside the executable.
    static QString folder;
    return folder;
}

} // namespace

QString ReportFontFolder()
{
    if (!ConfiguredFolder().isEmpty())
        return ConfiguredFolder();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonty"));
}

void SetReportFontFolder(const QString& folder)
{
    ConfiguredFolder() = folder;
}

QString ReportFontRegularPath()
{
    return QDir(ReportFontFolder()).filePath(QStringLiteral("arialcopy.ttf"));
}

QString ReportFontBoldPath()
{
    return QDir(ReportFontFolder()).filePath(QStringLiteral("arialcopybd.ttf"));
}

QString ReportFontFamily()
{
    TNaxTtfInfo info;
    info.SetFileName(ReportFontRegularPath());
    return info.ReadStatus() == TNaxTtfInfo::StatusRead ? info.FamilyName() : QString();
}

} // namespace dotarix
