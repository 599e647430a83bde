// The two data checks of the main window on a new document of the bundled OPRLZ-GP: the
// first problem in a box, and the list of every problem whose lines lead to their controls.
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "app/MainWindow.h"
#include "content/MainForm.h"
#include "content/ProblemList.h"
#include "controls/ControlSettings.h"
#include "document/AppState.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTabWidget>
#include <QTreeWidget>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Builds a real main window at a fixed size, starts it, creates a document through the aNew
// action, and then triggers the single-problem check and the list check in turn.
TEST(CheckWindow, KontrolaDatShowsTheFirstProblemAndTheListShowsThemAll)
{
    TemporaryHome home;
    ScriptedPrompts prompts;
    ScopedPrompts scoped(prompts);
    // QSettings files under these test names, and AppState::Reset clears any state left over from
    // earlier tests.
    QCoreApplication::setOrganizationName(QStringLiteral("dotarix-test"));
    QCoreApplication::setApplicationName(QStringLiteral("dotarix-test"));
    AppState::Reset();
    auto window = std::make_unique<TMainWindow>(InstallationFolder());
    // Entries have the form NAME=path; the chooser picks the OPRLZ-GP entry, and returns nullopt
    // when that entry is missing.
    window->ProgrammeChooser = [](const QStringList& entries) -> std::optional<int> {
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).startsWith(QLatin1String("OPRLZ-GP=")))
                return i;
        return std::nullopt;
    };
    // Registration is replaced by a no-op so that start-up runs without it.
    window->RegisterRunner = [] {};
    window->resize(1000, 720);
    window->show();
    window->StartUp();
    // The check-all action stays disabled until a document is shown.
    EXPECT_FALSE(window->Action(QStringLiteral("aCheckAll"))->isEnabled());

    prompts.AnswerText(QStringLiteral("Kontrola"));
    window->Action(QStringLiteral("aNew"))->trigger();
    ASSERT_TRUE(window->DocumentShown());
    ASSERT_TRUE(window->Action(QStringLiteral("aCheckAll"))->isEnabled());
    auto* form = qobject_cast<TMainForm*>(window->DockedForm());
    ASSERT_NE(form, nullptr);

    // The first problem only: the empty project name, on its page.
    prompts.Clear();
    // One OK answer is queued for the message box that shows the first problem.
    prompts.AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aCheck"))->trigger();
    // Exactly one prompt is expected: the check stops at the first problem and switches the form
    // to that problem's page.
    ASSERT_EQ(prompts.Calls().size(), 1);
    EXPECT_EQ(prompts.LastCall().text, QStringLiteral("Nevyplněná povinná položka! (Název projektu)"));
    EXPECT_EQ(form->PageControl()->currentWidget()->objectName(), QStringLiteral("PROJECT"));

    // The list: no box, one window with a line per problem.
    prompts.Clear();
    // The form is put back on the first page so the later page change can only have come from
    // ShowLine.
    form->PageControl()->setCurrentIndex(0);
    window->Action(QStringLiteral("aCheckAll"))->trigger();
    EXPECT_TRUE(prompts.Calls().isEmpty());
    auto* list = window->findChild<ProblemListDialog*>(QStringLiteral("ProblemList"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    QTreeWidget* lines = list->List();
    ASSERT_GE(lines->topLevelItemCount(), 5);
    // Column 1 of each line holds the control name, and the first line must be the project name.
    EXPECT_EQ(lines->topLevelItem(0)->text(1), QStringLiteral("PRJ_PROJECT_NAME"));
    int applicant = -1;
    for (int i = 0; i < lines->topLevelItemCount(); ++i) {
        if (lines->topLevelItem(i)->text(1) == QLatin1String("APL_SUBJECT_NAME")) {
            applicant = i;
            break;
        }
    }
    ASSERT_GE(applicant, 0);
    // ShowLine moves the form to the page that holds the control named in the chosen line.
    list->ShowLine(applicant);
    EXPECT_EQ(form->PageControl()->currentWidget()->objectName(), QStringLiteral("APPLICANT"));
    // These screenshots are only written to disk; the test never reads them back.
    list->grab().save(QStringLiteral("/tmp/dotarix-problem-list.png"));
    window->grab().save(QStringLiteral("/tmp/dotarix-problem-list-window.png"));

    window->SetCommandEnabled(DocumentCommand::Save, false);
    // The window, the application state and the control settings are all reset so the next test
    // starts fresh.
    window.reset();
    AppState::Reset();
    ControlSettings::Instance().Reset();
}

} // namespace
