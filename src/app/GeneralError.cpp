#include "app/GeneralError.h"

#include "platform/Error.h"
#include "platform/Prompts.h"
#include "store/AppState.h"

namespace dotarix {

void ShowGeneralError(const std::exception& error)
{
    const auto* own = dynamic_cast<const Error*>(&error);
    const QString text = own ? own->Message() : QString::fromLocal8Bit(error.what());
    QString caption = AppState::Instance().Configuration().AppName;
    if (caption.isEmpty())
        caption = QStringLiteral("Dotarix");
    if (Prompts* prompts = Prompts::CurrentOrNull())
        prompts->MessageBox(caption, text, PromptIcon::Error, PromptButton::Ok, PromptButton::Ok);
}

void RunGuarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        ShowGeneralError(error);
    }
}

} // namespace dotarix
