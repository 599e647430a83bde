/*
 * Performs the final save of a document without a window, exporting into a folder given on the
 * command line. FinalSaveView swaps document validation for a data check that needs no form: it
 * requires a non-empty PROJECT table and turns each check problem into a message line. Execute
 * opens the document with its own programme and runs DocumentFinalSave with prompts that answer
 * the folder browser with --to and every question with No or Cancel. The outcome sets the exit
 * code: 0 prints the export and PDF paths, 1 prints the check problems to stderr, and 2 prints the
 * first collected message or a fallback.
 */
#include "app/cli/FinalSaveCommand.h"

#include "app/cli/CommandLineSession.h"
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
#include <QTextStream>

namespace dotarix {

namespace {

// The declaration comes ahead of FinalSaveView because its ValidateDocument calls this function,
// which is defined after the class.
bool CheckDocumentWithoutForm(QStringList& messages);

// The data check runs on the document without a form: nothing to build, nothing to write back
// from controls.
class FinalSaveView : public CommandLineView {
public:
    bool ValidateDocument() override { return CheckDocumentWithoutForm(messages); }
};

bool CheckDocumentWithoutForm(QStringList& messages)
{
    Dataset& project = DocumentTable(QStringLiteral("PROJECT"));
    // Filtering is turned off so an active filter cannot hide existing project rows from the
    // emptiness test.
    project.SetFiltered(false);
    if (project.IsEmpty()) {
        messages.append(QStringLiteral("Žádost neobsahuje údaje o projektu (tabulka PROJECT je prázdná)."));
        return false;
    }
    // The same problem lines as dotarix check prints go into messages, which the CheckFailed
    // branch below writes to stderr.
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
        // A --to with no value after it, a second path or any other option all set usage.
        if (argument == QLatin1String("--to") && i + 1 < arguments.size())
            folder = arguments.at(++i);
        else if (path.isEmpty() && !argument.startsWith(QLatin1String("--")))
            path = argument;
        else
            usage = true;
    }
    // The path and the target folder are both required.
    if (usage || path.isEmpty() || folder.isEmpty()) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }

    FinalSaveView view;
    // messages is a reference to the view's own list, so the prompts, the data check and fail all
    // share it.
    QStringList& messages = view.messages;
    // The folder comes from the command line; questions are answered No (no copy of an older
    // document, no forced save).
    CommandLinePrompts prompts(messages, std::nullopt, QFileInfo(folder).absoluteFilePath());
    ScopedPrompts scoped(prompts);
    // fail always returns 2 and prefers the first collected message, which is usually the cause,
    // over the fallback text.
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
            // The PDF path is printed only when one was produced, so stdout carries one or two
            // lines.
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
        // Every other outcome is reported as a failed final save with code 2.
        default:
            return fail(QStringLiteral("Finální uložení žádosti se nezdařilo."));
        }
    } catch (const std::exception& error) {
        // The thrown message is appended last, so an earlier collected warning still comes first.
        // fail gets an empty fallback because messages can never be empty at this point.
        messages.append(ErrorMessage(error));
        return fail(QString());
    }
}

} // namespace dotarix
