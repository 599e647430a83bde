/*
 * Answers prompts on the command line without asking anybody. The constructor keeps a reference to
 * the caller's message list and the optional text and folder answers. MessageBox records every box
 * except an information box and picks the answer in a fixed order.
 */
#include "app/cli/CommandLineSession.h"

#include <utility>

namespace dotarix {

CommandLinePrompts::CommandLinePrompts(
    QStringList& messages, std::optional<QString> text, std::optional<QString> folder)
    : messages_(messages)
    , text_(std::move(text))
    , folder_(std::move(folder))
{
}

PromptButton CommandLinePrompts::MessageBox(const QString& caption, const QString& text, PromptIcon icon,
    PromptButtons buttons, PromptButton defaultButton)
{
    if (icon != PromptIcon::Information)
        messages_.append(caption + QStringLiteral(": ") + text);
    // No wins over Cancel, so a Yes|No|Cancel box answers No; the default button is returned only
    // when neither is offered.
    if (buttons.testFlag(PromptButton::No))
        return PromptButton::No;
    if (buttons.testFlag(PromptButton::Cancel))
        return PromptButton::Cancel;
    return defaultButton;
}

} // namespace dotarix
