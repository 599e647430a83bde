#include "app/EditorApplication.h"
#include "app/cli/CommandLine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const dotarix::CommandLineRequest request = dotarix::ParseCommandLine(arguments);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));

    if (!request.Error.isEmpty() || !request.Arguments.isEmpty()) {
        // The data check builds the application form, which needs widgets though none is shown.
        std::unique_ptr<QCoreApplication> app;
        if (request.Error.isEmpty() && dotarix::CommandNeedsWidgets(request.Arguments)) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            app = std::make_unique<QApplication>(argc, argv);
        } else {
            app = std::make_unique<QCoreApplication>(argc, argv);
        }
        // Messages of Qt's own (a file that cannot be opened, say) in Czech, as in the window.
        dotarix::UseCzech(*app);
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
