/*
 * Tests the content checks of an application form. MainFormFixture builds a TMainForm for a
 * programme code from a form description text, and helpers add document rows or set document
 * values. A CheckRun in AllProblems mode collects every CheckProblem instead of stopping at the
 * first, and RunListing flattens them to control: message lines. SetCheckToday fixes the day the
 * date checks compare with, and Configuration().Validations holds switches that CheckSwitches
 * parses; Validate, CheckAllProblems, ProgrammeCheckSteps and ProblemListDialog are covered at the
 * end.
 */
#include "MainFormTestSupport.h"

#include "content/ApplicationChecks.h"
#include "content/CheckRun.h"
#include "content/CheckToday.h"
#include "content/ProblemList.h"
#include "controls/Nax2DateEdit.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <initializer_list>

namespace dotarix::test {
namespace {

// Appends a row to a document table with the given field values.
void AddRow(const QString& table, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    // Filtering is turned off before the append and left off; fields not named in values are not
    // set.
    Dataset& data = DocumentTable(table);
    data.SetFiltered(false);
    data.Append();
    for (const auto& [field, value] : values)
        data.FieldByName(QLatin1String(field))->SetValue(value);
    data.Post();
}

// The control: message form is what every expected string in this file is written in; the caption
// and page of a problem are dropped.
QStringList Messages(const QList<CheckProblem>& problems)
{
    QStringList messages;
    for (const CheckProblem& problem : problems)
        messages.append(problem.control + QStringLiteral(": ") + problem.message);
    return messages;
}

// Runs one check over the form listing what it finds.
QStringList RunListing(TMainForm& form, const std::function<void(ApplicationChecks&)>& check)
{
    // AllProblems makes the run record each problem rather than stop at the first, so a listing
    // holds everything the check finds.
    CheckRun run(form, CheckMode::AllProblems);
    ApplicationChecks checks(run);
    check(checks);
    return Messages(run.Problems());
}

class ChecksTest : public ::testing::Test {
protected:
    // Set back to a null date after each test so a fixed day from one test does not carry into
    // another.
    void TearDown() override { SetCheckToday(QDate()); }
};

TEST_F(ChecksTest, SameAmountComparesFifteenSignificantDigits)
{
    // Fifteen significant digits decide: the second pair differs only in the sixteenth,
    // 1234567.89123 and 1234567.89124 differ in the twelfth, and 0 against 1e-9 differs in the
    // first, so there is no absolute tolerance near zero.
    EXPECT_TRUE(SameAmount(0.1 + 0.2, 0.3));
    EXPECT_TRUE(SameAmount(1234567.891234567, 1234567.891234568));
    EXPECT_FALSE(SameAmount(1234567.89123, 1234567.89124));
    EXPECT_FALSE(SameAmount(0, 1e-9));
}

TEST_F(ChecksTest, SwitchesFallBackWhenTheirValueDoesNotParse)
{
    const struct {
        const char* validations;
        bool startAgainstToday;
        QDate maxEnd;
        int months;
        double services;
    } cases[] = {
        { "", true, QDate(), 24, 0.49 },
        { "PrjDatumStart(-1);PRJmaxToDate(31.12.2030);PrjLenMonths(36);NaklSluzby(30);", false,
            QDate(2030, 12, 31), 36, 0.30 },
        { "PrjDatumStart(0);PRJmaxToDate(31/12/2030);PrjLenMonths(x);NaklSluzby(x);", true, QDate(), 24, -1 },
        { "PRJmaxToDate(31.2.2030);PrjLenMonths(-1);NaklSluzby;", true, QDate(), -1, -1 },
        { "prjmaxtodate(1.5.2009);", true, QDate(2009, 5, 1), 24, 0.49 },
    };
    // With no switches the start is checked against today, there is no latest end, and the limits
    // are 24 months and a services share of 0.49. PrjDatumStart(-1) turns the start check off
    // while 0 leaves it on; dates are read as d.m.yyyy, and a wrong or impossible one gives a null
    // date; NaklSluzby(30) gives 0.30. An unparsed month count falls back to 24, but an unparsed
    // or bare NaklSluzby gives -1, as does PrjLenMonths(-1); switch names match in any letter
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.validations);
        AppState::Instance().Configuration().Validations = QLatin1String(c.validations);
        EXPECT_EQ(CheckSwitches::StartAgainstToday(), c.startAgainstToday);
        EXPECT_EQ(CheckSwitches::MaxProjectEnd(), c.maxEnd);
        EXPECT_EQ(CheckSwitches::MaxDurationMonths(), c.months);
        EXPECT_DOUBLE_EQ(CheckSwitches::ServicesShare(), c.services);
    }
    // This fixture does not reset AppState, so the switches are cleared by hand for later tests.
    AppState::Instance().Configuration().Validations.clear();
}

TEST_F(ChecksTest, TerritoryLimitsTakeTheCzechPluralOfTheLimit)
{
    const struct {
        const char* kind;
        int limit;
        const char* message;
    } cases[] = {
        { "Okres", 1, "Lze vybrat maximálně 1 okres" },
        { "Okres", 3, "Lze vybrat maximálně 3 okresy" },
        { "Okres", 5, "Lze vybrat maximálně 5 okresů" },
        { "Obec", 4, "Lze vybrat maximálně 4 obce" },
        { "Kraj", 0, "Lze vybrat maximálně 0 krajů" },
        { "NUTS 2", 1, "Lze vybrat maximálně 1 jednotka NUTS2" },
        { "NUTS 2", 2, "Lze vybrat maximálně 2 jednotky NUTS2" },
    };
    // The counts follow the Czech plural: 1 takes the singular, 2 to 4 the second form (okresy,
    // obce, jednotky), and 0 or 5 the genitive plural; NUTS 2 is worded as jednotka NUTS2.
    for (const auto& c : cases)
        EXPECT_EQ(TerritoryLimitMessage(QLatin1String(c.kind), c.limit), QString::fromUtf8(c.message));

    // The counts come from PROJECT_NUTS rows by their TEMP_NUTS_LEVEL, and the grid named in the
    // form receives the problems.
    MainFormFixture fixture(QStringLiteral("I3A-Bavorsko"));
    TMainForm& form = fixture.Build(QStringLiteral("object NaxDBGrid1: TNaxDBGrid\nend\n"));
    for (const char* level : { "Okres", "Okres", "Obec" })
        AddRow(QStringLiteral("PROJECT_NUTS"), { { "TEMP_NUTS_LEVEL", QLatin1String(level) } });
    // There are two Okres rows and one Obec row; with these limits only the two districts exceed
    // their limit of one, and the message gains a ! and names the grid.
    EXPECT_EQ(RunListing(form, [](ApplicationChecks& c) { c.CheckTerritoryCounts(-1, 1, 1, 0, -1); }),
        QStringList { QStringLiteral("NaxDBGrid1: Lze vybrat maximálně 1 okres!") });
    // Here the fourth argument asks for at least four places in all, and the three rows fall
    // short.
    EXPECT_EQ(RunListing(form, [](ApplicationChecks& c) { c.CheckTerritoryCounts(-1, -1, -1, 4, -1); }),
        QStringList { QStringLiteral("NaxDBGrid1: Musí být vybráno alespoň 4 umístění!") });
}

TEST_F(ChecksTest, BankAccountAndCurrency)
{
    const QString account
        = QStringLiteral("APL_BANK_CODE: Je-li vyplněna nějaká položka účtu (číslo účtu, kód "
                         "banky, měna), musí být vyplněny i všechny zbývající položky!");
    const QString currency = QStringLiteral("eCURRENCY: Měna účtu může být pouze CZK nebo EUR!");
    const struct {
        const char* name;
        const char* iban;
        const char* currency;
        const char* bank;
        QStringList expected;
    } cases[] = {
        { "nothing filled", "", "", "", {} },
        { "only the currency", "", "CZK", "", { account } },
        { "lower-case usd", "CZ6508000000192000145399", "usd", "0800", { currency } },
        { "lower-case eur", "CZ6508000000192000145399", "eur", "0800", {} },
        { "no bank code", "CZ6508000000192000145399", "EUR", "", { account } },
    };
    // A fresh fixture per case keeps the edits of the previous case out. Once one of account,
    // currency and bank code is filled, all three must be; the currency is compared without regard
    // to letter case, so eur passes and usd gives only the currency message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainFormFixture fixture(QStringLiteral("SROP"));
        TMainForm& form = fixture.Build(QStringLiteral("object GroupBox6: TGroupBox\n"
                                                       "object eIBAN: TNaxEdit\nend\n"
                                                       "object eABO1: TNaxEdit\nend\n"
                                                       "object eABO2: TNaxEdit\nend\n"
                                                       "object eCURRENCY: TNaxEdit\nend\n"
                                                       "object APL_BANK_CODE: TNaxEdit\nend\n"
                                                       "end\n"));
        form.Component<QLineEdit>(QStringLiteral("eIBAN"))->setText(QLatin1String(c.iban));
        form.Component<QLineEdit>(QStringLiteral("eCURRENCY"))->setText(QLatin1String(c.currency));
        form.Component<QLineEdit>(QStringLiteral("APL_BANK_CODE"))->setText(QLatin1String(c.bank));
        EXPECT_EQ(RunListing(form,
                      [](ApplicationChecks& checks) {
                          checks.CheckBankAccountComplete();
                          checks.CheckCurrency();
                          checks.CheckAccountNumbers();
                      }),
            c.expected);
    }
}

TEST_F(ChecksTest, AnAddressWithOnlyItsPostCodeReportsTheStreet)
{
    MainFormFixture fixture(QStringLiteral("SROP"));
    TMainForm& form
        = fixture.Build(QStringLiteral("object APL_ADDRESS: TGroupBox\nCaption = '  Sidlo zadatele '\n"
                                       "object APL_STREET: TNaxEdit\nTextIfEmpty = 'Chybi ulice'\nend\n"
                                       "object APL_BUILDING_NAME: TNaxEdit\nend\n"
                                       "object eADDRESS_APL: TNaxEdit\nend\n"
                                       "object APL_BUILDING_AUX: TNaxEdit\nend\n"
                                       "end\n"));
    auto* address = form.Component<QLineEdit>(QStringLiteral("eADDRESS_APL"));
    // An address block with nothing filled raises no problem.
    EXPECT_TRUE(RunListing(form, [](ApplicationChecks& c) { c.CheckAddressBlocks(); }).isEmpty());
    address->setProperty("ExtendedProperties", QStringList { QStringLiteral("ADDRESS_PSC=37001") });
    // Run directly rather than through RunListing so the caption of the problem can be read. With
    // only the post code set, the first missing part, the street, is reported on APL_STREET, with
    // its TextIfEmpty appended after CR LF and the group box caption trimmed.
    CheckRun run(form, CheckMode::AllProblems);
    ApplicationChecks(run).CheckAddressBlocks();
    ASSERT_EQ(run.Problems().size(), 1);
    EXPECT_EQ(run.Problems().front().control, QStringLiteral("APL_STREET"));
    EXPECT_EQ(run.Problems().front().caption, QStringLiteral("Adresa je neúplná"));
    EXPECT_EQ(run.Problems().front().message,
        QStringLiteral("Adresa \"Sidlo zadatele\" je neúplná.\r\nChybi ulice"));

    // A street and a building number leave a wrong house number, then the missing parts.
    form.Component<QLineEdit>(QStringLiteral("APL_STREET"))->setText(QStringLiteral("Dlouhá"));
    form.Component<QLineEdit>(QStringLiteral("APL_BUILDING_NAME"))->setText(QStringLiteral("12"));
    form.Component<QLineEdit>(QStringLiteral("APL_BUILDING_AUX"))->setText(QStringLiteral("12345"));
    // With 12345 the wrong orientation number is the only problem listed; once it reads 3a, the
    // parts still missing are reported on eADDRESS_APL instead.
    EXPECT_EQ(RunListing(form, [](ApplicationChecks& c) { c.CheckAddressBlocks(); }),
        QStringList {
            QStringLiteral("APL_BUILDING_AUX: Číslo orientační \"12345\" v adrese \"Sidlo zadatele\" je "
                           "chybně vyplněno (Příklad správných dat: 123, 456a).") });
    form.Component<QLineEdit>(QStringLiteral("APL_BUILDING_AUX"))->setText(QStringLiteral("3a"));
    const QStringList incomplete = RunListing(form, [](ApplicationChecks& c) { c.CheckAddressBlocks(); });
    ASSERT_EQ(incomplete.size(), 1);
    EXPECT_TRUE(
        incomplete.front().startsWith(QStringLiteral("eADDRESS_APL: Adresa \"Sidlo zadatele\" je neúplná.")));
}

TEST_F(ChecksTest, ProjectDatesAgainstTodayFollowTheProgrammeAndItsSwitch)
{
    const QString body = QStringLiteral("object PRJ_PROJECT_START: TNax2DateEdit\nend\n"
                                        "object PRJ_PROJECT_END: TNax2DateEdit\nend\n");
    const QString younger
        = QStringLiteral("PRJ_PROJECT_START: Datum zahájení projektu musí být mladší než dnešní datum!");
    const struct {
        const char* code;
        const char* validations;
        QDate start;
        QStringList expected;
    } cases[] = {
        { "OPI", "", QDate(2027, 3, 1), { younger } },
        { "OPI", "PrjDatumStart(-1);", QDate(2027, 3, 1), {} },
        { "OPI", "", QDate(2027, 3, 2), {} },
        { "OPRLZ-GP", "", QDate(2027, 3, 1), {} },
        { "I3A-Sasko", "", QDate(2027, 3, 1),
            { QStringLiteral("PRJ_PROJECT_START: Nesprávné datum zahájení projektu. "
                             "Tímto datem se rozumí datum zahájení přípravy projektu "
                             "(projektové žádosti, příloh) a musí tudíž předcházet "
                             "datu finálního uložení žádosti!") } },
        { "I3A-Sasko", "", QDate(2027, 2, 28), {} },
    };
    // Today is fixed at 1 March 2027. OPI refuses a start on that day and accepts the next,
    // PrjDatumStart(-1) turns the check off, OPRLZ-GP has no such check, and I3A-Sasko turns it
    // round, refusing today and accepting the day before.
    SetCheckToday(QDate(2027, 3, 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.validations);
        MainFormFixture fixture(QLatin1String(c.code));
        AppState::Instance().Configuration().Validations = QLatin1String(c.validations);
        TMainForm& form = fixture.Build(body);
        form.Component<TNax2DateEdit>(QStringLiteral("PRJ_PROJECT_START"))->SetDate(c.start);
        EXPECT_EQ(
            RunListing(form, [](ApplicationChecks& checks) { checks.CheckStartAgainstToday(); }), c.expected);
    }

    MainFormFixture fixture(QStringLiteral("SROP"));
    AppState::Instance().Configuration().Validations = QStringLiteral("PRJmaxToDate(31.12.2030);");
    TMainForm& form = fixture.Build(body);
    // The document end, 1 January 2031, is past the 31.12.2030 switch and draws the latest-end
    // message, while the edits, with the start in June and the end in May, draw the order message;
    // the end edit lies after today, so CheckEndAgainstToday adds nothing.
    SetDocumentValue(QStringLiteral("PROJECT.PROJECT_END"), QDate(2031, 1, 1));
    form.Component<TNax2DateEdit>(QStringLiteral("PRJ_PROJECT_START"))->SetDate(QDate(2027, 6, 1));
    form.Component<TNax2DateEdit>(QStringLiteral("PRJ_PROJECT_END"))->SetDate(QDate(2027, 5, 1));
    EXPECT_EQ(RunListing(form,
                  [](ApplicationChecks& checks) {
                      checks.CheckEndAgainstToday();
                      checks.CheckStartBeforeEnd();
                      checks.CheckMaxProjectEnd();
                  }),
        (QStringList {
            QStringLiteral("PRJ_PROJECT_START: Datum zahájení projektu musí být starší než datum ukončení "
                           "projektu!"),
            QStringLiteral("PRJ_PROJECT_END: Datum ukončení projektu nesmí být pozdější než 31.12.2030!") }));
}

TEST_F(ChecksTest, RepaymentOfTheFirstPeriodAgainstItsEnd)
{
    // JPD2 and JPD2-AKCE refuse a repayment before the period's end, JPD2-TA one that is not
    // after it; other programmes do not compare them.
    const QString early = QStringLiteral("PRJ_PROJECT_END: Termín proplacení etapy žádosti nesmí předcházet "
                                         "termínu ukončení realizace etapy.!");
    const QDate end(2006, 6, 30);
    const struct {
        const char* code;
        QDate repayment;
        bool refused;
    } cases[] = {
        { "JPD2", end.addDays(-1), true },
        { "JPD2", end, false },
        { "JPD2-AKCE", end.addDays(-1), true },
        { "JPD2-TA", end.addDays(-1), true },
        { "JPD2-TA", end, true },
        { "JPD2-TA", end.addDays(15), false },
        { "SROP", end.addDays(-1), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.repayment.toString(Qt::ISODate).toStdString());
        MainFormFixture fixture(QLatin1String(c.code));
        TMainForm& form = fixture.Build(QString());
        // Only one period is added, ending 30 June 2006, so the first period is this row.
        AddRow(QStringLiteral("PERIOD"),
            { { "ID_PERIOD", 1 }, { "PERIOD_START", QDate(2006, 1, 1) }, { "PERIOD_END", end },
                { "PERIOD_REPAYMENT_DATE", c.repayment } });
        const QStringList problems
            = RunListing(form, [](ApplicationChecks& checks) { checks.CheckPeriodDates(true); });
        // Other period problems may be listed too, so only the presence of this message is
        // compared.
        EXPECT_EQ(problems.contains(early), c.refused) << problems.join(u'|').toStdString();
    }
}

TEST_F(ChecksTest, ActivitiesAndGoalGroupsOfAnotherMeasureDoNotCount)
{
    MainFormFixture fixture(QStringLiteral("OPRLZ-GP"));
    TMainForm& form = fixture.Build(QString());
    // An activity row with TEMP_VALIDITY false is not counted, so the activity minimum fails; the
    // goal group row is valid and raises nothing.
    AddRow(
        QStringLiteral("PRJ_DSC_ACTIVITIES"), { { "ID_PRJ_DSC_ACTIVITIES", 1 }, { "TEMP_VALIDITY", false } });
    AddRow(QStringLiteral("PRJ_DSC_GOAL_GROUPS"),
        { { "ID_PRJ_DSC_GOAL_GROUPS", 1 }, { "TEMP_VALIDITY", true } });
    EXPECT_EQ(RunListing(form, [](ApplicationChecks& checks) { checks.CheckActivitiesAndGoalGroups(); }),
        QStringList { QStringLiteral("bDSC_ACTIVITIES: Musí být zadána alespoň jedna činnost!") });
}

TEST_F(ChecksTest, DurationAboveTheLimitPointsAtTheDurationEditTheFormHas)
{
    const QString plain = QStringLiteral("object PRJ_PROJECT_DURATION: TNaxNumEdit\nend\n");
    const QString own = QStringLiteral("object PRJ_PROJECT_DURATION1: TNaxNumEdit\nend\n");
    const struct {
        const char* code;
        QString body;
        const char* control;
    } cases[] = {
        { "OPRLZ-GP", plain + own, "PRJ_PROJECT_DURATION" },
        { "OPRLZ-NROS", plain + own, "PRJ_PROJECT_DURATION1" },
        { "JPD3-NROS", plain, "PRJ_PROJECT_DURATION" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        MainFormFixture fixture(QLatin1String(c.code));
        TMainForm& form = fixture.Build(c.body);
        // Thirty months exceed the 24-month default; OPRLZ-NROS reports on PRJ_PROJECT_DURATION1
        // when the form has it, while OPRLZ-GP keeps the plain edit even with both present.
        SetDocumentValue(QStringLiteral("PROJECT.PROJECT_DURATION"), 30);
        EXPECT_EQ(RunListing(form, [](ApplicationChecks& checks) { checks.CheckDuration(); }),
            QStringList {
                QLatin1String(c.control) + QStringLiteral(": Projekt nesmí být delší než 24 měsíců!") });
    }
}

TEST_F(ChecksTest, FirstFailureShowsOneBoxAndListingFindsEveryProblem)
{
    MainFormFixture fixture(QStringLiteral("JPD3"));
    TMainForm& form = fixture.Build(QStringLiteral("object PRJ_PROJECT_NAME: TNaxEdit\nRequiredField = True\n"
                                                   "TextIfEmpty = 'Vyplnte nazev'\nend\n"
                                                   "object APL_STATUTORY_GRID: TNaxDBGrid\nend\n"
                                                   "object tdbgContactPerson: TNaxDBGrid\nend\n"));
    // The required field fails first: the content checks stay silent.
    fixture.prompts.AnswerButton(PromptButton::Ok);
    // Validate stops at the first problem and shows it as one box, answered by the Ok set above.
    EXPECT_FALSE(form.Validate());
    ASSERT_EQ(fixture.prompts.Calls().size(), 1);
    EXPECT_EQ(fixture.prompts.LastCall().text, QStringLiteral("Vyplnte nazev"));

    // CheckAllProblems goes on past the failing required field and opens no box, so the prompt
    // count below stays at one.
    const QStringList all = Messages(form.CheckAllProblems());
    EXPECT_EQ(all,
        (QStringList { QStringLiteral("PRJ_PROJECT_NAME: Vyplnte nazev"),
            QStringLiteral(
                "APL_SUBJECT_NAME: Pro daný typ právní formy (ostatní) musí být vyplněno povinné pole: "
                "Příjmení"),
            QStringLiteral("APL_STATUTORY_GRID: Musí být zadán alespoň jeden statutární zástupce!"),
            QStringLiteral("tdbgContactPerson: Musí být zadána alespoň jedna kontaktní osoba!") }));
    EXPECT_EQ(fixture.prompts.Calls().size(), 1); // listing shows nothing

    // With the name filled, the first content problem is the one box.
    form.Component<QLineEdit>(QStringLiteral("PRJ_PROJECT_NAME"))->setText(QStringLiteral("Most"));
    // The record is cleared so that the count below covers only this Validate.
    fixture.prompts.Clear();
    fixture.prompts.AnswerButton(PromptButton::Ok);
    EXPECT_FALSE(form.Validate());
    ASSERT_EQ(fixture.prompts.Calls().size(), 1);
    // The first content problem comes as a warning box with this caption.
    EXPECT_EQ(fixture.prompts.LastCall().caption, QStringLiteral("Nesprávně vyplněné pole"));
    EXPECT_EQ(fixture.prompts.LastCall().icon, PromptIcon::Warning);

    // A finally saved document passes without a check.
    SetDocumentValue(QStringLiteral("PROJECT.HASH"), QStringLiteral("ABCDEF"));
    fixture.prompts.Clear();
    EXPECT_TRUE(form.Validate());
    EXPECT_TRUE(fixture.prompts.Calls().isEmpty());
}

TEST_F(ChecksTest, ChecksOfInconsistentDataStayTotal)
{
    MainFormFixture fixture(QStringLiteral("JPD3-GP"));
    TMainForm& form = fixture.Build(QString());
    // The end before the start, periods and milestones without dates, timetable rows
    // outside the five years.
    SetDocumentValue(QStringLiteral("PROJECT.PROJECT_START"), QDate(2027, 5, 1));
    SetDocumentValue(QStringLiteral("PROJECT.PROJECT_END"), QDate(2025, 5, 1));
    AddRow(QStringLiteral("PERIOD"), { { "ID_PERIOD", 1 } });
    AddRow(QStringLiteral("MILESTONE"), { { "ID_MILESTONE", 1 }, { "ID_PERIOD", 7 } });
    AddRow(QStringLiteral("KEY_ACTIVITY_TIMETABLE"), { { "YEAR", 9 }, { "I", QStringLiteral("A") } });
    AddRow(QStringLiteral("PROJECT_COSTS"), { { "ID_PROJECT_COSTS", 1 }, { "YEAR05", 10.0 } });
    // Each check must run to its end over this data, since a throw would fail the test; the one
    // message asserted comes from the cost in YEAR05 on a project whose end lies before its start.
    const QStringList problems = RunListing(form, [](ApplicationChecks& c) {
        c.CheckYearsAfterEnd();
        c.CheckMilestoneDates();
        c.CheckMilestonesInPeriods();
        c.CheckPeriodDates(false);
        c.CheckTimetableDates();
        c.CheckBavorskoYears();
        c.CheckPeriodsSlovensko();
        c.RunProgrammeChecks();
    });
    EXPECT_TRUE(problems.contains(
        QStringLiteral("sbCOSTS: Nemohou být zadány náklady v letech následujících po konci projektu!")));
}

TEST_F(ChecksTest, CostStructureLimits)
{
    const struct {
        const char* validations;
        double equipment;
        double services;
        QStringList expected;
    } cases[] = {
        { "", 25000, 49000, {} },
        { "", 25001, 0,
            { QStringLiteral("sbCOSTS: Součet položek ve skupině Zařízení a vybavení (kromě 3.5 Amortizace "
                             "vlastního majetku a 3.6 Náklady na opravy a údržbu) může být maximálně 25% "
                             "z celkových uznatelných nákladů projektu!") } },
        { "", 0, 49001,
            { QStringLiteral("sbCOSTS: Součet položek ve skupině Nákup služeb (kromě 5.3 Náklady "
                             "vyplývající přímo ze smlouvy a 5.5 Jiné náklady) může být maximálně 49% z "
                             "celkových uznatelných nákladů projektu!") } },
        { "NaklSluzby(30);", 0, 30001,
            { QStringLiteral("sbCOSTS: Součet položek ve skupině Nákup služeb (kromě 5.3 "
                             "Náklady vyplývající přímo ze smlouvy a 5.5 Jiné náklady) "
                             "může být maximálně 30% z celkových uznatelných nákladů "
                             "projektu!") } },
        { "NaklSluzby(30);", 0, 30000, {} },
        { "NaklSluzby(x);", 0, 90000, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.validations) + " " + std::to_string(c.equipment) + " "
            + std::to_string(c.services));
        MainFormFixture fixture(QStringLiteral("OPRLZ-GP"));
        AppState::Instance().Configuration().Validations = QLatin1String(c.validations);
        TMainForm& form = fixture.Build(QString());
        AddRow(QStringLiteral("GROUP_COSTS_RLZ"),
            { { "ID_GROUP_COSTS_RLZ", 1 }, { "TYPE", QStringLiteral("OPRLZ Naklady-GP") } });
        // Each cost row belongs to group 1 of type OPRLZ Naklady-GP and carries the same amount as
        // total and item cost.
        const auto cost = [](int key, const char* code, double total) {
            AddRow(QStringLiteral("PROJECT_COSTS"),
                { { "ID_PROJECT_COSTS", key }, { "ID_GROUP_COSTS_RLZ", 1 },
                    { "SOURCE_TYPE", QLatin1String(code) }, { "TOTAL_COSTS", total },
                    { "ITEM_COSTS", total } });
        };
        // The eligible total is 100000: equipment, split over two codes, may reach 25% = 25000 and
        // services 49% = 49000, or 30% = 30000 with NaklSluzby(30), and one unit more fails.
        // NaklSluzby(x) gives a share of -1, and 90000 then passes, so a negative share drops the
        // services limit.
        cost(1, "UZNAT_NAKL", 100000);
        cost(2, "VYP_TECHNIKA", c.equipment / 2);
        cost(3, "DHM", c.equipment / 2);
        cost(4, "PUBLIKACE", c.services);
        EXPECT_EQ(
            RunListing(form, [](ApplicationChecks& checks) { checks.CheckCostStructure(); }), c.expected);
    }
}

TEST_F(ChecksTest, Jpd3TargetGroupShare)
{
    const struct {
        const char* text;
        bool ok;
    } cases[] = { { "100", true }, { "0", true }, { "55", true }, { "101", false }, { "1a", false },
        { "", false }, { "0100", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MainFormFixture fixture(QStringLiteral("JPD3-GP"));
        TMainForm& form = fixture.Build(QStringLiteral("object mePRJ_DESC_TARGET_GROUP: TNaxEdit\nend\n"));
        form.Component<QLineEdit>(QStringLiteral("mePRJ_DESC_TARGET_GROUP"))->setText(QLatin1String(c.text));
        // The share must be written as an integer from 0 to 100 without a leading zero: 101, 1a,
        // an empty text and 0100 all fail.
        EXPECT_EQ(
            RunListing(form, [](ApplicationChecks& checks) { checks.CheckJpd3GpRules(); }).isEmpty(), c.ok);
    }
}

TEST_F(ChecksTest, ProgrammeTableCoversEveryCodeInItsOrder)
{
    // Every code of the programme table, listed in the table's order, must give at least one step.
    const QStringList codes = { "SROP", "SROP-TA", "KRAJ_JC", "KRAJ_JC_SROP", "OPI", "OPRLZ", "EQUAL",
        "EQUAL-TA", "I3A-Rakousko", "I3A-Rakousko_DF", "I3A-Bavorsko", "I3A-Bavorsko_DF", "I3A-Sasko",
        "I3A-Sasko_DF", "I3A-Slovensko", "I3A-Slovensko_DF", "I3A-Polsko", "I3A-Polsko_DF", "JPD2",
        "JPD2-AKCE", "JPD2-TA", "JPD3", "OPRLZ-NROS", "JPD3-NROS", "OPRLZ-GP", "OPRLZ-SP", "JPD3-SP",
        "JPD3-GP", "OPRLZ-TA", "JPD3-TA", "MONITORING" };
    for (const QString& code : codes)
        EXPECT_FALSE(ProgrammeCheckSteps(code).isEmpty()) << code.toStdString();

    const struct {
        const char* code;
        QStringList steps;
    } cases[] = {
        { "SROP-TA",
            { "CheckPeriodSums()", "CheckStatutory()", "CheckContactPersons()", "CheckPeriodCount(1)",
                "CheckIndicatorKinds(0)", "CheckCompetitions()", "CheckAttachments()" } },
        { "KRAJ_JC_SROP", { "CheckStatutory()", "CheckContactPersons()", "CheckTerritoryManager()" } },
        { "JPD2-AKCE",
            { "CheckSinglePeriod()", "CheckPeriodSums()", "CheckStatutory()", "CheckContactPersons()",
                "CheckCompetitions()", "CheckAttachments()", "CheckPeriodDates(true)",
                "CheckIndicatorKinds(1)", "CheckJpd2Window()", "CheckEuShare()", "CheckAkceCofinancing()" } },
        { "OPRLZ-SP",
            { "CheckStatutory()", "CheckContactPersons()", "CheckRowYears()", "CheckCompetitions()",
                "CheckAttachments()", "CheckActivitiesAndGoalGroups()", "CheckCostStructure()",
                "CheckTeamAndOrganisations(false)", "CheckOptionGroups()", "CheckTimetableDates()",
                "CheckIndicatorKinds(0)", "CheckKeyActivityCount()", "CheckTimetableFilled()",
                "CheckTerritoryCounts(-1, -1, -1, 1, -1)", "CheckKeyActivityCosts()",
                "CheckCompetitionPrices()", "CheckPartnerCosts()" } },
        { "JPD3-GP",
            { "CheckStatutory()", "CheckContactPersons()", "CheckRowYears()", "CheckCompetitions()",
                "CheckAttachments()", "CheckActivitiesAndGoalGroups()", "CheckCostStructure()",
                "CheckTeamAndOrganisations(true)", "CheckDuration()", "CheckOptionGroups()",
                "CheckTimetableDates()", "CheckIndicatorKinds(0)", "CheckKeyActivityCount()",
                "CheckTimetableFilled()", "CheckTerritoryCounts(-1, -1, -1, 1, -1)",
                "CheckKeyActivityCosts()", "CheckCompetitionPrices()", "CheckJpd3GpRules()",
                "CheckYearsAfterEnd()", "CheckPartnerCosts()" } },
        { "MONITORING", { "CheckProjectCode()" } },
        { "OPRLZ-GPX", {} },
    };
    // The step lists are compared whole and in order as call texts; OPRLZ-GPX, which differs from
    // a known code only by a suffix, gets an empty list, so codes match exactly.
    for (const auto& c : cases)
        EXPECT_EQ(ProgrammeCheckSteps(QLatin1String(c.code)), c.steps) << c.code;
}

TEST_F(ChecksTest, TheProblemListJumpsToTheControlOfALine)
{
    MainFormFixture fixture(QStringLiteral("JPD3"));
    TMainForm& form
        = fixture.Build(QStringLiteral("object pcGroups: TPageControl\nWidth = 600\nHeight = 400\n"
                                       "object PROJECT: TTabSheet\nCaption = 'Projekt'\n"
                                       "object PRJ_PROJECT_NAME: TNaxEdit\nRequiredField = True\nend\nend\n"
                                       "object APPLICANT: TTabSheet\nCaption = 'Zadatel'\n"
                                       "object APL_STATUTORY_GRID: TNaxDBGrid\nend\n"
                                       "object tdbgContactPerson: TNaxDBGrid\nend\nend\nend\n"));
    fixture.Show();
    const QList<CheckProblem> problems = form.CheckAllProblems();
    ASSERT_GE(problems.size(), 3);
    // A problem's page is the caption of the tab holding its control, here Projekt for the name
    // and Zadatel for the statutory grid.
    EXPECT_EQ(problems.at(0).page, QStringLiteral("Projekt"));
    EXPECT_EQ(problems.at(2).page, QStringLiteral("Zadatel"));
    EXPECT_EQ(problems.at(2).control, QStringLiteral("APL_STATUTORY_GRID"));

    ProblemListDialog list(form, problems);
    ASSERT_EQ(list.List()->topLevelItemCount(), problems.size());
    // The dialog lists one line per problem, with the message in the third column.
    EXPECT_EQ(list.List()->topLevelItem(2)->text(2), problems.at(2).message);
    QTabWidget* pages = form.PageControl();
    pages->setCurrentIndex(0);
    // ShowLine switches the page control to the tab of that line's problem; a line number beyond
    // the list changes nothing.
    list.ShowLine(2);
    EXPECT_EQ(pages->currentIndex(), 1);
    list.ShowLine(0);
    EXPECT_EQ(pages->currentIndex(), 0);
    list.ShowLine(99); // no such line: nothing happens
    // A screenshot is saved only when DOTARIX_SCREENSHOTS names a folder.
    if (!qEnvironmentVariableIsEmpty("DOTARIX_SCREENSHOTS"))
        list.grab().save(qEnvironmentVariable("DOTARIX_SCREENSHOTS") + QStringLiteral("/ProblemList.png"));
}

} // namespace
} // namespace dotarix::test
