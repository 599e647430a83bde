/*
 * Finds programme .opini files below a folder and loads one of them into a ProgrammeConfiguration.
 * LoadProgrammeConfiguration reads the "op info" section through RequiredReader, which trims every
 * value and throws when a required key is empty. File values are resolved against the INI file's
 * folder by ResolveProgrammeFilePath. The numbered "grant schemas" entries are split into
 * GrantSchemaEntry values by SplitGrantSchema. As the last step, the caller's loader gets the
 * window-definitions path.
 */
#include "programme/ProgrammeConfigurationLoader.h"

#include "platform/Error.h"
#include "programme/ProgrammeFamilies.h"
#include "programme/ProgrammeIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace dotarix {

namespace {

const QString OpInfo = QStringLiteral("op info");
const QString GrantSchemasSection = QStringLiteral("grant schemas");
constexpr int MaxGrantSchemas = 100;

// Recurses into the subfolders first and then appends this folder's files, so deeper
// configurations come before shallower ones. A file that fails to load is skipped without any
// error.
void CollectConfigurations(const QString& folder, QStringList& result)
{
    // Symbolic links to folders are not followed: a link back up the tree would never end.
    const QDir dir(folder);
    const QStringList subfolders
        = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    for (const QString& sub : subfolders)
        CollectConfigurations(dir.filePath(sub), result);

    const QFileInfoList files = dir.entryInfoList(
        { QStringLiteral("*.opini") }, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        ProgrammeIniFile ini;
        if (!ini.Load(file.absoluteFilePath()))
            continue;
        const QString name = ini.Value(OpInfo, QStringLiteral("name")).trimmed();
        if (!name.isEmpty())
            result.append(name + u'=' + file.absoluteFilePath());
    }
}

// Reads keys of the "op info" section trimmed, so a value made only of spaces counts as missing.
class RequiredReader {
public:
    RequiredReader(const ProgrammeIniFile& ini, const QString& iniPath)
        : ini_(ini)
        , iniPath_(iniPath)
    {
    }

    QString Optional(const QString& key, const QString& defaultValue = {}) const
    {
        return ini_.Value(OpInfo, key, defaultValue).trimmed();
    }

    // An empty value after trimming calls Fail, which throws. A key written as "   " therefore
    // fails just like an absent one.
    QString Required(const QString& key) const
    {
        const QString value = Optional(key);
        if (value.isEmpty())
            Fail();
        return value;
    }

    QString RequiredPath(const QString& key) const
    {
        return ResolveProgrammeFilePath(iniPath_, Required(key));
    }

    [[noreturn]] void Fail() const { throw Error(QStringLiteral("Chybný ini soubor: ") + iniPath_); }

private:
    const ProgrammeIniFile& ini_;
    QString iniPath_;
};

// Only the first two "*" are searched. "A*b.xml*K" gives Name "A", FileName "b.xml", KeyName "K".
// "A*b.xml" leaves KeyName empty, and "A*b*c*d" gives KeyName "c*d".
GrantSchemaEntry SplitGrantSchema(const QString& value)
{
    GrantSchemaEntry entry;
    const qsizetype first = value.indexOf(u'*');
    if (first < 0) {
        entry.Name = value;
        return entry;
    }
    entry.Name = value.left(first);
    const qsizetype second = value.indexOf(u'*', first + 1);
    if (second < 0) {
        entry.FileName = value.mid(first + 1);
        return entry;
    }
    entry.FileName = value.mid(first + 1, second - first - 1);
    entry.KeyName = value.mid(second + 1);
    return entry;
}

} // namespace

QStringList FindProgrammeConfigurations(const QString& folder)
{
    QStringList result;
    CollectConfigurations(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder, result);
    return result;
}

QString ResolveProgrammeFilePath(const QString& iniPath, const QString& value)
{
    if (value.isEmpty())
        return value;
    // A bare name is joined to the INI folder: iniPath "/x/p.opini" with value "data.bin" gives
    // "/x/data.bin".
    if (!value.contains(u'/') && !value.contains(u'\\'))
        return QFileInfo(iniPath).absoluteDir().filePath(value);
    // Configurations written for Windows separate folders with "\".
    QString path = value;
    path.replace(u'\\', u'/');
    return path;
}

QString GrantSchemaStaticDataPath(const ProgrammeConfiguration& config, const GrantSchemaEntry& schema)
{
    // QFileInfo gives path "." both for a bare file name and for "./name". Only the bare form
    // returns the schema file name alone; "./s.xml" keeps the "./" prefix in front of the schema
    // file.
    const QString folder = QFileInfo(config.StaticDataPath).path();
    return folder == u'.' && !config.StaticDataPath.startsWith(QLatin1String("./"))
        ? schema.FileName
        : folder + u'/' + schema.FileName;
}

double ParseLogoScale(const QString& text)
{
    bool ok = false;
    const double scale = text.trimmed().toDouble(&ok); // QString::toDouble always reads "." as separator
    // Text that is not a number, or that parses to infinity or NaN, falls back to 1.0.
    if (!ok || !std::isfinite(scale))
        return 1.0;
    return scale;
}

ProgrammeConfiguration LoadProgrammeConfiguration(
    const QString& iniPath, const WindowDefinitionsLoader& loadWindowDefinitions)
{
    ProgrammeIniFile ini;
    ini.Load(iniPath);
    const RequiredReader read(ini, iniPath);

    ProgrammeConfiguration config;
    config.IniPath = iniPath;
    config.OPName = read.Required(QStringLiteral("Name"));
    config.AppName = read.Optional(QStringLiteral("App"), QStringLiteral("Dotarix"));
    QString title = config.AppName;
    QString caption = config.AppName;
    config.StaticDataPath = read.RequiredPath(QStringLiteral("StaticData"));
    config.WindowDefsPath = read.RequiredPath(QStringLiteral("WindowDefs"));
    // The "_9x" variants existed for an older Windows family only; here the plain keys apply.
    config.ReportMainPath = read.RequiredPath(QStringLiteral("ReportMain"));
    // Monitoring programmes need no payment report, so for them ReportPaymentPath stays empty and
    // the key may be absent.
    if (!IsMonitoring(config))
        config.ReportPaymentPath = read.RequiredPath(QStringLiteral("ReportPayment"));
    config.FileExt = read.Required(QStringLiteral("FileExt"));

    // Appended with " - " to both title and caption: App "Dotarix" with WindowTitle "OP X" gives
    // "Dotarix - OP X".
    const QString windowTitle = read.Optional(QStringLiteral("WindowTitle"));
    if (!windowTitle.isEmpty()) {
        title += QStringLiteral(" - ") + windowTitle;
        caption += QStringLiteral(" - ") + windowTitle;
    }
    config.StaticDataUID = read.Optional(QStringLiteral("StaticDataUID"));
    config.WindowDefsUID = read.Optional(QStringLiteral("WindowDefsUID"));
    config.HelpFile = read.RequiredPath(QStringLiteral("HelpFileName"));

    const QString logo = read.Optional(QStringLiteral("LogoMetafile"));
    const QString logo2 = read.Optional(QStringLiteral("Logo2Metafile"));
    config.LogoScale = ParseLogoScale(read.Optional(QStringLiteral("LogoScale"), QStringLiteral("1")));
    config.Logo2Scale = ParseLogoScale(read.Optional(QStringLiteral("Logo2Scale"), QStringLiteral("1")));
    // Both logo paths are resolved only when the first logo is set. An empty Logo2Metafile
    // resolves to an empty path.
    if (!logo.isEmpty()) {
        config.LogoPath = ResolveProgrammeFilePath(iniPath, logo);
        config.Logo2Path = ResolveProgrammeFilePath(iniPath, logo2);
    }

    config.ApplicationTitle = title;
    config.BaseCaption = caption;
    config.Validations = read.Optional(QStringLiteral("Validations"));

    // Reads gs1, gs2, … and stops at the first empty or missing entry. A gap therefore ends the
    // list: gs1 followed by gs3 yields one schema.
    for (int i = 1; i <= MaxGrantSchemas; ++i) {
        const QString value = ini.Value(GrantSchemasSection, QStringLiteral("gs%1").arg(i)).trimmed();
        if (value.isEmpty())
            break;
        config.GrantSchemas.append(SplitGrantSchema(value));
    }

    // This runs after every required key has been checked, so a faulty INI file throws before the
    // loader is called.
    if (loadWindowDefinitions)
        loadWindowDefinitions(config.WindowDefsPath);
    return config;
}

} // namespace dotarix
