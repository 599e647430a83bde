#include "app/cli/CheckCommand.h"

#include "app/cli/DocumentFileCheck.h"
#include "app/cli/ExchangeCommand.h"
#include "app/cli/FormCheck.h"
#include "content/CheckRun.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentView.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "store/DocumentHeader.h"

#include <QFileInfo>
#include <QMap>
#include <QTextStream>

namespace dotarix {

namespace {

// The document is only read: no form is docked and nobody is asked anything.
class CheckView : public DocumentView {
public:
    void ShowDocument(bool, OpenMode) override { shown_ = true; }
    bool DocumentShown() const override { return shown_; }
    void SetCommandEnabled(DocumentCommand command, bool enabled) override { commands_[command] = enabled; }
    bool CommandEnabled(DocumentCommand command) const override { return commands_.value(command, false); }
    void ShowWarning(const QString& text, const QString& details, bool) override
    {
        messages.append(text + QStringLiteral(" ") + details);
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

class SilentPrompts : public Prompts {
public:
    explicit SilentPrompts(QStringList& messages)
        : messages_(messages)
    {
    }
    PromptButton MessageBox(const QString& caption, const QString& text, PromptIcon icon,
        PromptButtons buttons, PromptButton defaultButton) override
    {
        if (icon != PromptIcon::Information)
            messages_.append(caption + QStringLiteral(": ") + text);
        if (buttons.testFlag(PromptButton::No))
            return PromptButton::No;
        if (buttons.testFlag(PromptButton::Cancel))
            return PromptButton::Cancel;
        return defaultButton;
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> OpenFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> SaveFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> BrowseFolder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<PromptColor> ChooseColor(const QString&, PromptColor) override { return std::nullopt; }

private:
    QStringList& messages_;
};

} // namespace

int CheckCommand::Execute(const QStringList& arguments, CliContext& context)
{
    QStringList rest = arguments;
    QString error;
    if (!TakeTodayOption(rest, error)) {
        context.Err << error << '\n';
        return 2;
    }
    if (rest.size() != 1 || rest.front().startsWith(QLatin1String("--"))) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }
    const QString path = rest.front();
    CheckView view;
    SilentPrompts prompts(view.messages);
    ScopedPrompts scoped(prompts);
    try {
        UseProgrammeOfDocument(context.InstallationFolder, ReadDocumentHeaderChecked(path));
        DocumentLifeCycle life(view, context.InstallationFolder);
        if (!life.OpenDocument(QFileInfo(path).absoluteFilePath(), true)) {
            context.Err << OneLine(view.messages.isEmpty()
                    ? QStringLiteral("Žádost %1 nelze otevřít.").arg(path)
                    : view.messages.front())
                        << '\n';
            return 2;
        }
        const QList<CheckProblem> problems = CheckDocumentInForm();
        for (const CheckProblem& problem : problems)
            context.Out << ProblemLine(problem) << '\n';
        return problems.isEmpty() ? 0 : 1;
    } catch (const std::exception& failure) {
        context.Err << OneLine(ErrorMessage(failure)) << '\n';
        return 2;
    }
}

} // namespace dotarix
