/*
 * Runs every Google Test case inside a Qt application object, with the Czech locale as default
 * and, in GUI builds, the offscreen platform unless one is already set.
 */
#include <gtest/gtest.h>

#include <QLocale>

#ifdef DOTARIX_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
#ifdef DOTARIX_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    return RUN_ALL_TESTS();
}
