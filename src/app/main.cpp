#include "app/Version.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTextStream>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--version")) {
            QTextStream(stdout) << "Dotarix " << dotarix::VersionText() << '\n';
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dotarix"));
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));

    QMessageBox::critical(nullptr, QStringLiteral("Dotarix"),
                          QStringLiteral("Nenalezen žadný správný *.opini soubor."));
    return 1;
}
