#include "content/MainForm.h"

#include "content/ApplicationChecks.h"
#include "content/CheckRun.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "forms/RequiredFieldCheck.h"

namespace dotarix {

namespace {

// Set while a check runs: a check that makes the form validate again (a page refresh, a
// dialog) gets the outer run's answer instead of a second run over the same form.
bool checksRunning = false;

bool FinallySaved()
{
    Dataset* project = AppState::Instance().DocumentDataList().Find(QStringLiteral("PROJECT"));
    if (!project || !project->Active())
        return false;
    const TableRows rows(QStringLiteral("PROJECT"), { QStringLiteral("HASH") });
    return !rows.Text(0, QStringLiteral("HASH")).trimmed().isEmpty();
}

} // namespace

bool TMainForm::Validate()
{
    return RunChecks(CheckMode::FirstFailure, nullptr);
}

QList<CheckProblem> TMainForm::CheckAllProblems()
{
    QList<CheckProblem> problems;
    RunChecks(CheckMode::AllProblems, &problems);
    return problems;
}

void TMainForm::ShowProblem(const CheckProblem& problem)
{
    if (auto* control = qobject_cast<QWidget*>(FindComponent(problem.control)))
        FocusReportedControl(*this, control);
}

bool TMainForm::RunChecks(CheckMode mode, QList<CheckProblem>* problems)
{
    if (FinallySaved() || checksRunning)
        return true;
    checksRunning = true;
    struct Reset {
        ~Reset() { checksRunning = false; }
    } reset;

    // The controls go into the tables first: the checks read both.
    const bool modified = Modified();
    SaveData();
    SetModified(modified);
    RefreshApplicant();
    SetRequired(
        QStringLiteral("teMICROREGION_NAME"), TableRows(QStringLiteral("MICROREGION_TOWN"), {}).Count() > 0);

    CheckRun run(*this, mode);
    run.CheckRequired();
    ApplicationChecks checks(run);
    checks.RunCommonChecks();
    checks.RunProgrammeChecks();
    RefreshActivePage();
    if (problems)
        *problems = run.Problems();
    return run.Ok();
}

} // namespace dotarix
