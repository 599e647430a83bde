/*
 * Tests required-field validation on CheckForm. It checks which missing control is reported first
 * (by position on screen, not by order in the definition), the single warning prompt, the switch
 * of page and focus to that control, the handling of read-only controls and hidden tabs, and the
 * message text. SetUp creates a new form and shows it, so the tests see laid-out, visible widgets.
 */
#include "FormsTestSupport.h"

#include "forms/RequiredFieldCheck.h"

#include <gtest/gtest.h>

namespace dotarix {
namespace {

class RequiredCheckTest : public ::testing::Test {
protected:
    FormsEnvironment env;

    void SetUp() override
    {
        form.reset(TDotarixForm::Create<TCheckForm>(nullptr, -1, OpenMode::New));
        form->show();
    }
    TNaxEdit* Edit(const char* name) { return form->Component<TNaxEdit>(QLatin1String(name)); }
    QTabWidget* Pages() { return form->Component<QTabWidget>(QStringLiteral("pcPages")); }

    std::unique_ptr<TCheckForm> form;
};

TEST_F(RequiredCheckTest, ReportsTheFirstMissingControlInVisualOrderAndBringsItIntoView)
{
    struct Step {
        std::function<void()> fill;
        const char* reported; // nullptr: the check passes
        const char* message;
        int activePage;
    };
    // The steps build on each other: every fill stays in place, so each step reports the next
    // control still missing.
    const Step steps[] = {
        // Two empty edits on one row: the left one, though the right one comes first in the stream.
        { [] {}, "teLEFT", "Nevyplněná povinná položka! (Vlevo)", 0 },
        { [this] { Edit("teLEFT")->setText(QStringLiteral("x")); }, "teRIGHT",
            "Nevyplněná povinná položka! (Vpravo)", 0 },
        { [this] { Edit("teRIGHT")->setText(QStringLiteral("x")); }, "tdblcKIND", "Vyberte druh.", 1 },
        { [this] { form->Component<TNaxDBLookupComboBox>(QStringLiteral("tdblcKIND"))->SetKeyValue(7); },
            "teTHIRD", "Nevyplněná povinná položka!", 2 },
        // The edit on the hidden tab is never reported.
        { [this] { Edit("teTHIRD")->setText(QStringLiteral("x")); }, nullptr, nullptr, 2 },
    };
    Pages()->setCurrentIndex(0);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.reported ? step.reported : "none");
        step.fill();
        // The prompts are reset before each Validate and answered with OK only when a warning is
        // expected, so exactly one call can be checked.
        env.prompts.Clear();
        if (step.reported)
            env.prompts.AnswerButton(PromptButton::Ok);
        const bool valid = form->Validate();
        EXPECT_EQ(valid, step.reported == nullptr);
        if (!step.reported) {
            EXPECT_TRUE(env.prompts.Calls().isEmpty());
            continue;
        }
        ASSERT_EQ(env.prompts.Calls().size(), 1);
        EXPECT_EQ(env.prompts.LastCall().text, QString::fromUtf8(step.message));
        EXPECT_EQ(env.prompts.LastCall().caption, QStringLiteral("Dotarix"));
        EXPECT_EQ(env.prompts.LastCall().icon, PromptIcon::Warning);
        // The reported control's page becomes current. In the last step no prompt is shown, and
        // the page stays at 2 from the step before.
        EXPECT_EQ(Pages()->currentIndex(), step.activePage);
        EXPECT_EQ(form->focusWidget(), form->FindComponent(QLatin1String(step.reported)));
    }
}

TEST_F(RequiredCheckTest, ReadOnlyControlsTakePartUnlessTheFormSaysOtherwise)
{
    Edit("teRIGHT")->setText(QStringLiteral("x"));
    Edit("teLEFT")->SetReadOnly(true);
    // By default a read-only edit is still checked, so the empty teLEFT is reported.
    EXPECT_EQ(FindMissingRequiredControl(*form), Edit("teLEFT"));
    form->SetCheckValidateForReadOnlyFields(false);
    // With read-only fields excluded and teRIGHT filled, the next missing control is tdblcKIND.
    EXPECT_EQ(FindMissingRequiredControl(*form), form->FindComponent(QStringLiteral("tdblcKIND")));
    // A hidden page is skipped whether or not it is the active one.
    Pages()->setTabVisible(1, false);
    // Hiding page 1 skips tdblcKIND, which leaves teTHIRD.
    EXPECT_EQ(FindMissingRequiredControl(*form), Edit("teTHIRD"));
}

TEST_F(RequiredCheckTest, MessagesNameTheLabelWithoutItsColon)
{
    auto* edit = Edit("teOPTIONAL");
    // With no label, the bare message is used. After lLEFT is set as its label, that label's text
    // is added in parentheses, and a TextIfEmpty text replaces the whole message.
    EXPECT_EQ(MissingRequiredMessage(edit), QStringLiteral("Nevyplněná povinná položka!"));
    edit->SetFieldLabel(form->findChild<QWidget*>(QStringLiteral("lLEFT")));
    EXPECT_EQ(MissingRequiredMessage(edit), QStringLiteral("Nevyplněná povinná položka! (Vlevo)"));
    edit->SetTextIfEmpty(QStringLiteral("Vyplňte pole."));
    EXPECT_EQ(MissingRequiredMessage(edit), QStringLiteral("Vyplňte pole."));
}

} // namespace
} // namespace dotarix
