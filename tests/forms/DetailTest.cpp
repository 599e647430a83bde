/*
 * Tests the detail dialogs of an ACTIVITY record and its GOAL children. It covers the title and
 * buttons that follow the open mode, when closing asks to save, and the required-field check on
 * OK. It also covers error reporting on a failed save, and how goals added or deleted inside the
 * dialog are kept or rolled back along with the parent. A last suite checks the list-button
 * enabling rules and deleting rows by key across several tables. SetUp seeds two activities with
 * one goal each, and the row counts below are measured against that seed.
 */
#include "FormsTestSupport.h"

#include "engines/dataset/Dataset.h"
#include "forms/ListCommands.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

namespace dotarix {
namespace {

class DetailTest : public ::testing::Test {
protected:
    FormsEnvironment env;

    void SetUp() override
    {
        // Activity rows are (ID_ACTIVITY, NAZEV) and goal rows are (ID_GOAL, ID_ACTIVITY, NAZEV),
        // as the lookups below read them.
        Dataset& activities = FormsEnvironment::Table(QStringLiteral("ACTIVITY"));
        activities.AppendRecord({ 1, QStringLiteral("Školení") });
        activities.AppendRecord({ 2, QStringLiteral("Propagace") });
        Dataset& goals = FormsEnvironment::Table(QStringLiteral("GOAL"));
        goals.AppendRecord({ 1, 1, QStringLiteral("Vyškolit 20 lidí") });
        goals.AppendRecord({ 2, 2, QStringLiteral("Leták") });
    }

    // Counts every row unless filtered is set, in which case the dataset's current filter (the
    // rows an open dialog shows) is kept. Turning the filter off stays in effect after the call.
    static int Rows(const char* table, bool filtered = false)
    {
        Dataset& dataset = FormsEnvironment::Table(QLatin1String(table));
        if (!filtered)
            dataset.SetFiltered(false);
        return dataset.RecordCount();
    }
};

TEST_F(DetailTest, EditDialogAsksOnlyAfterAChange)
{
    // Edit mode loads record 1 into the controls, and OK stays disabled until something changes.
    QPointer<TACTIVITYDetail> dialog = TDotarixForm::Create<TACTIVITYDetail>(nullptr, 1, OpenMode::Edit);
    EXPECT_EQ(dialog->teNAZEV()->text(), QStringLiteral("Školení"));
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Aktivita (Editace)"));
    EXPECT_FALSE(dialog->Modified());
    EXPECT_FALSE(dialog->bOK->isEnabled());
    // Cancel on an unchanged dialog closes without any prompt.
    dialog->bCancel->click();
    EXPECT_TRUE(env.prompts.Calls().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    // Flushing posted events and then deferred deletes lets the dialog's own deletion run, so the
    // QPointer becomes null.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "a closed dialog frees itself";

    dialog = TDotarixForm::Create<TACTIVITYDetail>(nullptr, 1, OpenMode::Edit);
    dialog->show();
    QTest::keyClick(dialog->teNAZEV(), Qt::Key_X);
    EXPECT_TRUE(dialog->bOK->isEnabled());
    // Answering Cancel to the save question keeps the changed dialog open. The question offers
    // Yes, No and Cancel with a warning icon.
    env.prompts.AnswerButton(PromptButton::Cancel);
    dialog->bCancel->click();
    ASSERT_EQ(env.prompts.Calls().size(), 1);
    EXPECT_EQ(env.prompts.LastCall().caption, QStringLiteral("Uložit změny?"));
    EXPECT_EQ(env.prompts.LastCall().text, QStringLiteral("Chcete před zavřením okna uložit změny?"));
    EXPECT_EQ(env.prompts.LastCall().icon, PromptIcon::Warning);
    EXPECT_EQ(env.prompts.LastCall().buttons, PromptButton::Yes | PromptButton::No | PromptButton::Cancel);
    EXPECT_TRUE(dialog->isVisible());

    // The close box asks once; No closes without saving.
    env.prompts.AnswerButton(PromptButton::No);
    // close() goes through the same question. No hides the dialog and leaves the stored name
    // unchanged.
    dialog->close();
    EXPECT_EQ(env.prompts.Calls().size(), 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(FormsEnvironment::Table(QStringLiteral("ACTIVITY"))
                  .Lookup(QStringLiteral("ID_ACTIVITY"), 1, QStringLiteral("NAZEV"))
                  .toString(),
        QStringLiteral("Školení"));

    // Yes saves through the check and the binding.
    dialog = TDotarixForm::Create<TACTIVITYDetail>(nullptr, 1, OpenMode::Edit);
    dialog->show();
    QTest::keyClick(dialog->teNAZEV(), Qt::Key_X);
    env.prompts.AnswerButton(PromptButton::Yes);
    // Yes saves before closing, so the typed x is appended to the stored name.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    Dataset& activities = FormsEnvironment::Table(QStringLiteral("ACTIVITY"));
    EXPECT_EQ(activities.Lookup(QStringLiteral("ID_ACTIVITY"), 1, QStringLiteral("NAZEV")).toString(),
        QStringLiteral("Školeníx"));
}

TEST_F(DetailTest, ViewDialogOffersOnlyCloseAndNeverAsks)
{
    std::unique_ptr<TACTIVITYDetail> dialog(
        TDotarixForm::Create<TACTIVITYDetail>(nullptr, 2, OpenMode::View));
    // With delete-on-close off, closing only hides the dialog, and the unique_ptr keeps ownership.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
    // Hiding and showing again must not undo the View setup.
    dialog->hide();
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Aktivita (Náhled)"));
    // View mode hides OK, turns Cancel into a close button, makes the edit read-only and disables
    // adding goals. The goal grid stays enabled for browsing.
    EXPECT_TRUE(dialog->bOK->isHidden());
    EXPECT_EQ(dialog->bCancel->text(), QStringLiteral("&Zavřít"));
    EXPECT_TRUE(dialog->teNAZEV()->ReadOnly());
    EXPECT_FALSE(dialog->Component<QPushButton>(QStringLiteral("GOAL_NEW"))->isEnabled());
    EXPECT_TRUE(dialog->tdbgGOAL->isEnabled());
    // A key pressed in the read-only edit changes nothing, so closing asks nothing.
    QTest::keyClick(dialog->teNAZEV(), Qt::Key_X);
    dialog->bCancel->click();
    EXPECT_TRUE(env.prompts.Calls().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DetailTest, OkChecksRequiredFieldsBeforeSaving)
{
    QPointer<TACTIVITYDetail> dialog = TDotarixForm::Create<TACTIVITYDetail>(nullptr, -1, OpenMode::New);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Aktivita (Nový záznam)"));
    // A letter typed and then erased leaves NAZEV empty. OK then shows the required-field message
    // naming the field's label, saves nothing, and the table keeps its two rows.
    QTest::keyClick(dialog->teNAZEV(), Qt::Key_A);
    QTest::keyClick(dialog->teNAZEV(), Qt::Key_Backspace);
    env.prompts.AnswerButton(PromptButton::Ok);
    dialog->bOK->click();
    EXPECT_EQ(env.prompts.LastCall().text, QStringLiteral("Nevyplněná povinná položka! (Název)"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Rows("ACTIVITY"), 2);

    // Once a name is given, OK saves and closes, and the new record is found under key 3.
    QTest::keyClicks(dialog->teNAZEV(), QStringLiteral("Exkurze"));
    dialog->bOK->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(Rows("ACTIVITY"), 3);
    EXPECT_EQ(FormsEnvironment::Table(QStringLiteral("ACTIVITY"))
                  .Lookup(QStringLiteral("ID_ACTIVITY"), 3, QStringLiteral("NAZEV"))
                  .toString(),
        QStringLiteral("Exkurze"));
}

TEST_F(DetailTest, ASaveErrorIsReportedAndKeepsTheDialogOpen)
{
    QPointer<TACTIVITYDetail> dialog = TDotarixForm::Create<TACTIVITYDetail>(nullptr, 1, OpenMode::Edit);
    dialog->show();
    // Pointing the edit at a field ACTIVITY lacks makes the save fail. The error prompt names the
    // field, the dialog stays open and the dataset is back in Browse state.
    dialog->teNAZEV()->SetExtendedProperties(
        { QStringLiteral("DATASET=ACTIVITY"), QStringLiteral("FIELD=CHYBI") });
    QTest::keyClick(dialog->teNAZEV(), Qt::Key_X);
    env.prompts.AnswerButton(PromptButton::Ok);
    dialog->bOK->click();
    ASSERT_EQ(env.prompts.Calls().size(), 1);
    EXPECT_EQ(env.prompts.LastCall().icon, PromptIcon::Error);
    EXPECT_TRUE(env.prompts.LastCall().text.contains(QStringLiteral("CHYBI")));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(FormsEnvironment::Table(QStringLiteral("ACTIVITY")).State(), DatasetState::Browse);
}

TEST_F(DetailTest, ChildrenOfACancelledParentAreRemoved)
{
    // Runs the same flow twice: once cancelling the new parent and once saving it.
    for (const bool saveParent : { false, true }) {
        SCOPED_TRACE(saveParent ? "parent saved" : "parent cancelled");
        QPointer<TACTIVITYDetail> dialog = TDotarixForm::Create<TACTIVITYDetail>(nullptr, -1, OpenMode::New);
        dialog->show();
        EXPECT_EQ(Rows("GOAL", true), 0) << "a new activity shows no goals of other activities";

        // Handles the goal dialog that GOAL_NEW opens modally: it fills in the name and presses
        // OK, adding one goal under the unsaved parent and enabling the parent's OK.
        OnNextModal([](QWidget* modal) {
            auto* goal = qobject_cast<TGOALDetail*>(modal);
            ASSERT_NE(goal, nullptr);
            QTest::keyClicks(
                goal->Component<TNaxEdit>(QStringLiteral("teNAZEV")), QStringLiteral("Novy cil"));
            goal->bOK->click();
        });
        dialog->Component<QPushButton>(QStringLiteral("GOAL_NEW"))->click();
        EXPECT_EQ(Rows("GOAL", true), 1);
        EXPECT_EQ(dialog->tdbgGOAL->model()->rowCount(), 1);
        EXPECT_TRUE(dialog->bOK->isEnabled());

        if (saveParent) {
            QTest::keyClicks(dialog->teNAZEV(), QStringLiteral("Konference"));
            dialog->bOK->click();
        } else {
            // Answering No discards the new parent together with its goal, leaving the two seeded
            // goals. Saving keeps three, and the new goal carries the parent's key 3.
            env.prompts.AnswerButton(PromptButton::No);
            dialog->bCancel->click();
        }
        EXPECT_FALSE(dialog->isVisible());
        Dataset& goals = FormsEnvironment::Table(QStringLiteral("GOAL"));
        goals.SetFiltered(false);
        ASSERT_EQ(goals.RecordCount(), saveParent ? 3 : 2);
        if (saveParent) {
            EXPECT_EQ(goals
                          .Lookup(QStringLiteral("NAZEV"), QStringLiteral("Novy cil"),
                              QStringLiteral("ID_ACTIVITY"))
                          .toInt(),
                3);
        }
    }
}

TEST_F(DetailTest, DeletedChildrenComeBackWhenTheEditIsCancelled)
{
    QPointer<TACTIVITYDetail> dialog = TDotarixForm::Create<TACTIVITYDetail>(nullptr, 1, OpenMode::Edit);
    dialog->show();
    EXPECT_EQ(Rows("GOAL", true), 1);
    // Yes confirms the delete, which empties the filtered goal list. No at closing then restores
    // the deleted goal with its link to activity 1.
    env.prompts.AnswerButton(PromptButton::Yes);
    dialog->Component<QPushButton>(QStringLiteral("GOAL_DELETE"))->click();
    EXPECT_EQ(env.prompts.LastCall().text, QStringLiteral("Skutečně chcete smazat záznam?"));
    EXPECT_EQ(env.prompts.LastCall().caption, QStringLiteral("Smazat záznam?"));
    EXPECT_EQ(Rows("GOAL", true), 0);
    env.prompts.AnswerButton(PromptButton::No);
    dialog->bCancel->click();
    EXPECT_EQ(FormsEnvironment::Table(QStringLiteral("GOAL"))
                  .Lookup(QStringLiteral("ID_GOAL"), 1, QStringLiteral("ID_ACTIVITY"))
                  .toInt(),
        1);
}

TEST_F(DetailTest, DialogSizesItselfToItsControls)
{
    // Created but never shown, the dialog already has its final size. From the figures below, the
    // margin is 370 - 360 = 10 and 83 - 73 = 10 pixels.
    std::unique_ptr<TGOALDetail> dialog(TDotarixForm::Create<TGOALDetail>(nullptr, -1, OpenMode::New));
    // Right edge of the cancel button (285 + 75) and its bottom (48 + 25), plus the margin.
    EXPECT_EQ(dialog->size(), QSize(370, 83));
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
} // namespace dotarix

namespace dotarix {
namespace {

TEST(ListCommandsTest, ButtonsFollowTheModeAndTheRows)
{
    // Each case gives a mode, whether the list has rows, and the expected enabled state of new,
    // edit, view and delete.
    struct Case {
        OpenMode mode;
        bool rows;
        bool newOn, editOn, viewOn, deleteOn;
    };
    const Case cases[] = {
        { OpenMode::New, false, true, false, false, false },
        { OpenMode::Edit, true, true, true, true, true },
        { OpenMode::View, true, false, false, true, false },
        { OpenMode::View, false, false, false, false, false },
    };
    // Bare QWidgets suffice because only their enabled state is checked.
    QWidget newButton, editButton, viewButton, deleteButton;
    for (const Case& c : cases) {
        // The trace tag is the mode's number times ten plus the rows flag, so the two View cases
        // read differently in a failure.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.rows);
        UpdateListButtons(c.mode, c.rows, &newButton, &editButton, &viewButton, &deleteButton);
        EXPECT_EQ(newButton.isEnabled(), c.newOn);
        EXPECT_EQ(editButton.isEnabled(), c.editOn);
        EXPECT_EQ(viewButton.isEnabled(), c.viewOn);
        EXPECT_EQ(deleteButton.isEnabled(), c.deleteOn);
    }
}

TEST(ListCommandsTest, DeletingByKeyRemovesTheRowsOfEveryTable)
{
    FormsEnvironment env;
    FormsEnvironment::Table(QStringLiteral("ACTIVITY")).AppendRecord({ 1, QStringLiteral("A") });
    FormsEnvironment::Table(QStringLiteral("ACTIVITY")).AppendRecord({ 2, QStringLiteral("B") });
    Dataset& goals = FormsEnvironment::Table(QStringLiteral("GOAL"));
    goals.AppendRecord({ 1, 1, QStringLiteral("a1") });
    goals.AppendRecord({ 2, 2, QStringLiteral("b1") });
    goals.AppendRecord({ 3, 1, QStringLiteral("a2") });
    // Rows with ID_ACTIVITY 1 go from both tables (activity A, goals a1 and a2), leaving B and b1.
    DeleteRecordsWithKey(
        { QStringLiteral("ACTIVITY"), QStringLiteral("GOAL") }, QStringLiteral("ID_ACTIVITY"), 1);
    Dataset& activities = FormsEnvironment::Table(QStringLiteral("ACTIVITY"));
    activities.SetFiltered(false);
    goals.SetFiltered(false);
    EXPECT_EQ(activities.RecordCount(), 1);
    ASSERT_EQ(goals.RecordCount(), 1);
    EXPECT_EQ(goals.FieldByName(QStringLiteral("NAZEV"))->AsString(), QStringLiteral("b1"));
}

} // namespace
} // namespace dotarix
