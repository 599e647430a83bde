#pragma once

// The real main window on the bundled installation, started on OPRLZ-GP with a temporary home
// and scripted prompts, as the end-to-end tests drive it.

#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "app/MainWindow.h"
#include "controls/ControlSettings.h"
#include "document/AppState.h"
#include "document/DocumentView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <functional>
#include <memory>
#include <optional>

namespace dotarix::test {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("dotarix-test"));
        QCoreApplication::setApplicationName(QStringLiteral("dotarix-test"));
        AppState::Reset();
        AppState::Instance().VersionText = QStringLiteral("9.9.9");
        window = std::make_unique<TMainWindow>(InstallationFolder());
        window->ProgrammeChooser = [](const QStringList& entries) -> std::optional<int> {
            for (int i = 0; i < entries.size(); ++i)
                if (entries.at(i).startsWith(QLatin1String("OPRLZ-GP=")))
                    return i;
            return std::nullopt;
        };
        window->RegisterRunner = [this] {
            if (onRegister)
                onRegister();
        };
        window->resize(1000, 720);
        window->show();
        // Focus then moves as a person moves it, so the checks on leaving an edit run.
        if (activateWindow)
            QApplication::setActiveWindow(window.get());
        window->StartUp();
    }
    void TearDown() override
    {
        window->SetCommandEnabled(DocumentCommand::Save, false);
        window.reset();
        AppState::Reset();
        ControlSettings::Instance().Reset();
    }

    TemporaryHome home;
    ScriptedPrompts prompts;
    ScopedPrompts scoped { prompts };
    std::unique_ptr<TMainWindow> window;
    // What the register window does when the test opens it.
    std::function<void()> onRegister;
    bool activateWindow = false;
};

} // namespace dotarix::test
