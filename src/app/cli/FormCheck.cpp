/*
 * Runs the programme's application form check without a window and turns its results into
 * command-line text. CheckDocumentInForm works on the shared AppState. It loads the window
 * definitions when "MainForm" is missing and fills the document countries unless the configuration
 * is monitoring. It then builds the form with BuildingForm and LoadingFinished set around the
 * construction, refreshes the active page and returns every problem the form reports. ProblemLine
 * flattens one problem to a line, and TakeTodayOption removes the --today option from the
 * arguments before the caller reads them.
 */
#include "app/cli/FormCheck.h"

#include "content/CheckRun.h"
#include "content/CheckToday.h"
#include "content/MainForm.h"
#include "document/AppState.h"
#include "document/DocumentCountries.h"
#include "programme/ProgrammeConfiguration.h"
#include "programme/ProgrammeFamilies.h"
#include "store/TNaxStreamList.h"

#include <memory>

namespace dotarix {

QList<CheckProblem> CheckDocumentInForm()
{
    AppState& state = AppState::Instance();
    // The command line reads only the configuration; the forms come from its definitions file.
    if (!state.WindowDefinitionList().FindBuffer(QStringLiteral("MainForm"))
        && !state.Configuration().WindowDefsPath.isEmpty())
        state.WindowDefinitionList().LoadFromFile(state.Configuration().WindowDefsPath);
    if (!IsMonitoring(state.Configuration()))
        DocumentCountries() = LookUpCountryIdentifiers(state.StaticDataList());
    // The flags are set before the form is created. If creation throws, BuildingForm is cleared
    // again before the exception goes on, so the shared state is never left marked as building.
    state.LoadingFinished = false;
    state.BuildingForm = true;
    std::unique_ptr<TMainForm> form;
    try {
        form.reset(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::Edit));
    } catch (...) {
        state.BuildingForm = false;
        throw;
    }
    state.BuildingForm = false;
    state.LoadingFinished = true;
    form->RefreshActivePage();
    return form->CheckAllProblems();
}

QString ProblemLine(const CheckProblem& problem)
{
    // Line breaks and tabs inside a part become spaces, so each problem stays on one line and the
    // two separating tabs are the only ones. "\r\n" is replaced first so that it gives one space,
    // not two.
    const auto oneLine = [](QString text) {
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    };
    return oneLine(problem.page) + QLatin1Char('\t') + oneLine(problem.control) + QLatin1Char('\t')
        + oneLine(problem.message);
}

bool TakeTodayOption(QStringList& arguments, QString& error)
{
    const int at = int(arguments.indexOf(QStringLiteral("--today")));
    if (at < 0)
        return true;
    if (at + 1 >= arguments.size()) {
        error = QStringLiteral("Za --today chybí datum (D.M.RRRR).");
        return false;
    }
    const QString text = arguments.at(at + 1);
    const QDate day = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
    if (!day.isValid()) {
        error = QStringLiteral("Datum \"%1\" za --today není platné (D.M.RRRR).").arg(text);
        return false;
    }
    SetCheckToday(day);
    // The option and its date are both removed, so later parsing never sees them as positional
    // arguments. Only the first --today is read.
    arguments.remove(at, 2);
    return true;
}

} // namespace dotarix
