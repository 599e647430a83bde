// Programme configuration files (.opini) a person may edit in an installation: the INI
// reader in either encoding, the required keys, paths, logo scales, grant schemas and the
// validation switches read from them. A file that lacks a key is refused with an Error.

#include "platform/Error.h"
#include "programme/ProgrammeConfiguration.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "programme/ProgrammeFamilies.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("programme.opini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    (void)dotarix::FindProgrammeConfigurations(folder.path());
    try {
        const dotarix::ProgrammeConfiguration config = dotarix::LoadProgrammeConfiguration(path);
        (void)dotarix::IsI3AFamily(config);
        (void)dotarix::IsShortenedVariant(config);
        (void)config.IsValidationOn(QStringLiteral("DIC"));
        (void)config.ValidationParameter(QStringLiteral("DIC"));
        for (const dotarix::GrantSchemaEntry& schema : config.GrantSchemas)
            (void)dotarix::GrantSchemaStaticDataPath(config, schema);
    } catch (const dotarix::Error&) {
    }
    return 0;
}
