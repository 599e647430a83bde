#pragma once

#include "document/DocumentView.h"
#include "platform/Prompts.h"

#include <QMap>
#include <QStringList>

#include <optional>

namespace dotarix {

// The open document of a command without a window: no form is docked, the commands' states are
// only remembered, and every warning is kept in `messages` for the command's report.
class CommandLineView : public DocumentView {
public:
    void ShowDocument(bool, OpenMode) override { shown_ = true; }
    bool DocumentShown() const override { return shown_; }
    void SetCommandEnabled(DocumentCommand command, bool enabled) override { commands_[command] = enabled; }
    bool CommandEnabled(DocumentCommand command) const override { return commands_.value(command, false); }
    void ShowWarning(const QString& text, const QString& details, bool) override
    {
        messages.append(details.isEmpty() ? text : text + QStringLiteral(" ") + details);
    }
    std::optional<GrantSchemaEntry> ChooseGrantSchema(const QList<GrantSchemaEntry>&) override
    {
        return std::nullopt;
    }

    QStringList messages;

private:
    bool shown_ = false;
    QMap<DocumentCommand, bool> commands_;
};

// Nobody to ask: questions are answered No (or Cancel), every box but an information is kept in
// messages, the input box and the folder browser get the answers the command line gave, if any.
class CommandLinePrompts : public Prompts {
public:
    explicit CommandLinePrompts(QStringList& messages, std::optional<QString> text = std::nullopt,
        std::optional<QString> folder = std::nullopt);

    PromptButton MessageBox(const QString& caption, const QString& text, PromptIcon icon,
        PromptButtons buttons, PromptButton defaultButton) override;
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return text_; }
    std::optional<QString> OpenFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> SaveFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> BrowseFolder(const QString&, const QString&) override { return folder_; }
    std::optional<PromptColor> ChooseColor(const QString&, PromptColor) override { return std::nullopt; }

private:
    QStringList& messages_;
    std::optional<QString> text_;
    std::optional<QString> folder_;
};

} // namespace dotarix
