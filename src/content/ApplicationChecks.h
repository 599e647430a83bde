#pragma once

#include "content/CheckRun.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace dotarix {

// The content checks of the application form over one run: the checks every programme
// runs, the section checks the programmes pick from, and the programmes' own rules. Every
// check is total: empty tables, null dates and missing controls or code-list rows read as
// nothing or 0, so that a run that goes on after a failure never throws.
class ApplicationChecks {
public:
    explicit ApplicationChecks(CheckRun& run);

    void RunCommonChecks();
    // The steps of the running programme's row(s) of the programme table, in order.
    void RunProgrammeChecks();

    // Common checks.
    void CheckStartAgainstToday();
    void CheckEndAgainstToday();
    void CheckStartBeforeEnd();
    void CheckAddressBlocks();
    void CheckAddressBlock(const QString& group, const QString& street, const QString& building,
        const QString& addressEdit, const QString& houseNumber);
    void CheckBankAccountComplete();
    void CheckCurrency();
    void CheckStoredHouseNumbers();
    void CheckApplicantIdentifiers();
    void CheckPartnerCompanyNumbers();
    void CheckTaxNumbers();
    void CheckPhoneNumbers();
    void CheckAccountNumbers();
    void CheckLegalForms();
    void CheckEconomicYear();
    void CheckMaxProjectEnd();

    // Section checks.
    void CheckPeriodSums();
    void CheckStatutory();
    void CheckContactPersons();
    void CheckRowYears();
    void CheckPeriodCount(int n);
    void CheckPeriodsSlovensko();
    void CheckPeriodBudgetsSasko();
    void CheckIndicatorKinds(int mode);
    void CheckIndicatorValues();
    void CheckIndicatorDuplicates();
    void CheckCompetitions();
    void CheckAttachments();
    void CheckMilestoneDates();
    void CheckPeriodDates(bool skipEnd);
    void CheckMilestonesInPeriods();
    void CheckTerritoryCounts(int maxKraj, int maxOkres, int maxObec, int minTotal, int maxNuts2);
    void CheckGroupTotal(
        int index, const QString& groupType, const QString& fieldName, const QString& message);
    void CheckTeamAndOrganisations(bool required);
    void CheckActivitiesAndGoalGroups();
    void CheckCostStructure();
    void CheckDuration();
    void CheckOptionGroups();
    void CheckTimetableDates();
    void CheckTimetableFilled();
    void CheckEligibleNotAboveExpenditure();
    void CheckKeyActivityCosts();
    void CheckKeyActivityCount();
    void CheckCompetitionPrices();
    void CheckBavorskoTotals();
    void CheckBavorskoYears();
    void CheckActivityAims();
    void CheckImpactArea();
    void CheckSinglePartner();
    void CheckYearsAfterEnd();
    void CheckPartnerCosts();

    // Rules of single programmes (the programme table names them).
    void CheckKrajJcPublicity();
    void CheckTerritoryManager();
    void CheckOprlzTotals();
    void CheckRakouskoRules();
    void CheckRakouskoDescriptions();
    void CheckRakouskoTotals();
    void CheckRakouskoDfTotals();
    void CheckBavorskoDfTotals();
    void CheckSaskoDuration(int months, const QString& message);
    void CheckSaskoDfTotals();
    void CheckSlovenskoTotals();
    void CheckSlovenskoDfRules();
    void CheckPolskoCosts();
    void CheckPolskoEligibleAboveTotal();
    void CheckPolskoTotals();
    void CheckPolskoDfTotals();
    void CheckSinglePeriod();
    void CheckJpd2Window();
    void CheckEuShare();
    void CheckAkceCofinancing();
    void CheckNrosDescriptions();
    void CheckJpd3GpRules();
    void CheckProjectCode();

    // Project dates as the document holds them (null when unset).
    static QDate ProjectStart();
    static QDate ProjectEnd();

    // Runs one check; an exception it throws becomes a problem of the run.
    void Guarded(const QString& name, const std::function<void()>& check);

private:
    bool Is(std::initializer_list<QString> codes) const;
    void ReportIdentifier(const QString& control, const QString& caption, const QString& message);

    CheckRun& run_;
};

// "Lze vybrat maximálně n …" with the Czech plural the limit n takes; kind is a level of
// PROJECT_NUTS.TEMP_NUTS_LEVEL ("NUTS 2", "Kraj", "Okres", "Obec").
QString TerritoryLimitMessage(const QString& kind, int limit);

// One step of a programme's check list: its name as the tests read it and what it runs.
struct ProgrammeCheckStep {
    QString name;
    std::function<void(ApplicationChecks&)> run;
};

struct ProgrammeCheckRow {
    QStringList codes;
    QList<ProgrammeCheckStep> steps;
};

// The programme table: per programme code the checks it runs after the common ones. A code
// that several rows name runs them all in table order.
const QList<ProgrammeCheckRow>& ProgrammeCheckTable();
// The step names a programme code runs, in order.
QStringList ProgrammeCheckSteps(const QString& code);

} // namespace dotarix
