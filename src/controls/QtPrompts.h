#pragma once

#include "platform/Prompts.h"

namespace dotarix {

// The real dialogs, parented to the active window, with Czech button texts.
class QtPrompts : public Prompts {
public:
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

    // Message texts use CR LF or a lone CR as line breaks.
    static QString DisplayText(const QString& text);
};

} // namespace dotarix
