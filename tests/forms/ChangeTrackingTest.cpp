/*
 * Tests that the required-field colour is read from and written to the user settings and pushed
 * into forms already open. It also checks that a form's load and save clear its modified flag
 * while walking its visible controls through the shell's progress callbacks. A second suite checks
 * that the warning dialog starts with its details folded, toggles them with a button and hides the
 * button when there are no details.
 */
#include "FormsTestSupport.h"

#include "controls/ControlSettings.h"
#include "forms/FormShell.h"
#include "forms/RequiredFieldsColor.h"
#include "forms/WarningForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

namespace dotarix {
namespace {

class ChangeTrackingTest : public ::testing::Test {
protected:
    // As a fixture member it is constructed before each test body and destroyed after it, so
    // whatever it sets up spans the whole test.
    FormsEnvironment env;
};

TEST_F(ChangeTrackingTest, RequiredColourComesFromTheSettingsAndRepaintsOpenForms)
{
    QTemporaryDir dir;
    // Pointing native user-scope settings at the temporary directory and clearing them keeps the
    // test away from the real user's settings. The directory is removed when dir goes out of
    // scope.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QCoreApplication::setOrganizationName(QStringLiteral("DotarixFormsTest"));
    QSettings().clear();

    // With nothing stored, loading returns the default colour and also writes it back. The stored
    // integer keeps red in the low byte, so RGB FF,FF,C1 is saved as 0xC1FFFF.
    EXPECT_EQ(LoadRequiredFieldsColor(), QColor(0xFF, 0xFF, 0xC1));
    EXPECT_EQ(QSettings().value(QStringLiteral("Settings/RequiredFieldsColor")).toInt(), 0xC1FFFF);

    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr, -1, OpenMode::New));
    form->show();
    // Looked up by name because the form has no member for this control.
    auto* hidden = form->Component<TNaxEdit>(QStringLiteral("teHIDDEN"));
    // Changing the colour saves it in the same byte order, so C0,E0,FF is stored as 0xFFE0C0. It
    // also repaints the required controls of forms that are already open.
    ChangeRequiredFieldsColor(QColor(0xC0, 0xE0, 0xFF));
    EXPECT_EQ(QSettings().value(QStringLiteral("Settings/RequiredFieldsColor")).toInt(), 0xFFE0C0);
    // Required controls of open forms, those on pages not shown included, take the colour.
    EXPECT_EQ(form->teNAZEV->palette().color(QPalette::Base), QColor(0xC0, 0xE0, 0xFF));
    EXPECT_EQ(hidden->palette().color(QPalette::Base), QColor(0xC0, 0xE0, 0xFF));
    EXPECT_EQ(LoadRequiredFieldsColor(), QColor(0xC0, 0xE0, 0xFF));
}

TEST_F(ChangeTrackingTest, LoadingAndSavingClearModifiedAndWalksStepTheProgressBar)
{
    QList<int> positions;
    int shown = 0;
    int hidden = 0;
    // The shell's progress hooks become counters, so each walk shows up as one show, a run of
    // positions and one hide.
    FormShell().showProgress = [&shown] { ++shown; };
    FormShell().setProgress = [&positions](int position) { positions.append(position); };
    FormShell().hideProgress = [&hidden] { ++hidden; };

    std::unique_ptr<TTestForm> form(TDotarixForm::Create<TTestForm>(nullptr));
    // One walk so far (the lookups), stepping once per visible control.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.first(), 1);
    EXPECT_EQ(positions.last(), positions.size());
    // Counting the controls the same walk visits ties the number of progress steps to the
    // visible-control count, which runs 1 through N.
    int visited = 0;
    ControlList unused;
    form->ForEachVisibleControl(form.get(), unused, [&visited](TNaxForm*, QWidget*, ControlList&) {
        ++visited;
        return 0;
    });
    EXPECT_EQ(positions.size(), visited);
    // teHIDDEN still exists as a component even though the walk counts only visible controls.
    EXPECT_EQ(form->FindComponent(QStringLiteral("teHIDDEN")) != nullptr, true);

    // Editing a control marks the form modified. SaveData clears the flag and runs a second
    // progress walk.
    form->teNAZEV->setText(QStringLiteral("změna"));
    EXPECT_TRUE(form->Modified());
    form->SaveData();
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 2);
}

} // namespace
} // namespace dotarix

namespace dotarix {
namespace {

TEST(WarningFormTest, DetailsFoldAwayAndDropTheLeadingLineBreak)
{
    // Details start folded. While there is detail text the button shows, reading >> when folded
    // and << when unfolded.
    TWarningForm dialog;
    dialog.SetCaption(QStringLiteral("Dotarix"));
    dialog.SetText(
        QStringLiteral("Otevřená žádost pochází ze staré, již nepodporované, verze aplikace. Žádost bude "
                       "proto otevřena pouze pro čtení."));
    // The leading CR LF is dropped, so Details begins with the first real line.
    dialog.SetDetails(QStringLiteral("\r\nField 'CHYBI' not found\r\nTabulka NIKDE v dokumentu neexistuje."));
    EXPECT_FALSE(dialog.DetailsShown());
    EXPECT_FALSE(dialog.DetailsButton()->isHidden());
    EXPECT_TRUE(dialog.Details().startsWith(QStringLiteral("Field")));
    EXPECT_EQ(dialog.DetailsButton()->text(), QStringLiteral("&Detaily >>"));
    dialog.show();
    // The folded height is kept to check that folding back restores it exactly; unfolded, the
    // dialog is 335 pixels high.
    const int folded = dialog.height();
    dialog.DetailsButton()->click();
    EXPECT_TRUE(dialog.DetailsShown());
    EXPECT_EQ(dialog.DetailsButton()->text(), QStringLiteral("&Detaily <<"));
    EXPECT_EQ(dialog.height(), 335);
    // The unfolded dialog is grabbed into the temp directory, and the save must succeed.
    EXPECT_TRUE(dialog.grab().save(QDir::temp().filePath(QStringLiteral("forms-warning.png"))));
    dialog.DetailsButton()->click();
    EXPECT_EQ(dialog.DetailsButton()->text(), QStringLiteral("&Detaily >>"));
    EXPECT_EQ(dialog.height(), folded);
    // Empty details hide the button and leave the dialog folded.
    dialog.SetDetails(QString());
    EXPECT_TRUE(dialog.DetailsButton()->isHidden());
    EXPECT_FALSE(dialog.DetailsShown());
}

} // namespace
} // namespace dotarix
