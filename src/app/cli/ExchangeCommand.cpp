/*
 * Helpers shared by the commands. ReadCommandInput reads a file or stdin in 1 MiB chunks against a
 * size limit. OneLine folds line breaks into spaces for stderr. UseProgrammeOfDocument picks the
 * installed programme configuration that matches a document header and stores it, with the version
 * text, in the AppState singleton, where the following document code finds it.
 */
#include "app/cli/ExchangeCommand.h"

#include "app/Version.h"
#include "document/AppState.h"
#include "platform/Error.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "store/DocumentHeader.h"

#include <QFile>

#include <cstdio>
#include <optional>

namespace dotarix {

QByteArray ReadCommandInput(const QString& path, qint64 limit)
{
    QFile file;
    if (path.isEmpty()) {
        // QFile wraps the already open stdin handle, so the chunked reading below serves both
        // sources.
        if (!file.open(stdin, QIODevice::ReadOnly))
            throw Error(QStringLiteral("Standardní vstup nelze číst: %1").arg(file.errorString()));
    } else {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, file.errorString()));
    }
    QByteArray bytes;
    while (true) {
        const QByteArray chunk = file.read(qint64(1) << 20);
        if (chunk.isEmpty())
            break;
        // The limit is checked before appending, so no more than limit bytes are ever held. With a
        // 3 MiB limit and 3 MiB already read, even a one-byte chunk throws. The message rounds the
        // limit down to whole MiB.
        if (bytes.size() + chunk.size() > limit)
            throw Error(QStringLiteral("Vstup je větší než %1 MiB.").arg(limit / (1024 * 1024)));
        bytes += chunk;
    }
    // A failed read also returns an empty chunk, so the error state is what tells a failure from
    // the end of input.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Vstup nelze přečíst: %1").arg(file.errorString()));
    return bytes;
}

QString OneLine(QString message)
{
    // \r\n is replaced first so a Windows break becomes one space, not two, and a lone \r is
    // dropped; "a\r\nb\nc\r" becomes "a b c".
    return message.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ').remove(u'\r');
}

void UseProgrammeOfDocument(const QString& installationFolder, const DocumentHeader& header)
{
    std::optional<ProgrammeConfiguration> chosen;
    for (const QString& entry : FindProgrammeConfigurations(installationFolder)) {
        // Entries have the form name=path; everything after the first '=' is taken as the path.
        const QString iniPath = entry.section(u'=', 1);
        ProgrammeConfiguration config;
        try {
            config = LoadProgrammeConfiguration(iniPath);
        } catch (const std::exception&) {
            // A configuration that fails to load is skipped, so one broken entry does not hide the
            // others.
            continue;
        }
        if (config.OPName != header.OPName)
            continue;
        // The first configuration of the same programme is kept as a fallback, and one with the
        // same StaticDataUID replaces it and ends the search. With A(uid1) and B(uid2), a header
        // with uid2 chooses B, while a header with uid3 keeps A.
        const bool sameCodeLists = config.StaticDataUID == header.StaticDataUID;
        if (!chosen || sameCodeLists)
            chosen = config;
        if (sameCodeLists)
            break;
    }
    if (!chosen)
        throw Error(QStringLiteral("Instalace neobsahuje program %1, se kterým byl dokument vytvořen.")
                        .arg(header.OPName));
    AppState::Instance().Configuration() = *chosen;
    AppState::Instance().VersionText = VersionText();
}

} // namespace dotarix
