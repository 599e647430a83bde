#include "app/EditorApplication.h"

#include "app/AppSettings.h"
#include "app/GeneralError.h"
#include "app/MainWindow.h"
#include "app/Version.h"
#include "controls/ControlSettings.h"
#include "controls/QtPrompts.h"
#include "platform/BusyCursor.h"
#include "document/AppState.h"

#include <QApplication>
#include <QColor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace dotarix {

int RunEditor(int& argc, char** argv, const QString& installationFolder)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("dotarix"));
    QApplication::setApplicationName(QStringLiteral("dotarix"));
    QtPrompts prompts;
    ScopedPrompts installed(prompts);
    BusyCursor::InstallHooks([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
        [] { QApplication::restoreOverrideCursor(); });

    AppState& state = AppState::Instance();
    state.VersionText = VersionText();
    state.CurrentPaymentId = -1;
    const int bgr = AppSettings::RequiredFieldsColor();
    ControlSettings::Instance().SetRequiredFieldsColor(
        QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));

    TMainWindow window(
        installationFolder.isEmpty() ? QCoreApplication::applicationDirPath() : installationFolder);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    QTimer::singleShot(0, &window, [&window] { RunGuarded([&window] { window.StartUp(); }); });
    return app.exec();
}

} // namespace dotarix
