#include "app/cli/FinalSaveCommand.h"

#include "app/cli/DocumentFileCheck.h"
#include "app/cli/ExchangeCommand.h"
#include "app/cli/FormCheck.h"
#include "content/CheckRun.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentView.h"
#include "document/FinalSave.h"
#include "engines/dataset/Dataset.h"
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "store/DocumentHeader.h"

#include <QFileInfo>
#include <QMap>
#include <QTextStream>

namespace dotarix {

namespace {

bool CheckDocumentWithoutForm(QStringList& messages);

// The document without a form: nothing to build, nothing to write back from controls.
class CommandLineView : public DocumentView {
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

    bool ValidateDocument() override { return CheckDocumentWithoutForm(messages); }

    QStringList messages;

private:
    bool shown_ = false;
    QMap<DocumentCommand, bool> commands_;
};

// Nobody to ask: the folder comes from the command line, questions are answered No (no copy
// of an older document, no forced save), and every box is kept for the report.
class CommandLinePrompts : public Prompts {
public:
    CommandLinePrompts(QString folder, QStringList& messages)
        : folder_(std::move(folder))
        , messages_(messages)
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
    std::optional<QString> BrowseFolder(const QString&, const QString&) override { return folder_; }
    std::optional<PromptColor> ChooseColor(const QString&, PromptColor) override { return std::nullopt; }

private:
    QString folder_;
    QStringList& messages_;
};

// The data check as the editor runs it before a final save, over the form built without a
// window; every problem is kept for the report.
bool CheckDocumentWithoutForm(QStringList& messages)
{
    Dataset& project = DocumentTable(QStringLiteral("PROJECT"));
    project.SetFiltered(false);
    if (project.IsEmpty()) {
        messages.append(QStringLiteral("Žádost neobsahuje údaje o projektu (tabulka PROJECT je prázdná)."));
        return false;
    }
    const QList<CheckProblem> problems = CheckDocumentInForm();
    for (const CheckProblem& problem : problems)
        messages.append(ProblemLine(problem));
    return problems.isEmpty();
}

} // namespace

int FinalSaveCommand::Execute(const QStringList& arguments, CliContext& context)
{
    QString path;
    QString folder;
    bool usage = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--to") && i + 1 < arguments.size())
            folder = arguments.at(++i);
        else if (path.isEmpty() && !argument.startsWith(QLatin1String("--")))
            path = argument;
        else
            usage = true;
    }
    if (usage || path.isEmpty() || folder.isEmpty()) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }

    CommandLineView view;
    QStringList& messages = view.messages;
    CommandLinePrompts prompts(QFileInfo(folder).absoluteFilePath(), messages);
    ScopedPrompts scoped(prompts);
    const auto fail = [&](const QString& fallback) {
        context.Err << OneLine(messages.isEmpty() ? fallback : messages.front()) << '\n';
        return 2;
    };

    try {
        UseProgrammeOfDocument(context.InstallationFolder, ReadDocumentHeaderChecked(path));
        DocumentLifeCycle life(view, context.InstallationFolder);
        if (!life.OpenDocument(QFileInfo(path).absoluteFilePath(), true))
            return fail(QStringLiteral("Žádost %1 nelze otevřít.").arg(path));
        DocumentFinalSave finalSave(life, view);
        const FinalSaveResult result = finalSave.FinalSave(false);
        switch (result.Outcome) {
        case FinalSaveOutcome::Exported:
            context.Out << result.ExportPath << '\n';
            if (!result.PdfPath.isEmpty())
                context.Out << result.PdfPath << '\n';
            return 0;
        case FinalSaveOutcome::CheckFailed:
            // Every problem of the data check, one per line, as "dotarix check" prints them.
            for (const QString& message : messages)
                context.Err << message << '\n';
            return 1;
        case FinalSaveOutcome::ReadOnly:
            return fail(QStringLiteral("Žádost pochází z jiné verze číselníků, než je nainstalována; finálně "
                                       "uložit ji lze až po zkopírování do nové žádosti."));
        default:
            return fail(QStringLiteral("Finální uložení žádosti se nezdařilo."));
        }
    } catch (const std::exception& error) {
        messages.append(ErrorMessage(error));
        return fail(QString());
    }
}

} // namespace dotarix
