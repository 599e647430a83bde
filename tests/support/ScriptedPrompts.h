#pragma once

#include "platform/Error.h"
#include "platform/Prompts.h"

#include <QList>

#include <deque>
#include <variant>

namespace dotarix {

enum class PromptKind { MessageBox, InputBox, OpenFile, SaveFile, BrowseFolder, ChooseColor };

QString PromptKindName(PromptKind kind);

// One call as the program made it. For the input box `text` is the prompt, for the file
// and folder dialogs the start path; `detail` holds the default text or the filters.
struct PromptCall {
    PromptKind kind = PromptKind::MessageBox;
    QString caption;
    QString text;
    PromptIcon icon = PromptIcon::None;
    PromptButtons buttons;
    PromptButton defaultButton = PromptButton::None;
    QString detail;
};

// Raised when the program asks something the test did not script, or asks a
// different kind of question than the next scripted answer is for.
class UnexpectedPrompt : public Error {
public:
    using Error::Error;
};

// Prompts for tests: answers come from a queue in the order they were added and every
// call is recorded.
class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts& AnswerButton(PromptButton button);
    // For the input box and the file and folder dialogs; no value means cancelled.
    ScriptedPrompts& AnswerText(std::optional<QString> text);
    ScriptedPrompts& AnswerColor(std::optional<PromptColor> color);

    PromptButton MessageBox(const QString& caption, const QString& text, PromptIcon icon,
        PromptButtons buttons, PromptButton defaultButton) override;
    std::optional<QString> InputBox(
        const QString& caption, const QString& prompt, const QString& defaultText) override;
    std::optional<QString> OpenFile(
        const QString& caption, const QString& startPath, const QString& filters) override;
    std::optional<QString> SaveFile(
        const QString& caption, const QString& startPath, const QString& filters) override;
    std::optional<QString> BrowseFolder(const QString& caption, const QString& startFolder) override;
    std::optional<PromptColor> ChooseColor(const QString& caption, PromptColor initial) override;

    const QList<PromptCall>& Calls() const { return calls_; }
    const PromptCall& LastCall() const;
    int PendingAnswers() const { return static_cast<int>(answers_.size()); }
    void Clear();

private:
    struct ButtonAnswer {
        PromptButton button;
    };
    struct TextAnswer {
        std::optional<QString> text;
    };
    struct ColorAnswer {
        std::optional<PromptColor> color;
    };
    using Answer = std::variant<ButtonAnswer, TextAnswer, ColorAnswer>;

    template <typename T> T Take(const PromptCall& call);

    std::deque<Answer> answers_;
    QList<PromptCall> calls_;
};

} // namespace dotarix
