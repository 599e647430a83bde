#include "app/EditorApplication.h"
#include "app/cli/CommandLine.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const dotarix::CommandLineRequest request = dotarix::ParseCommandLine(arguments);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));

    if (!request.Error.isEmpty() || !request.Arguments.isEmpty()) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (!request.Error.isEmpty()) {
            err << request.Error << '\n';
            return 2;
        }
        const QString folder = request.InstallationFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                    : request.InstallationFolder;
        return dotarix::RunCommandLine(request.Arguments, folder, out, err);
    }
    return dotarix::RunEditor(argc, argv, request.InstallationFolder);
}
