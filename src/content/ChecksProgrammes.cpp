// The programme table of the data check: per programme code the checks it runs after the
// common ones, in the order they run (the first failure of a run is the one shown).
#include "content/ApplicationChecks.h"

#include "document/AppState.h"
#include "programme/ProgrammeConfiguration.h"

namespace dotarix {

namespace {

using Checks = ApplicationChecks;

// Pairs a display name with the action that runs one check on the ApplicationChecks object; the
// name is what ProgrammeCheckSteps lists and what RunProgrammeChecks passes to Guarded together
// with the step.
ProgrammeCheckStep Step(const QString& name, std::function<void(Checks&)> run)
{
    return { name, std::move(run) };
}

// Stringizes the call itself, so DOTARIX_STEP(CheckPeriodCount(1)) gets the name
// "CheckPeriodCount(1)" and a lambda that calls c.CheckPeriodCount(1); the listed name is
// therefore the text of the call it runs. The lambda captures nothing, so only literal arguments
// can be written inside it.
#define DOTARIX_STEP(call) Step(QStringLiteral(#call), [](Checks& c) { c.call; })

// Shared by the SROP/SROP-TA row and the KRAJ_JC row; KRAJ_JC appends its publicity check after
// these seven steps, so a failure among them is still the one shown first.
QList<ProgrammeCheckStep> SropSteps()
{
    return { DOTARIX_STEP(CheckPeriodSums()), DOTARIX_STEP(CheckStatutory()),
        DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckPeriodCount(1)),
        DOTARIX_STEP(CheckIndicatorKinds(0)), DOTARIX_STEP(CheckCompetitions()),
        DOTARIX_STEP(CheckAttachments()) };
}

// One builder for the GP/SP rows: duration adds CheckDuration after the team step, and jpd3Gp
// makes the team step demand entries and adds two JPD3-GP rules before the closing partner costs
// step. That gives 18 steps for OPRLZ-GP (true, false), 17 for OPRLZ-SP/JPD3-SP (false, false) and
// 20 for JPD3-GP (true, true).
QList<ProgrammeCheckStep> OprlzGpSteps(bool duration, bool jpd3Gp)
{
    QList<ProgrammeCheckStep> steps = { DOTARIX_STEP(CheckStatutory()), DOTARIX_STEP(CheckContactPersons()),
        DOTARIX_STEP(CheckRowYears()), DOTARIX_STEP(CheckCompetitions()), DOTARIX_STEP(CheckAttachments()),
        DOTARIX_STEP(CheckActivitiesAndGoalGroups()), DOTARIX_STEP(CheckCostStructure()) };
    // Both branches are written out because the macro's lambda captures nothing and cannot read
    // jpd3Gp; each branch also gets its literal argument, "(true)" or "(false)", in its step name.
    steps.append(jpd3Gp ? DOTARIX_STEP(CheckTeamAndOrganisations(true))
                        : DOTARIX_STEP(CheckTeamAndOrganisations(false)));
    // The step is only added here; CheckDuration itself still does nothing when its limit switch
    // is -1.
    if (duration)
        steps.append(DOTARIX_STEP(CheckDuration()));
    steps += { DOTARIX_STEP(CheckOptionGroups()), DOTARIX_STEP(CheckTimetableDates()),
        DOTARIX_STEP(CheckIndicatorKinds(0)), DOTARIX_STEP(CheckKeyActivityCount()),
        DOTARIX_STEP(CheckTimetableFilled()), DOTARIX_STEP(CheckTerritoryCounts(-1, -1, -1, 1, -1)),
        DOTARIX_STEP(CheckKeyActivityCosts()), DOTARIX_STEP(CheckCompetitionPrices()) };
    // The JPD3-GP rules sit after the shared steps, so for JPD3-GP a failure in any shared step is
    // shown before these.
    if (jpd3Gp)
        steps += { DOTARIX_STEP(CheckJpd3GpRules()), DOTARIX_STEP(CheckYearsAfterEnd()) };
    // Partner costs come last in every list this builder returns, whatever the two flags are.
    steps.append(DOTARIX_STEP(CheckPartnerCosts()));
    return steps;
}

// Each row maps one or more programme codes to one ordered step list. A code listed in several
// rows would run all their lists, one after another, in the order the rows are appended here.
QList<ProgrammeCheckRow> BuildTable()
{
    QList<ProgrammeCheckRow> table;
    table.append({ { QStringLiteral("SROP"), QStringLiteral("SROP-TA") }, SropSteps() });
    // QList { ... } turns the single extra step into a list so that operator+ can join it after
    // SropSteps().
    table.append(
        { { QStringLiteral("KRAJ_JC") }, SropSteps() + QList { DOTARIX_STEP(CheckKrajJcPublicity()) } });
    table.append({ { QStringLiteral("KRAJ_JC_SROP") },
        { DOTARIX_STEP(CheckStatutory()), DOTARIX_STEP(CheckContactPersons()),
            DOTARIX_STEP(CheckTerritoryManager()) } });
    table.append({ { QStringLiteral("OPI") },
        { DOTARIX_STEP(CheckStatutory()), DOTARIX_STEP(CheckContactPersons()),
            DOTARIX_STEP(CheckPeriodCount(1)), DOTARIX_STEP(CheckIndicatorKinds(0)),
            DOTARIX_STEP(CheckCompetitions()), DOTARIX_STEP(CheckAttachments()) } });
    table.append({ { QStringLiteral("OPRLZ") },
        { DOTARIX_STEP(CheckStatutory()), DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckRowYears()),
            DOTARIX_STEP(CheckCompetitions()), DOTARIX_STEP(CheckAttachments()),
            DOTARIX_STEP(CheckActivitiesAndGoalGroups()), DOTARIX_STEP(CheckOprlzTotals()) } });
    table.append({ { QStringLiteral("EQUAL") },
        { DOTARIX_STEP(CheckPeriodSums()), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckCompetitions()),
            DOTARIX_STEP(CheckAttachments()) } });
    table.append({ { QStringLiteral("EQUAL-TA"), QStringLiteral("OPRLZ-TA"), QStringLiteral("JPD3-TA") },
        { DOTARIX_STEP(CheckStatutory()), DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckRowYears()),
            DOTARIX_STEP(CheckCompetitions()), DOTARIX_STEP(CheckAttachments()),
            DOTARIX_STEP(CheckTeamAndOrganisations(false)), DOTARIX_STEP(CheckTimetableDates()) } });
    // Rakousko runs its own rules before the statutory check, so for this code those failures are
    // shown before the common ones.
    table.append({ { QStringLiteral("I3A-Rakousko") },
        { DOTARIX_STEP(CheckRakouskoRules()), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckCompetitions()),
            DOTARIX_STEP(CheckRowYears()), DOTARIX_STEP(CheckAttachments()),
            DOTARIX_STEP(CheckPeriodDates(false)), DOTARIX_STEP(CheckMilestonesInPeriods()),
            DOTARIX_STEP(CheckImpactArea()), DOTARIX_STEP(CheckRakouskoDescriptions()),
            DOTARIX_STEP(CheckRakouskoTotals()) } });
    table.append({ { QStringLiteral("I3A-Rakousko_DF") },
        { DOTARIX_STEP(CheckStatutory()), DOTARIX_STEP(CheckContactPersons()),
            DOTARIX_STEP(CheckAttachments()), DOTARIX_STEP(CheckRakouskoDfTotals()) } });
    table.append({ { QStringLiteral("I3A-Bavorsko") },
        { DOTARIX_STEP(CheckTerritoryCounts(-1, 1, 1, 0, -1)), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckSinglePartner()),
            DOTARIX_STEP(CheckPeriodSums()), DOTARIX_STEP(CheckPeriodDates(false)),
            DOTARIX_STEP(CheckBavorskoTotals()), DOTARIX_STEP(CheckBavorskoYears()),
            DOTARIX_STEP(CheckCompetitions()), DOTARIX_STEP(CheckAttachments()) } });
    table.append({ { QStringLiteral("I3A-Bavorsko_DF") },
        { DOTARIX_STEP(CheckTerritoryCounts(-1, 1, 1, 0, -1)), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckCompetitions()),
            DOTARIX_STEP(CheckAttachments()), DOTARIX_STEP(CheckBavorskoDfTotals()) } });
    table.append({ { QStringLiteral("I3A-Sasko") },
        { DOTARIX_STEP(CheckPeriodSums()), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckPeriodCount(1)),
            DOTARIX_STEP(CheckPeriodBudgetsSasko()), DOTARIX_STEP(CheckCompetitions()),
            DOTARIX_STEP(CheckPeriodDates(false)), DOTARIX_STEP(CheckAttachments()),
            Step(QStringLiteral("CheckSaskoDuration(23)"),
                [](Checks& c) {
                    // Steps whose calls carry message strings are built with Step directly and
                    // named by hand in the macro's style, so the listed name shows only the
                    // numeric argument.
                    c.CheckSaskoDuration(23,
                        QStringLiteral("Časový horizont realizace projektu přesahuje 2 roky, uveďte "
                                       "zdůvodnění prodloužení"));
                }),
            Step(QStringLiteral("CheckGroupTotal(0)"),
                [](Checks& c) {
                    // Each CheckGroupTotal step passes its own index, source name and message, and
                    // its step name carries the index alone.
                    c.CheckGroupTotal(0, QStringLiteral("I3A_SAS Vydaje"), QStringLiteral("FIF_TOTAL_COSTS"),
                        QStringLiteral("Celkové výdaje (%1) se liší od celkových zdrojů financování (%2)"));
                }),
            Step(QStringLiteral("CheckGroupTotal(2)"),
                [](Checks& c) {
                    c.CheckGroupTotal(2, QStringLiteral("I3A_SAS Roky"), QStringLiteral("FIF_TOTAL_COSTS"),
                        QStringLiteral(
                            "Celkové výdaje za Roky(%1) se liší od celkových zdrojů financování (%2)"));
                }),
            DOTARIX_STEP(CheckEligibleNotAboveExpenditure()) } });
    table.append({ { QStringLiteral("I3A-Sasko_DF") },
        { DOTARIX_STEP(CheckStatutory()), DOTARIX_STEP(CheckContactPersons()),
            DOTARIX_STEP(CheckAttachments()),
            Step(QStringLiteral("CheckSaskoDuration(11)"),
                [](Checks& c) {
                    // The same check as in the I3A-Sasko row, with 11 in place of 23 and its own
                    // message.
                    c.CheckSaskoDuration(11,
                        QStringLiteral("Časový horizont realizace projektu přesahuje 1 rok, uveďte "
                                       "zdůvodnění prodloužení"));
                }),
            DOTARIX_STEP(CheckPeriodDates(false)), DOTARIX_STEP(CheckSaskoDfTotals()) } });
    table.append({ { QStringLiteral("I3A-Slovensko") },
        { DOTARIX_STEP(CheckPeriodSums()), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckPeriodCount(1)),
            DOTARIX_STEP(CheckPeriodsSlovensko()), DOTARIX_STEP(CheckCompetitions()),
            DOTARIX_STEP(CheckMilestoneDates()), DOTARIX_STEP(CheckTerritoryCounts(1, 1, 1, 0, 1)),
            DOTARIX_STEP(CheckActivityAims()), DOTARIX_STEP(CheckIndicatorKinds(0)),
            DOTARIX_STEP(CheckIndicatorValues()), DOTARIX_STEP(CheckPeriodDates(false)),
            DOTARIX_STEP(CheckAttachments()), DOTARIX_STEP(CheckSlovenskoTotals()) } });
    table.append({ { QStringLiteral("I3A-Slovensko_DF") },
        { DOTARIX_STEP(CheckPeriodSums()), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckTerritoryCounts(1, 1, 1, 0, 1)),
            DOTARIX_STEP(CheckActivityAims()), DOTARIX_STEP(CheckAttachments()),
            DOTARIX_STEP(CheckSlovenskoDfRules()) } });
    table.append({ { QStringLiteral("I3A-Polsko") },
        { DOTARIX_STEP(CheckPeriodSums()), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckPolskoCosts()),
            DOTARIX_STEP(CheckPeriodCount(2)), DOTARIX_STEP(CheckPolskoEligibleAboveTotal()),
            DOTARIX_STEP(CheckPeriodDates(false)), DOTARIX_STEP(CheckCompetitions()),
            DOTARIX_STEP(CheckAttachments()), DOTARIX_STEP(CheckPolskoTotals()) } });
    table.append({ { QStringLiteral("I3A-Polsko_DF") },
        { DOTARIX_STEP(CheckPeriodSums()), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckIndicatorKinds(0)),
            DOTARIX_STEP(CheckCompetitions()), DOTARIX_STEP(CheckAttachments()),
            DOTARIX_STEP(CheckPolskoDfTotals()) } });
    table.append({ { QStringLiteral("JPD2") },
        { DOTARIX_STEP(CheckPeriodCount(1)), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckPeriodSums()),
            DOTARIX_STEP(CheckCompetitions()), DOTARIX_STEP(CheckAttachments()),
            DOTARIX_STEP(CheckPeriodDates(true)), DOTARIX_STEP(CheckIndicatorKinds(1)),
            DOTARIX_STEP(CheckJpd2Window()), DOTARIX_STEP(CheckEuShare()) } });
    table.append({ { QStringLiteral("JPD2-AKCE") },
        { DOTARIX_STEP(CheckSinglePeriod()), DOTARIX_STEP(CheckPeriodSums()), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckCompetitions()),
            DOTARIX_STEP(CheckAttachments()), DOTARIX_STEP(CheckPeriodDates(true)),
            DOTARIX_STEP(CheckIndicatorKinds(1)), DOTARIX_STEP(CheckJpd2Window()),
            DOTARIX_STEP(CheckEuShare()), DOTARIX_STEP(CheckAkceCofinancing()) } });
    table.append({ { QStringLiteral("JPD2-TA") },
        { DOTARIX_STEP(CheckPeriodSums()), DOTARIX_STEP(CheckStatutory()),
            DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckPeriodCount(1)),
            DOTARIX_STEP(CheckCompetitions()), DOTARIX_STEP(CheckAttachments()),
            DOTARIX_STEP(CheckPeriodDates(true)), DOTARIX_STEP(CheckIndicatorKinds(1)),
            DOTARIX_STEP(CheckJpd2Window()), DOTARIX_STEP(CheckEuShare()) } });
    table.append({ { QStringLiteral("JPD3") },
        { DOTARIX_STEP(CheckStatutory()), DOTARIX_STEP(CheckContactPersons()),
            DOTARIX_STEP(CheckCompetitions()), DOTARIX_STEP(CheckAttachments()) } });
    table.append({ { QStringLiteral("OPRLZ-NROS"), QStringLiteral("JPD3-NROS") },
        { DOTARIX_STEP(CheckStatutory()), DOTARIX_STEP(CheckContactPersons()), DOTARIX_STEP(CheckRowYears()),
            DOTARIX_STEP(CheckAttachments()), DOTARIX_STEP(CheckIndicatorKinds(0)),
            DOTARIX_STEP(CheckCostStructure()), DOTARIX_STEP(CheckTeamAndOrganisations(false)),
            DOTARIX_STEP(CheckDuration()), DOTARIX_STEP(CheckOptionGroups()),
            DOTARIX_STEP(CheckTerritoryCounts(-1, -1, -1, 1, -1)), DOTARIX_STEP(CheckNrosDescriptions()) } });
    // Three rows share one builder and differ only in the two flags passed to it.
    table.append({ { QStringLiteral("OPRLZ-GP") }, OprlzGpSteps(true, false) });
    table.append({ { QStringLiteral("OPRLZ-SP"), QStringLiteral("JPD3-SP") }, OprlzGpSteps(false, false) });
    table.append({ { QStringLiteral("JPD3-GP") }, OprlzGpSteps(true, true) });
    // MONITORING runs the project code check and nothing else from this table.
    table.append({ { QStringLiteral("MONITORING") }, { DOTARIX_STEP(CheckProjectCode()) } });
    return table;
}

#undef DOTARIX_STEP

} // namespace

// Built on first use and kept for the rest of the run; a function-local static is initialised
// once, even when it is first reached from several threads.
const QList<ProgrammeCheckRow>& ProgrammeCheckTable()
{
    static const QList<ProgrammeCheckRow> table = BuildTable();
    return table;
}

// Returns the step names a programme code would run, in run order, using the same row matching as
// RunProgrammeChecks; an unknown code gives an empty list.
QStringList ProgrammeCheckSteps(const QString& code)
{
    QStringList names;
    for (const ProgrammeCheckRow& row : ProgrammeCheckTable()) {
        // Matching uses QStringList::contains, which is exact and case-sensitive.
        if (row.codes.contains(code)) {
            for (const ProgrammeCheckStep& step : row.steps)
                names.append(step.name);
        }
    }
    return names;
}

// Reads the configured programme name once, then runs every step of each matching row in table
// order, each one through Guarded under its step name.
void ApplicationChecks::RunProgrammeChecks()
{
    const QString code = AppState::Instance().Configuration().OPName;
    for (const ProgrammeCheckRow& row : ProgrammeCheckTable()) {
        if (!row.codes.contains(code))
            continue;
        for (const ProgrammeCheckStep& step : row.steps)
            Guarded(step.name, [this, &step] { step.run(*this); });
    }
}

} // namespace dotarix
