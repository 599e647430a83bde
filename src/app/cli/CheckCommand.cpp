/*
 * Runs the data check of a document file without a window and reports each problem on its own
 * line. The optional date option is taken first and exactly one path must remain. The document's
 * programme is then activated and the document opened through the life cycle, with a view and
 * prompts that only collect messages. Exit code 0 means no problems, 1 means some problems, and 2
 * means a usage error, a failed open or any thrown error.
 */
#include "app/cli/CheckCommand.h"

#include "app/cli/CommandLineSession.h"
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
#include <QTextStream>

namespace dotarix {

int CheckCommand::Execute(const QStringList& arguments, CliContext& context)
{
    QStringList rest = arguments;
    QString error;
    // A false result from TakeTodayOption is a usage error, reported with its own message and exit
    // code 2.
    if (!TakeTodayOption(rest, error)) {
        context.Err << error << '\n';
        return 2;
    }
    // Exactly one argument may remain, and it must not look like an option, so "a.dat --x" and a
    // missing path both end here.
    if (rest.size() != 1 || rest.front().startsWith(QLatin1String("--"))) {
        context.Err << "Použití: dotarix " << Usage() << '\n';
        return 2;
    }
    const QString path = rest.front();
    // The document is only read: nobody is asked anything.
    CommandLineView view;
    // The prompts write into view.messages, so any box shown while opening lands in the same list
    // as the view's warnings.
    CommandLinePrompts prompts(view.messages);
    ScopedPrompts scoped(prompts);
    try {
        // The programme configuration must match the document before it is opened; if the
        // installation lacks it, the throw ends in the catch below with code 2.
        UseProgrammeOfDocument(context.InstallationFolder, ReadDocumentHeaderChecked(path));
        DocumentLifeCycle life(view, context.InstallationFolder);
        if (!life.OpenDocument(QFileInfo(path).absoluteFilePath(), true)) {
            // The first collected warning usually explains the failure, and the generic text is
            // used only when nothing was collected.
            context.Err << OneLine(view.messages.isEmpty()
                    ? QStringLiteral("Žádost %1 nelze otevřít.").arg(path)
                    : view.messages.front())
                        << '\n';
            return 2;
        }
        const QList<CheckProblem> problems = CheckDocumentInForm();
        for (const CheckProblem& problem : problems)
            context.Out << ProblemLine(problem) << '\n';
        // The problems go to stdout, while the exit code alone tells whether there were any.
        return problems.isEmpty() ? 0 : 1;
    } catch (const std::exception& failure) {
        context.Err << OneLine(ErrorMessage(failure)) << '\n';
        return 2;
    }
}

} // namespace dotarix
