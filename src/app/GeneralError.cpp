/*
 * Turns exceptions from commands into one message box captioned with the application name, falling
 * back to the default name when the configuration has none.
 */
#include "app/GeneralError.h"

#include "document/AppState.h"
#include "platform/Error.h"
#include "platform/Prompts.h"

namespace dotarix {

void ShowGeneralError(const std::exception& error)
{
    const QString text = ErrorMessage(error);
    QString caption = AppState::Instance().Configuration().AppName;
    if (caption.isEmpty())
        caption = QStringLiteral("Dotarix");
    // With no prompts installed the message is dropped without being shown.
    if (Prompts* prompts = Prompts::CurrentOrNull())
        prompts->MessageBox(caption, text, PromptIcon::Error, PromptButton::Ok, PromptButton::Ok);
}

void RunGuarded(const std::function<void()>& command)
{
    // Only exceptions derived from std::exception are caught here; anything else propagates to the
    // caller.
    try {
        command();
    } catch (const std::exception& error) {
        ShowGeneralError(error);
    }
}

} // namespace dotarix
