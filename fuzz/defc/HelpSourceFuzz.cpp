// Help sources: defc's check of the source and the editor's reading of the help it
// installs. The check refuses with a DefcError; the editor reads whatever text it gets.

#include "app/HelpBundle.h"
#include "defc/HelpSource.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("help.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    try {
        (void)dotarix::defc::CheckHelpSource(path);
    } catch (const dotarix::Error&) {
    }
    const dotarix::HelpBundle help
        = dotarix::HelpBundle::Parse(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)help.KeywordTopic(QStringLiteral("žádost"));
    if (const dotarix::HelpTopic* contents = help.Topic(dotarix::HelpBundle::kContentsTopic))
        (void)contents->Title.size();
    return 0;
}
