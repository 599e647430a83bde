/*
 * Process start-up: shared state is prepared, the Czech locale and Qt's translations installed,
 * prompts and the busy cursor hooked in, and then the main window is created, centred and shown.
 * The QApplication must exist before all of this and lives for the whole run; the window's StartUp
 * is deferred until the event loop runs.
 */
#include "app/EditorApplication.h"

#include "app/GeneralError.h"
#include "app/MainWindow.h"
#include "app/Version.h"
#include "content/ListDialogs.h"
#include "content/ScheduleDialogs.h"
#include "content/SubjectDialogs.h"
#include "controls/QtPrompts.h"
#include "document/AppState.h"
#include "forms/RequiredFieldsColor.h"
#include "payments/PlatbaForm.h"
#include "platform/BusyCursor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

namespace dotarix {

void PrepareProcessState()
{
    AppState& state = AppState::Instance();
    state.VersionText = VersionText();
    state.CurrentPaymentId = -1;
    LoadRequiredFieldsColor();
    RegisterSubjectDialogs();
    RegisterContentDialogs();
    RegisterPaymentForms();
}

bool UseCzech(QCoreApplication& app)
{
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    QLocale::setDefault(czech);
    // Parented to the application so it lives as long as the process; a translator that failed to
    // load is deleted at once and never installed.
    auto* translator = new QTranslator(&app);
    if (!translator->load(czech, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

int RunEditor(int& argc, char** argv, const QString& installationFolder)
{
    QApplication app(argc, argv);
    UseCzech(app);
    // These names choose where the default QSettings used by AppSettings keeps its values.
    QApplication::setOrganizationName(QStringLiteral("dotarix"));
    QApplication::setApplicationName(QStringLiteral("dotarix"));
    QtPrompts prompts;
    // The prompts stay installed for the whole of RunEditor, and so for the whole event loop.
    ScopedPrompts installed(prompts);
    BusyCursor::InstallHooks([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
        [] { QApplication::restoreOverrideCursor(); });

    PrepareProcessState();
    RegisterScheduleForms();

    TMainWindow window(
        installationFolder.isEmpty() ? QCoreApplication::applicationDirPath() : installationFolder);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
    window.show();
    // The zero-delay timer runs StartUp once the event loop starts, with the window already on
    // screen; any std::exception it throws ends in the general error box instead of escaping exec.
    QTimer::singleShot(0, &window, [&window] { RunGuarded([&window] { window.StartUp(); }); });
    return app.exec();
}

} // namespace dotarix
