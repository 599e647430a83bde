/*
 * Lets a test answer prompts ahead of time: the Answer methods queue answers in order, chainable
 * through the returned reference. Each prompt method builds a PromptCall for Take, which records
 * it and consumes the front answer, throwing UnexpectedPrompt when the queue is empty or the
 * answer is of another kind. MessageBox also rejects a button the box does not offer; LastCall
 * reads the record and Clear empties it and the queue.
 */
#include "support/ScriptedPrompts.h"

namespace dotarix {

QString PromptKindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::MessageBox:
        return QStringLiteral("message box");
    case PromptKind::InputBox:
        return QStringLiteral("input box");
    case PromptKind::OpenFile:
        return QStringLiteral("open-file dialog");
    case PromptKind::SaveFile:
        return QStringLiteral("save-file dialog");
    case PromptKind::BrowseFolder:
        return QStringLiteral("folder browser");
    case PromptKind::ChooseColor:
        return QStringLiteral("colour dialog");
    }
    // Reached only for a value outside the listed kinds.
    return QStringLiteral("prompt");
}

ScriptedPrompts& ScriptedPrompts::AnswerButton(PromptButton button)
{
    answers_.push_back(ButtonAnswer { button });
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerText(std::optional<QString> text)
{
    answers_.push_back(TextAnswer { std::move(text) });
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerColor(std::optional<PromptColor> color)
{
    answers_.push_back(ColorAnswer { color });
    return *this;
}

template <typename T> T ScriptedPrompts::Take(const PromptCall& call)
{
    // The call is recorded before any check, so LastCall shows even the prompt that threw.
    calls_.append(call);
    const QString what = PromptKindName(call.kind) + QStringLiteral(" \"") + call.caption
        + QStringLiteral("\": ") + call.text;
    if (answers_.empty())
        throw UnexpectedPrompt(QStringLiteral("Unexpected ") + what);
    Answer answer = std::move(answers_.front());
    // The answer is consumed before its kind is checked, so after a mismatch the next queued
    // answer is at the front.
    answers_.pop_front();
    if (!std::holds_alternative<T>(answer))
        throw UnexpectedPrompt(QStringLiteral("The scripted answer does not fit the ") + what);
    return std::get<T>(std::move(answer));
}

PromptButton ScriptedPrompts::MessageBox(const QString& caption, const QString& text, PromptIcon icon,
    PromptButtons buttons, PromptButton defaultButton)
{
    const PromptCall call { PromptKind::MessageBox, caption, text, icon, buttons, defaultButton, {} };
    const PromptButton answer = Take<ButtonAnswer>(call).button;
    // A scripted button outside the offered set throws here instead of reaching code that never
    // expects it.
    if (!buttons.testFlag(answer))
        throw UnexpectedPrompt(QStringLiteral("The scripted button is not offered by the message box \"")
            + caption + QStringLiteral("\": ") + text);
    return answer;
}

std::optional<QString> ScriptedPrompts::InputBox(
    const QString& caption, const QString& prompt, const QString& defaultText)
{
    return Take<TextAnswer>(
        { PromptKind::InputBox, caption, prompt, PromptIcon::None, {}, PromptButton::None, defaultText })
        .text;
}

std::optional<QString> ScriptedPrompts::OpenFile(
    const QString& caption, const QString& startPath, const QString& filters)
{
    // The start path is recorded where a message box keeps its text and the filters in the last
    // field, so tests read them from those places.
    return Take<TextAnswer>(
        { PromptKind::OpenFile, caption, startPath, PromptIcon::None, {}, PromptButton::None, filters })
        .text;
}

std::optional<QString> ScriptedPrompts::SaveFile(
    const QString& caption, const QString& startPath, const QString& filters)
{
    return Take<TextAnswer>(
        { PromptKind::SaveFile, caption, startPath, PromptIcon::None, {}, PromptButton::None, filters })
        .text;
}

std::optional<QString> ScriptedPrompts::BrowseFolder(const QString& caption, const QString& startFolder)
{
    return Take<TextAnswer>(
        { PromptKind::BrowseFolder, caption, startFolder, PromptIcon::None, {}, PromptButton::None, {} })
        .text;
}

std::optional<PromptColor> ScriptedPrompts::ChooseColor(const QString& caption, PromptColor initial)
{
    // The initial colour is recorded as hexadecimal text, e.g. 255 as "ff".
    return Take<ColorAnswer>({ PromptKind::ChooseColor, caption, QString::number(initial, 16),
                                 PromptIcon::None, {}, PromptButton::None, {} })
        .color;
}

const PromptCall& ScriptedPrompts::LastCall() const
{
    if (calls_.isEmpty())
        throw UnexpectedPrompt(QStringLiteral("No prompt was shown."));
    return calls_.constLast();
}

void ScriptedPrompts::Clear()
{
    // Unused answers go too, so leftovers cannot answer a later prompt.
    answers_.clear();
    calls_.clear();
}

} // namespace dotarix
