/*
 * Shorthand dialogs built on the virtual MessageBox, plus one process-wide Prompts pointer in a
 * function-local static that SetCurrent swaps and Current dereferences.
 */
#include "platform/Prompts.h"

#include "platform/Error.h"

namespace dotarix {

namespace {
Prompts*& CurrentInstance()
{
    static Prompts* instance = nullptr;
    return instance;
}
} // namespace

void Prompts::Warning(const QString& caption, const QString& text)
{
    MessageBox(caption, text, PromptIcon::Warning, PromptButton::Ok, PromptButton::Ok);
}

void Prompts::ErrorBox(const QString& caption, const QString& text)
{
    MessageBox(caption, text, PromptIcon::Error, PromptButton::Ok, PromptButton::Ok);
}

void Prompts::Information(const QString& caption, const QString& text)
{
    MessageBox(caption, text, PromptIcon::Information, PromptButton::Ok, PromptButton::Ok);
}

bool Prompts::Confirm(const QString& caption, const QString& text)
{
    // Only Yes returns true. Because Cancel is not offered, closing the box gives the default Yes
    // under the MessageBox contract.
    return MessageBox(
               caption, text, PromptIcon::Question, PromptButton::Yes | PromptButton::No, PromptButton::Yes)
        == PromptButton::Yes;
}

Prompts& Prompts::Current()
{
    if (!CurrentInstance())
        throw Error(QStringLiteral("No user prompts are installed."));
    return *CurrentInstance();
}

// Unlike Current(), this returns null instead of throwing when nothing is installed.
Prompts* Prompts::CurrentOrNull()
{
    return CurrentInstance();
}

Prompts* Prompts::SetCurrent(Prompts* prompts)
{
    Prompts* previous = CurrentInstance();
    CurrentInstance() = prompts;
    return previous;
}

} // namespace dotarix
