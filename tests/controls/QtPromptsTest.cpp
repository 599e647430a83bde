/*
 * Runs QtPrompts against real Qt dialogs and answers each one from a zero-delay timer that fires
 * inside the dialog's modal event loop. Each test arms the timer before the blocking prompt call,
 * because that call returns only after the dialog closes.
 */
#include "controls/QtPrompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace dotarix::test {
namespace {

// Answers the next modal dialog from inside its event loop.
template <typename Dialog, typename Answer> void AnswerNextDialog(Answer answer)
{
    // The single shot fires only once an event loop runs, and here that is the loop of the modal
    // dialog just opened.
    QTimer::singleShot(0, [answer] {
        // qobject_cast gives null when the active modal widget is not of the expected dialog type.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
    });
}

// Buttons carry Czech labels with accelerators, the given default becomes the default button, and
// the \r\n in the text reaches the box as \n.
TEST(QtPromptsTest, MessageBoxOffersCzechButtonsAndReportsThePressedOne)
{
    QtPrompts prompts;
    QStringList texts;
    AnswerNextDialog<QMessageBox>([&texts](QMessageBox* box) {
        for (QAbstractButton* button : box->buttons())
            texts.append(button->text());
        EXPECT_EQ(box->text(), QStringLiteral("Uložit změny?\nAno nebo ne."));
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("&Ano"));
        box->button(QMessageBox::No)->click();
    });
    const PromptButton pressed = prompts.MessageBox(QStringLiteral("Dotarix"),
        QStringLiteral("Uložit změny?\r\nAno nebo ne."), PromptIcon::Question,
        PromptButton::Yes | PromptButton::No | PromptButton::Cancel, PromptButton::Yes);
    EXPECT_EQ(pressed, PromptButton::No);
    // Sorted so the check does not depend on the order buttons() returns.
    texts.sort();
    EXPECT_EQ(
        texts, (QStringList { QStringLiteral("&Ano"), QStringLiteral("&Ne"), QStringLiteral("&Storno") }));
}

// Rejecting the box returns Cancel when Cancel is among the offered buttons.
TEST(QtPromptsTest, EscapeIsCancelWhenOffered)
{
    QtPrompts prompts;
    AnswerNextDialog<QMessageBox>([](QMessageBox* box) { box->reject(); });
    EXPECT_EQ(prompts.MessageBox(QStringLiteral("Dotarix"), QStringLiteral("?"), PromptIcon::Warning,
                  PromptButton::Ok | PromptButton::Cancel, PromptButton::Ok),
        PromptButton::Cancel);
}

// Accepting returns the entered text; rejecting returns an empty optional, even with a default
// text of x.
TEST(QtPromptsTest, InputBoxReturnsTheTextOrNothing)
{
    QtPrompts prompts;
    AnswerNextDialog<QInputDialog>([](QInputDialog* dialog) {
        dialog->setTextValue(QStringLiteral("Moje žádost"));
        dialog->accept();
    });
    EXPECT_EQ(prompts.InputBox(QStringLiteral("Nová žádost"), QStringLiteral("Název"), QString()),
        std::optional<QString>(QStringLiteral("Moje žádost")));
    AnswerNextDialog<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(
        prompts.InputBox(QStringLiteral("Nová žádost"), QStringLiteral("Název"), QStringLiteral("x")));
}

} // namespace
} // namespace dotarix::test
