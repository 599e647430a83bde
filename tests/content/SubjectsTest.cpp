/*
 * Google tests for the applicant's, partners' and people's rows and for the partner, contact
 * person, manager, address and main forms, each run over one bundled programme installation. Every
 * test first builds an `Installation`, which resets the global state and loads that programme's
 * window definitions, code lists, document template and country keys. `Count` and `Value` read the
 * document tables with filtering switched off and then put back the table's own filter, so a test
 * can inspect rows without changing what an open dialog shows. Dialogs that run modally are driven
 * by `OnNextModal`, which must be set up before the call that opens the dialog. Prompts are
 * answered by `ScriptedPrompts`, whose answer must be queued before the action that asks.
 */
#include "MainFormTestSupport.h"

#include "programme/ProgrammeFamilies.h"

#include "../support/LayoutCheck.h"
#include "content/AddressDialog.h"
#include "content/PartnerDialog.h"
#include "content/SubjectDialogs.h"
#include "content/SubjectRows.h"
#include "controls/NaxContracts.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxMaskEdit.h"
#include "controls/NaxNumEdit.h"
#include "document/DocumentAccess.h"
#include "document/DocumentCountries.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/ChildRecords.h"
#include "forms/ListCommands.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace dotarix::test {
namespace {

// The bundled installation of one programme code with an empty document, as a new request
// starts: window definitions, code lists, template and the state keys.
class Installation {
public:
    // `scope_` is built from `prompts`, which is declared before it and so is constructed first;
    // swapping the two fields would pass `scope_` an object that does not exist yet.
    explicit Installation(const QString& code)
        : scope_(prompts)
    {
        // Clears what an earlier test's installation left in the global state before anything is
        // loaded; the destructor clears it again on the way out.
        AppState::Reset();
        ControlSettings::Instance().Reset();
        FormShell() = FormShellHooks();
        QString path;
        // Each entry has the form "code=path". The part before the first '=' is compared with the
        // code, and everything after that '=' is kept whole as the path. When a code appears more
        // than once, the last match wins.
        for (const QString& entry : FindProgrammeConfigurations(InstallationFolder()))
            if (entry.section(QLatin1Char('='), 0, 0) == code)
                path = entry.section(QLatin1Char('='), 1);
        // This is an EXPECT and not an ASSERT, so an unknown code is reported but construction
        // goes on and the loader receives an empty path.
        EXPECT_FALSE(path.isEmpty()) << code.toStdString();
        AppState& state = AppState::Instance();
        // The loader calls back with the window-definitions file while it reads the configuration.
        // The static data path is only known from the loaded configuration, so static data has to
        // load after this call.
        state.Configuration() = LoadProgrammeConfiguration(path,
            [&state](const QString& windowDefs) { state.WindowDefinitionList().LoadFromFile(windowDefs); });
        state.StaticDataList().LoadFromFile(state.Configuration().StaticDataPath);
        state.DocumentDataList().LoadFromFile(InstallationFolder() + QStringLiteral("/defs/AppData.dsl"));
        // The country keys come from the static code lists loaded just above. Tests compare state
        // lookups against `DocumentCountries()`, so this line must stay after `StaticDataList` is
        // loaded.
        DocumentCountries() = LookUpCountryIdentifiers(state.StaticDataList());
    }
    ~Installation() { AppState::Reset(); }

    static Dataset& Table(const char* name)
    {
        Dataset& table = DocumentTable(QLatin1String(name));
        return table;
    }
    // Returns the number of rows that match `filter`, or every row when `filter` is empty. The
    // table's previous filter text and on/off flag are put back afterwards. For example,
    // `Count("ADDRESS", "ID_ADDRESS=4")` is 1 once the tax administrator row exists.
    static int Count(const char* name, const QString& filter = QString())
    {
        Dataset& table = Table(name);
        const QString kept = table.Filter();
        const bool keptOn = table.Filtered();
        // An empty filter turns filtering off, so rows that the current filter hides are counted
        // too; it is not applied as an empty expression.
        if (filter.isEmpty())
            table.SetFiltered(false);
        else
            ApplyFilter(table, filter);
        const int count = table.RecordCount();
        // The old filter text is restored before the flag, so switching filtering back on uses the
        // text the table had before.
        table.SetFilter(kept);
        table.SetFiltered(keptOn);
        return count;
    }
    // Reads `field` from the row whose `keyField` equals `key`, with filtering off so rows hidden
    // from a dialog are still found. The key is taken as a double to match the keys the
    // subject-row functions return.
    static QVariant Value(const char* table, const char* keyField, double key, const char* field)
    {
        Dataset& t = Table(table);
        const QString kept = t.Filter();
        const bool keptOn = t.Filtered();
        t.SetFiltered(false);
        // The `qint64` conversion drops any fraction, so a key of 1001.0 is looked up as 1001.
        const QVariant value = t.Lookup(QLatin1String(keyField), qint64(key), QLatin1String(field));
        t.SetFilter(kept);
        t.SetFiltered(keptOn);
        return value;
    }

    // Public so that a test can queue answers and read back the prompts that were shown.
    ScriptedPrompts prompts;

private:
    ScopedPrompts scope_;
};

// Runs `step` on the next modal dialog as soon as it is shown.
void OnNextModal(std::function<void(QWidget*)> step)
{
    // The timer is parented to the application, so it outlives the caller's frame. It polls every
    // 5 ms. Unlike `WhenModal`, it does not skip a modal widget that is already open: the first
    // tick that finds any active modal widget fires.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        // The timer is stopped before `step` runs, so `step` runs once even if it opens another
        // modal. `deleteLater` only deletes the timer after control returns to the event loop, so
        // the captured pointer stays usable during this tick.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        }
    });
    timer->start(5);
}

// Types into a `QLineEdit` found by object name. A missing edit fails the test, but the ASSERT
// only returns from this helper, and the calling test goes on.
void Type(QWidget* form, const char* name, const QString& text)
{
    auto* edit = form->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

} // namespace

TEST(SubjectRows, KeyFloorsOfPeopleAndTheTaxAdministratorRow)
{
    // SROP keeps contact persons on the applicant's seat, so `AppendContactPerson(false)` makes
    // persons without their own address.
    Installation installation(QStringLiteral("SROP"));
    // A document without persons: the first contact person is 1, the first statutory
    // representative lives on address 1001 and is person 1001.
    EXPECT_EQ(AppendContactPerson(false), 1);
    EXPECT_EQ(AppendContactPerson(false), 2);
    // `AppendStatutory` returns the new address key. `PersonOnAddress` then gives the person
    // stored on that address, which is 1001 here as well.
    const double statutory = AppendStatutory();
    EXPECT_EQ(statutory, 1001);
    EXPECT_EQ(PersonOnAddress(statutory), 1001);
    EXPECT_EQ(
        Installation::Value("ADDRESS", "ID_ADDRESS", statutory, "TYPE").toString(), QStringLiteral("S"));
    // The statutory address belongs to subject 1, the applicant, while contact person 1 sits on
    // address 1.
    EXPECT_EQ(Installation::Value("ADDRESS", "ID_ADDRESS", statutory, "ID_SUBJECT").toInt(), 1);
    EXPECT_EQ(Installation::Value("PERSONS", "ID_PERSON", 1, "ID_ADDRESS").toInt(), 1);
    EXPECT_EQ(Installation::Value("PERSONS", "ID_PERSON", 1, "MAIN").toString(), QStringLiteral("N"));
    // The next statutory person goes above every person key, contact persons included.
    EXPECT_EQ(PersonOnAddress(AppendStatutory()), 1002);

    // The tax administrator is always row 4: a second call edits it instead of adding one.
    EXPECT_EQ(EnsureTaxAdministratorAddress(), 4);
    // Asking a second time must return the same key 4. The count on the next line confirms that no
    // second row with key 4 was added.
    EXPECT_EQ(EnsureTaxAdministratorAddress(), 4);
    EXPECT_EQ(Installation::Count("ADDRESS", QStringLiteral("ID_ADDRESS=4")), 1);
    EXPECT_EQ(Installation::Value("ADDRESS", "ID_ADDRESS", 4, "TYPE").toString(), QStringLiteral("P"));

    // Deleting a statutory representative removes both its address row and the persons stored on
    // that address.
    DeleteStatutory(statutory);
    EXPECT_EQ(Installation::Count("ADDRESS", QStringLiteral("ID_ADDRESS=1001")), 0);
    EXPECT_EQ(Installation::Count("PERSONS", QStringLiteral("ID_ADDRESS=1001")), 0);
    DeleteContactPerson(2);
    // The two rows left are person 1 and person 1002. Contact person 2 and statutory person 1001
    // are gone.
    EXPECT_EQ(Installation::Count("PERSONS"), 2) << "person 1 and the second statutory person stay";
    EXPECT_EQ(Installation::Count("ADDRESS", QStringLiteral("ID_ADDRESS=1")), 0)
        << "the seat is nobody's own address and is not created by a contact person";
}

TEST(SubjectRows, PolishContactPersonsOwnTheirAddressAndTheMainContactIsOne)
{
    // In this Polish variant each contact person gets an address of its own, of type J, numbered
    // from 1001.
    Installation installation(QStringLiteral("I3A-Polsko_DF"));
    ASSERT_TRUE(ContactPersonsHaveOwnAddress(Config()));
    const double first = AppendContactPerson(true);
    const double second = AppendContactPerson(true);
    const QVariant firstAddress = Installation::Value("PERSONS", "ID_PERSON", first, "ID_ADDRESS");
    EXPECT_EQ(firstAddress.toInt(), 1001);
    EXPECT_EQ(Installation::Value("ADDRESS", "ID_ADDRESS", 1001, "TYPE").toString(), QStringLiteral("J"));

    // A new document has no main contact yet, so the function returns an invalid variant.
    EXPECT_FALSE(MainContactPerson(true).isValid());
    // Choosing a main contact moves the 'A' mark from one person to the other. The count below
    // checks that only one person carries it after two changes.
    SetMainContactPerson(second, true);
    EXPECT_EQ(MainContactPerson(true).toDouble(), second);
    SetMainContactPerson(first, true);
    EXPECT_EQ(MainContactPerson(true).toDouble(), first);
    EXPECT_EQ(Installation::Count("PERSONS", QStringLiteral("MAIN='A'")), 1);

    // As a dialog leaves them: the persons filtered to the one it saved last.
    ApplyFilter(Installation::Table("PERSONS"), QStringLiteral("ID_PERSON=%1").arg(second));
    // `DeleteContactPerson` has to find the first person even though PERSONS is filtered to the
    // second, and it must take that person's own address 1001 with it.
    DeleteContactPerson(first);
    EXPECT_EQ(Installation::Count("ADDRESS", QStringLiteral("ID_ADDRESS=1001")), 0)
        << "its own address goes with it";
    // Only the second person's J address remains.
    EXPECT_EQ(Installation::Count("ADDRESS", QStringLiteral("TYPE='J'")), 1);
}

TEST(SubjectRows, DeletingAPartnerRemovesEverythingItOwns)
{
    Installation installation(QStringLiteral("EQUAL"));
    // Subject 1 is the applicant, so the first two partners become subjects 1001 and 1002.
    const PartnerRows kept = AppendPartner(Config());
    const PartnerRows gone = AppendPartner(Config());
    EXPECT_EQ(kept.subject, 1001);
    EXPECT_EQ(gone.subject, 1002);
    EXPECT_GE(gone.statutory, 1000) << "EQUAL partners have a statutory block";
    EXPECT_GE(gone.second, 1000);
    Dataset& program = Installation::Table("WORKING_PROGRAM");
    Dataset& costs = Installation::Table("PARTNER_COSTS");
    // Each partner gets one working-programme row and one cost row, so the test can check that
    // deletion keeps to its own owner.
    for (const double owner : { kept.subject, gone.subject }) {
        AppendWithNextKey(program, QStringLiteral("ID_WORKING_PROGRAM"), -1, 0);
        program.Edit();
        program.FieldByName(QStringLiteral("ID_SUBJECT_PART"))->SetValue(qint64(owner));
        program.Post();
        AppendWithNextKey(costs, QStringLiteral("ID_PARTNER_COSTS"), -1, 0);
        costs.Edit();
        costs.FieldByName(QStringLiteral("ID_PARTNER"))->SetValue(qint64(owner));
        costs.Post();
    }
    DeletePartner(gone.subject);
    // `KeyFilter` builds the filter text for one key value, here the deleted partner's subject
    // key.
    const QString owned = KeyFilter(QStringLiteral("ID_SUBJECT"), gone.subject);
    EXPECT_EQ(Installation::Count("SUBJECT", owned), 0);
    EXPECT_EQ(Installation::Count("ADDRESS", owned), 0);
    // None of the three addresses the deleted partner held (seat, statutory, second) may keep
    // persons.
    for (const double address : { gone.seat, gone.statutory, gone.second })
        EXPECT_EQ(Installation::Count("PERSONS", KeyFilter(QStringLiteral("ID_ADDRESS"), address)), 0);
    EXPECT_EQ(
        Installation::Count("WORKING_PROGRAM", KeyFilter(QStringLiteral("ID_SUBJECT_PART"), gone.subject)),
        0);
    EXPECT_EQ(Installation::Count("PARTNER_COSTS", KeyFilter(QStringLiteral("ID_PARTNER"), gone.subject)), 0);
    // The other partner and the applicant keep theirs.
    EXPECT_EQ(Installation::Count("SUBJECT"), 2);
    // The kept partner still has 3 addresses, matching the three address keys a `PartnerRows`
    // holds.
    EXPECT_EQ(Installation::Count("ADDRESS", KeyFilter(QStringLiteral("ID_SUBJECT"), kept.subject)), 3);
    EXPECT_EQ(Installation::Count("WORKING_PROGRAM"), 1);
    EXPECT_EQ(Installation::Count("PARTNER_COSTS"), 1);
}

// A non-blank IBAN is returned as given, and the domestic parts are ignored. Without one, the
// prefix is padded with zeros to 6 digits and the number to 10, joined by a dash. For example, an
// empty prefix with "2000145399" gives "000000-2000145399". Parts made only of spaces count as
// blank, and all blank gives an empty result.
TEST(SubjectRows, AccountNumberFromIbanOrDomesticParts)
{
    const struct {
        const char* iban;
        const char* prefix;
        const char* number;
        const char* account;
    } cases[] = {
        { "CZ65 0800 0000 1920 0014 5399", "19", "2000145399", "CZ65 0800 0000 1920 0014 5399" },
        { "", "000019", "2000145399", "000019-2000145399" },
        { "", "", "2000145399", "000000-2000145399" },
        { "", "000019", "", "000019-0000000000" },
        { "  ", " ", "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposeAccountNumber(
                      QString::fromUtf8(c.iban), QString::fromUtf8(c.prefix), QString::fromUtf8(c.number)),
            QString::fromUtf8(c.account))
            << c.iban << "|" << c.prefix << "|" << c.number;
}

TEST(SubjectRows, NormalisationTakesTheMainContactAndNeverEmptiesTemplateRows)
{
    Installation installation(QStringLiteral("OPRLZ-GP"));
    const double first = AppendContactPerson(false);
    const double main = AppendContactPerson(false);
    Dataset& persons = Installation::Table("PERSONS");
    // Filtering is switched off so `Locate` can reach the person however PERSONS is filtered at
    // the moment.
    persons.SetFiltered(false);
    ASSERT_TRUE(persons.Locate(QStringLiteral("ID_PERSON"), qint64(main)));
    persons.Edit();
    persons.FieldByName(QStringLiteral("SURNAME"))->SetValue(QStringLiteral("Dvořáková"));
    persons.FieldByName(QStringLiteral("TITLE"))->SetValue(QStringLiteral("Ing."));
    persons.Post();
    // The second person becomes the main contact. Normalisation then has to copy that person's
    // surname and title onto the applicant.
    SetMainContactPerson(main, false);
    // A blank row in a small table goes; the template's rows stay though they are blank
    // apart from their keys, and the tables keep their one row even when all of it is empty.
    Dataset& goals = Installation::Table("GOAL_RP");
    // A blank row appended to a small table; normalisation is expected to delete it.
    goals.Append();
    goals.Post();
    Dataset& summary = Installation::Table("FUNDING_SUMMARY");
    summary.SetFiltered(false);
    summary.First();
    summary.Edit();
    // Every field of the template's FUNDING_SUMMARY row is emptied, including its key, to check
    // that the row survives normalisation anyway.
    for (Field* field : summary.Fields())
        field->SetValue(QVariant());
    summary.Post();

    // The applicant's state is set to the Czech key passed in, and its application type is set to
    // 1; the partner dialog test below expects 2 for a partner.
    NormaliseApplicantOnSave(DocumentCountries().Cze);
    EXPECT_EQ(
        Installation::Value("SUBJECT", "ID_SUBJECT", 1, "SURNAME").toString(), QStringLiteral("Dvořáková"));
    EXPECT_EQ(Installation::Value("SUBJECT", "ID_SUBJECT", 1, "TITLE").toString(), QStringLiteral("Ing."));
    EXPECT_EQ(Installation::Value("SUBJECT", "ID_SUBJECT", 1, "ID_APPLICATION_TYPE").toInt(), 1);
    EXPECT_EQ(
        Installation::Value("SUBJECT", "ID_SUBJECT", 1, "ID_STATE").toLongLong(), DocumentCountries().Cze);
    EXPECT_EQ(Installation::Count("GOAL_RP"), 0);
    EXPECT_EQ(Installation::Count("FUNDING_SUMMARY"), 1) << "a template row is never removed";
    // Normalisation leaves persons alone; both contact persons are still there.
    EXPECT_EQ(Installation::Count("PERSONS"), 2);
    // Without a main contact the first person on the seat speaks for the applicant.
    SetMainContactPerson(QVariant(), false);
    NormaliseApplicantOnSave(DocumentCountries().Cze);
    // The fallback person is the first one, whose surname was never set, so the applicant's
    // surname becomes empty.
    EXPECT_TRUE(Installation::Value("SUBJECT", "ID_SUBJECT", 1, "SURNAME").toString().isEmpty());
    (void)first;
}

TEST(SubjectRows, TemporaryCostSharesOfTheGrantSchemes)
{
    Installation installation(QStringLiteral("OPRLZ-GP"));
    // Only programmes with partner cost shares use temporary rows. Those rows are marked by
    // ID_PARTNER = -1.
    ASSERT_TRUE(HasPartnerCostShares(Config()));
    CreateTemporaryPartnerCosts();
    const int rows = Installation::Count("PARTNER_COSTS", QStringLiteral("ID_PARTNER=-1"));
    EXPECT_GT(rows, 0);
    // A second create replaces the earlier temporary rows instead of adding to them, so the count
    // stays at `rows`.
    CreateTemporaryPartnerCosts();
    EXPECT_EQ(Installation::Count("PARTNER_COSTS", QStringLiteral("ID_PARTNER=-1")), rows)
        << "old temporary rows go first";
    EXPECT_EQ(Installation::Count("PARTNER_COSTS", QStringLiteral("SOURCE_TYPE='UZNAT_NAKL'")), 0);
    // Adopting hands every temporary row to partner 1001, and the same number of rows remain.
    AdoptTemporaryPartnerCosts(1001);
    EXPECT_EQ(Installation::Count("PARTNER_COSTS", QStringLiteral("ID_PARTNER=1001")), rows);
    CreateTemporaryPartnerCosts();
    // A fresh set of temporary rows followed by removal leaves only the rows adopted by 1001.
    RemoveTemporaryPartnerCosts();
    EXPECT_EQ(Installation::Count("PARTNER_COSTS"), rows);
}

namespace {

// A partner dialog shown as the user sees it.
std::unique_ptr<TPARTNER> OpenPartner(double key, OpenMode mode)
{
    // A key of -1 with `OpenMode::New` opens a new partner. Pending events are processed so the
    // shown dialog is in place before the test reads its widgets.
    std::unique_ptr<TPARTNER> dialog(TDotarixForm::Create<TPARTNER>(nullptr, key, mode));
    dialog->show();
    QCoreApplication::processEvents();
    return dialog;
}

// Returns null when no child has that name.
TNaxDBLookupComboBox* Lookup(QWidget* form, const char* name)
{
    return form->findChild<TNaxDBLookupComboBox*>(QLatin1String(name));
}

// A missing edit is recorded as a failure, and -1 is returned so the test goes on with a value
// that fails any later comparison.
double NumberIn(const TDotarixForm* form, const QString& name)
{
    auto* edit = form->Component<TNaxNumEdit>(name);
    EXPECT_NE(edit, nullptr) << name.toStdString();
    return edit ? edit->Value() : -1;
}

TNaxCheckBox* Box(QWidget* form, const char* name)
{
    return form->findChild<TNaxCheckBox*>(QLatin1String(name));
}

} // namespace

TEST(PartnerDialog, NewGrantSchemePartnerWithCostSharesIsSavedWhole)
{
    Installation installation(QStringLiteral("OPRLZ-GP"));
    auto dialog = OpenPartner(-1, OpenMode::New);
    // A new partner starts in the Czech state.
    EXPECT_EQ(Lookup(dialog.get(), "tbdlcSTATE")->KeyValue().toLongLong(), DocumentCountries().Cze);
    // The dialog builds one panel named "P_<key>" for each cost-share key. The test needs at least
    // two of them to check how the percentages split.
    const QList<double> keys = dialog->CostShareKeys();
    ASSERT_GE(keys.size(), 2);
    for (const double key : keys)
        EXPECT_NE(dialog->FindComponent(QStringLiteral("P_%1").arg(key)), nullptr);
    auto* first = dialog->Component<TNaxNumEdit>(QStringLiteral("tnePC_TOTAL_COSTS_%1").arg(keys[0]));
    auto* second = dialog->Component<TNaxNumEdit>(QStringLiteral("tnePC_TOTAL_COSTS_%1").arg(keys[1]));
    ASSERT_TRUE(first && second);
    // `DataChanged` is called after each value so the totals are worked out again. Shares of 300
    // and 100 make 400; 300/400 is 75 % and 100/400 is 25 %. With an own cost of 150, the
    // difference is 400 − 150 = 250.
    first->SetValue(300);
    dialog->DataChanged(first);
    second->SetValue(100);
    dialog->DataChanged(second);
    dialog->Component<TNaxNumEdit>(QStringLiteral("tnePAR_OWN_COST"))->SetValue(150);
    dialog->tnePAR_OWN_COSTChange(nullptr);
    EXPECT_DOUBLE_EQ(NumberIn(dialog.get(), QStringLiteral("tneSUM_PARTNER_COSTS")), 400);
    EXPECT_DOUBLE_EQ(NumberIn(dialog.get(), QStringLiteral("tnePC_PERCENT_%1").arg(keys[0])), 75);
    EXPECT_DOUBLE_EQ(NumberIn(dialog.get(), QStringLiteral("tnePC_PERCENT_%1").arg(keys[1])), 25);
    EXPECT_DOUBLE_EQ(NumberIn(dialog.get(), QStringLiteral("tnePAR_COSTS_DIFF")), 250);

    // Incomplete: the required check keeps it open and nothing is written.
    installation.prompts.AnswerButton(PromptButton::Ok);
    // OK is enabled by hand so that the click reaches the save check.
    dialog->bOK->setEnabled(true);
    dialog->bOK->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Installation::Count("SUBJECT"), 1);
    EXPECT_GT(Installation::Count("PARTNER_COSTS", QStringLiteral("ID_PARTNER=-1")), 0)
        << "temporary rows stay while the dialog is open";

    Type(dialog.get(), "PAR_SUBJECT_NAME", QStringLiteral("Obec Horní Planá"));
    Type(dialog.get(), "PAR_CONTACT_NAME", QStringLiteral("Jana"));
    Type(dialog.get(), "PAR_CONTACT_SURNAME", QStringLiteral("Dvořáková"));
    // Any legal form will do, so the first row of the code list is used.
    Dataset* forms = AppState::Instance().StaticDataList().Find(QStringLiteral("HOSP_PRAV_FORMY"));
    ASSERT_NE(forms, nullptr);
    forms->SetFiltered(false);
    forms->First();
    Lookup(dialog.get(), "PAR_LEGAL")
        ->SetKeyValue(forms->FieldByName(QStringLiteral("ID_HOSP_PRAV_FORMY"))->Value());
    // Prompts are cleared so that, if the dialog stays open, the message printed below is one
    // shown by this save.
    installation.prompts.Clear();
    dialog->bOK->click();
    EXPECT_FALSE(dialog->isVisible())
        << (installation.prompts.Calls().isEmpty() ? std::string()
                                                   : installation.prompts.LastCall().text.toStdString());
    // The partner's subject row gets application type 2; the applicant has type 1.
    EXPECT_EQ(Installation::Value("SUBJECT", "ID_SUBJECT", 1001, "ID_APPLICATION_TYPE").toInt(), 2);
    EXPECT_EQ(Installation::Value("SUBJECT", "ID_SUBJECT", 1001, "SUBJECT_NAME").toString(),
        QStringLiteral("Obec Horní Planá"));
    EXPECT_EQ(Installation::Value("SUBJECT", "ID_SUBJECT", 1001, "SURNAME").toString(),
        QStringLiteral("Dvořáková"));
    // The seat is the partner's address row. The contact person is stored on it, which is why NAME
    // is looked up by that address.
    const QVariant seat = Installation::Value("ADDRESS", "ID_SUBJECT", 1001, "ID_ADDRESS");
    EXPECT_EQ(Installation::Value("ADDRESS", "ID_SUBJECT", 1001, "TYPE").toString(), QStringLiteral("A"));
    EXPECT_EQ(Installation::Value("PERSONS", "ID_ADDRESS", seat.toDouble(), "NAME").toString(),
        QStringLiteral("Jana"));
    // After the save no temporary rows are left; they all belong to 1001, one for each share key.
    EXPECT_EQ(Installation::Count("PARTNER_COSTS", QStringLiteral("ID_PARTNER=-1")), 0);
    EXPECT_EQ(Installation::Count("PARTNER_COSTS", QStringLiteral("ID_PARTNER=1001")), keys.size());
    EXPECT_DOUBLE_EQ(
        Installation::Value("PARTNER_COSTS", "ID_PARTNER_COSTS", keys[0], "TOTAL_COSTS").toDouble(), 300);
    dialog.reset();

    // Opened again, the shares are the partner's own rows.
    auto again = OpenPartner(1001, OpenMode::Edit);
    EXPECT_EQ(again->CostShareKeys(), keys);
    EXPECT_DOUBLE_EQ(NumberIn(again.get(), QStringLiteral("tnePC_PERCENT_%1").arg(keys[0])), 75);
    again->close();
    EXPECT_EQ(Installation::Count("PARTNER_COSTS", QStringLiteral("ID_PARTNER=1001")), keys.size());
}

TEST(PartnerDialog, DiscardedEditGivesBackDeletedWorkingProgrammeRowsAndDropsNewOnes)
{
    Installation installation(QStringLiteral("EQUAL"));
    const PartnerRows partner = AppendPartner(Config());
    Dataset& program = Installation::Table("WORKING_PROGRAM");
    // This row belongs to the partner before the dialog opens. The discarded edit has to give it
    // back.
    AppendWithNextKey(program, QStringLiteral("ID_WORKING_PROGRAM"), -1, 0);
    program.Edit();
    program.FieldByName(QStringLiteral("ID_SUBJECT_PART"))->SetValue(qint64(partner.subject));
    program.FieldByName(QStringLiteral("DESCRIPTION"))->SetValue(QStringLiteral("Školení"));
    program.Post();

    Dataset& activities = Installation::Table("KEY_ACTIVITY");
    // Key activity 7 exists so the row dialog below can choose it.
    AppendWithNextKey(activities, QStringLiteral("ID_KEY_ACTIVITY"), 7, 0);

    auto dialog = OpenPartner(partner.subject, OpenMode::Edit);
    EXPECT_EQ(program.RecordCount(), 1);
    // Yes answers the confirmation that deleting the row asks for.
    installation.prompts.AnswerButton(PromptButton::Yes); // delete the row
    dialog->WORKING_PROGRAM_DELETEClick(nullptr);
    EXPECT_TRUE(program.IsEmpty()) << "a deleted row leaves the list at once";
    // A row made in this dialog (the row dialog saved, the partner not).
    OnNextModal([](QWidget* modal) {
        auto* rowDialog = qobject_cast<TWORKING_PROGRAMDetail*>(modal);
        ASSERT_NE(rowDialog, nullptr);
        rowDialog->findChild<QPlainTextEdit*>(QStringLiteral("tmeDESCRIPTION"))
            ->setPlainText(QStringLiteral("Nový"));
        Lookup(rowDialog, "tdblcKEY_ACTIVITY")->SetKeyValue(7);
        rowDialog->bOK->click();
    });
    dialog->WORKING_PROGRAM_NEWClick(nullptr);
    // A row saved in the row dialog has no owner until the partner itself is saved.
    EXPECT_EQ(Installation::Count("WORKING_PROGRAM", QStringLiteral("ID_SUBJECT_PART IS NULL")), 1);

    // No answers the question about saving the partner, so the whole edit is discarded.
    installation.prompts.AnswerButton(PromptButton::No); // do not save the partner
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Installation::Count("WORKING_PROGRAM"), 1);
    EXPECT_EQ(Installation::Value("WORKING_PROGRAM", "ID_WORKING_PROGRAM", 1, "ID_SUBJECT_PART").toDouble(),
        partner.subject)
        << "the row deleted in the discarded dialog is the partner's again";
    dialog.reset();

    // Nothing of the discarded edit shows in the next new partner.
    auto next = OpenPartner(-1, OpenMode::New);
    // The table, as the new partner dialog filters it, shows neither the earlier partner's row nor
    // the dropped one.
    EXPECT_TRUE(program.IsEmpty());
    installation.prompts.AnswerButton(PromptButton::No);
    next->close();
}

// A row saved by Storno and "Ano" in the row dialog changes the partner dialog, and nothing is
// cleaned away before the partner dialog's own question is answered.
TEST(PartnerDialog, RowsSavedOnTheWayOutWaitForThePartnersQuestion)
{
    Installation installation(QStringLiteral("EQUAL"));
    Dataset& activities = Installation::Table("KEY_ACTIVITY");
    AppendWithNextKey(activities, QStringLiteral("ID_KEY_ACTIVITY"), 7, 0);
    auto dialog = OpenPartner(-1, OpenMode::New);
    dialog->findChild<QLineEdit*>(QStringLiteral("PAR_SUBJECT_NAME"))->setText(QStringLiteral("Partner"));
    // Yes is queued before the Cancel click, so the row dialog's question about saving the row
    // saves it on the way out.
    OnNextModal([&installation](QWidget* modal) {
        auto* rowDialog = qobject_cast<TWORKING_PROGRAMDetail*>(modal);
        ASSERT_NE(rowDialog, nullptr);
        rowDialog->findChild<QPlainTextEdit*>(QStringLiteral("tmeDESCRIPTION"))
            ->setPlainText(QStringLiteral("Uloženo Stornem"));
        Lookup(rowDialog, "tdblcKEY_ACTIVITY")->SetKeyValue(7);
        installation.prompts.AnswerButton(PromptButton::Yes);
        rowDialog->bCancel->click();
    });
    dialog->WORKING_PROGRAM_NEWClick(nullptr);
    EXPECT_EQ(Installation::Count("WORKING_PROGRAM", QStringLiteral("ID_SUBJECT_PART IS NULL")), 1);
    // The save-on-cancel of the row counts as a change to the partner dialog, so its OK button is
    // enabled.
    EXPECT_TRUE(dialog->bOK->isEnabled()) << "the partner dialog knows it changed";

    // Cancelling the question keeps the dialog and everything in it; "Ne" then drops the row.
    installation.prompts.AnswerButton(PromptButton::Cancel);
    // Cancel on the partner's question leaves the dialog open with the unowned row untouched.
    dialog->bCancel->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Installation::Count("WORKING_PROGRAM", QStringLiteral("ID_SUBJECT_PART IS NULL")), 1);
    installation.prompts.AnswerButton(PromptButton::No);
    // No closes the dialog and removes the row that was never given an owner.
    dialog->bCancel->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Installation::Count("WORKING_PROGRAM"), 0);
}

TEST(PartnerDialog, NeighbourPartnerOfTheCrossBorderProgrammes)
{
    const struct {
        const char* code;
        // A pointer to a member picks the field of `DocumentCountries()` that each programme's
        // neighbour state should have.
        qint64 CountryIdentifiers::*state;
        bool legalStaysRequired;
        bool qualityTab;
    } cases[] = {
        { "I3A-Rakousko", &CountryIdentifiers::Aut, false, true },
        { "I3A-Bavorsko", &CountryIdentifiers::Deu, false, false },
        { "I3A-Sasko_DF", &CountryIdentifiers::Deu, true, false },
        { "I3A-Slovensko_DF", &CountryIdentifiers::Svk, false, true },
        { "I3A-Polsko", &CountryIdentifiers::Pol, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Installation installation(QString::fromLatin1(c.code));
        auto dialog = OpenPartner(-1, OpenMode::New);
        TNaxCheckBox* neighbour = Box(dialog.get(), "PAR_BAVARIAN");
        ASSERT_NE(neighbour, nullptr);
        // Ticking the neighbour box moves the state to that programme's country. It also makes the
        // tax number required, and it may drop the legal-form requirement and show the quality
        // tab, depending on the case.
        neighbour->SetChecked(true);
        EXPECT_EQ(Lookup(dialog.get(), "tbdlcSTATE")->KeyValue().toLongLong(), DocumentCountries().*c.state);
        QObject* legal = dialog->FindComponent(QStringLiteral("PAR_LEGAL"));
        EXPECT_EQ(legal->property("RequiredField").toBool(), c.legalStaysRequired);
        EXPECT_TRUE(dialog->FindComponent(QStringLiteral("tePAR_BAV_LOC_AUT_CLASS"))
                        ->property("RequiredField")
                        .toBool());
        EXPECT_TRUE(
            dialog->FindComponent(QStringLiteral("PAR_TAX_PAYER_NUMBER"))->property("RequiredField").toBool())
            << "a foreign partner gives its tax number";
        auto* tabs = dialog->Component<QTabWidget>(QStringLiteral("pcPartner"));
        const int quality = tabs->indexOf(dialog->Component<QWidget>(QStringLiteral("tsKvalPresHranSpol")));
        EXPECT_EQ(tabs->isTabVisible(quality), c.qualityTab);
        // Unticking puts back the Czech state and the Czech requirements, and hides the quality
        // tab whatever the case.
        neighbour->SetChecked(false);
        EXPECT_EQ(Lookup(dialog.get(), "tbdlcSTATE")->KeyValue().toLongLong(), DocumentCountries().Cze);
        EXPECT_TRUE(legal->property("RequiredField").toBool());
        EXPECT_FALSE(dialog->FindComponent(QStringLiteral("PAR_TAX_PAYER_NUMBER"))
                         ->property("RequiredField")
                         .toBool());
        EXPECT_FALSE(tabs->isTabVisible(quality));
        // No answers the save question that closing an edited new partner asks.
        installation.prompts.AnswerButton(PromptButton::No);
        dialog->close();
    }
}

TEST(PartnerDialog, SaxonShortenedVariantRefusesAThirdState)
{
    Installation installation(QStringLiteral("I3A-Sasko_DF"));
    auto dialog = OpenPartner(-1, OpenMode::New);
    TNaxDBLookupComboBox* state = Lookup(dialog.get(), "tbdlcSTATE");
    // The refusal message appears during `SetKeyValue`, so its Ok answer is queued first.
    installation.prompts.AnswerButton(PromptButton::Ok);
    state->SetKeyValue(DocumentCountries().Pol);
    ASSERT_FALSE(installation.prompts.Calls().isEmpty());
    EXPECT_EQ(installation.prompts.LastCall().caption, QStringLiteral("Zvolte jiný stát"));
    EXPECT_EQ(installation.prompts.LastCall().text,
        QStringLiteral("Pro partnera lze zvolit pouze stát Česko nebo Německo"));
    // After the refusal the key is left either invalid or null; both are accepted.
    EXPECT_FALSE(state->KeyValue().isValid() && !state->KeyValue().isNull());
    installation.prompts.Clear();
    state->SetKeyValue(DocumentCountries().Deu);
    EXPECT_TRUE(installation.prompts.Calls().isEmpty());
    EXPECT_EQ(state->KeyValue().toLongLong(), DocumentCountries().Deu);
    installation.prompts.AnswerButton(PromptButton::No);
    dialog->close();
    dialog.reset();

    // A stored partner of another state is told, as the dialog opens, why its state goes.
    const PartnerRows stored = AppendPartner(Config());
    Dataset& subjects = Installation::Table("SUBJECT");
    subjects.SetFiltered(false);
    ASSERT_TRUE(subjects.Locate(QStringLiteral("ID_SUBJECT"), stored.subject));
    subjects.Edit();
    subjects.FieldByName(QStringLiteral("ID_STATE"))->SetValue(DocumentCountries().Pol);
    subjects.Post();
    installation.prompts.Clear();
    installation.prompts.AnswerButton(PromptButton::Ok);
    auto opened = OpenPartner(stored.subject, OpenMode::Edit);
    // Exactly one prompt is shown while the dialog opens, and it is the same state message.
    ASSERT_EQ(installation.prompts.Calls().size(), 1);
    EXPECT_EQ(installation.prompts.LastCall().caption, QStringLiteral("Zvolte jiný stát"));
    installation.prompts.AnswerButton(PromptButton::No);
    opened->close();
}

TEST(SubjectDialogs, ScreenshotsShowEveryDialogWholeAndApart)
{
    for (const char* code : { "OPRLZ-GP", "I3A-Polsko_DF", "EQUAL" }) {
        SCOPED_TRACE(code);
        Installation installation(QString::fromLatin1(code));
        const QString prefix = QStringLiteral("/tmp/dotarix-subjects-") + QString::fromLatin1(code);
        QStringList problems;
        // Shows a dialog, saves an image of each visible tab page (or of the whole dialog when it
        // has no tabs), collects the layout problems of each, then closes and deletes the dialog.
        // The lambda owns the pointer it is given.
        const auto look = [&](TDotarixForm* dialog, const QString& name) {
            dialog->show();
            QCoreApplication::processEvents();
            if (auto* tabs = dialog->findChild<QTabWidget*>()) {
                for (int page = 0; page < tabs->count(); ++page) {
                    // Hidden tabs are skipped, so the check only covers the pages a user can
                    // reach.
                    if (!tabs->isTabVisible(page))
                        continue;
                    tabs->setCurrentIndex(page);
                    QCoreApplication::processEvents();
                    dialog->grab().save(prefix + QStringLiteral("-%1-%2.png").arg(name).arg(page));
                    for (const QString& problem : LayoutProblems(dialog))
                        problems << name + QStringLiteral(": ") + problem;
                }
            } else {
                dialog->grab().save(prefix + QStringLiteral("-%1.png").arg(name));
                for (const QString& problem : LayoutProblems(dialog))
                    problems << name + QStringLiteral(": ") + problem;
            }
            // No answers the save question that closing might raise.
            installation.prompts.AnswerButton(PromptButton::No);
            dialog->close();
            delete dialog;
        };
        look(TDotarixForm::Create<TPARTNER>(nullptr, -1, OpenMode::New), QStringLiteral("partner"));
        look(TDotarixForm::Create<TAPL_STATUTORY>(nullptr, -1, OpenMode::New), QStringLiteral("statutory"));
        look(TDotarixForm::Create<TContactPerson>(nullptr, -1, OpenMode::New), QStringLiteral("contact"));
        // The tax administrator dialog is opened on key 4, the row `EnsureTaxAdministratorAddress`
        // uses.
        look(TDotarixForm::Create<TTaxAdministrator>(nullptr, 4, OpenMode::New), QStringLiteral("tax"));
        look(TDotarixForm::Create<TMANAGER>(nullptr, -1, OpenMode::New, QStringLiteral("MNG_SPEC")),
            QStringLiteral("manager"));
        look(TDotarixForm::Create<TWORKING_PROGRAMDetail>(nullptr, -1, OpenMode::New),
            QStringLiteral("program"));
        // The same problem can show up on every page, so duplicates are removed before reporting.
        problems.removeDuplicates();
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    }
}

} // namespace dotarix::test

namespace dotarix::test {

TEST(SubjectDialogs, SexIsStoredAsOneLetterAndAnythingElseIsNoChoice)
{
    const struct {
        QVariant stored;
        // Only "M" and "Ž" are stored values. "Z" without the caron, lower case, any other letter
        // and a null variant all map to -1.
        int index;
    } cases[] = { { QStringLiteral("M"), 0 }, { QStringLiteral("Ž"), 1 }, { QStringLiteral("Z"), -1 },
        { QStringLiteral("m"), -1 }, { QStringLiteral("X"), -1 }, { QVariant(), -1 } };
    for (const auto& c : cases) {
        EXPECT_EQ(SexIndex(c.stored), c.index) << c.stored.toString().toStdString();
        if (c.index >= 0) {
            // For each valid index, `SexValue` gives back exactly the stored letter. For -1 it
            // gives an invalid variant.
            EXPECT_EQ(SexValue(c.index), c.stored);
        }
    }
    EXPECT_FALSE(SexValue(-1).isValid());

    Installation installation(QStringLiteral("SROP"));
    std::unique_ptr<TContactPerson> dialog(TDotarixForm::Create<TContactPerson>(nullptr, -1, OpenMode::New));
    dialog->show();
    QCoreApplication::processEvents();
    Type(dialog.get(), "teNAME", QStringLiteral("Eva"));
    Type(dialog.get(), "teSURNAME", QStringLiteral("Malá"));
    // Index 1 is expected to be stored as "Ž".
    dialog->findChild<QComboBox*>(QStringLiteral("tcbSEX"))->setCurrentIndex(1);
    dialog->bOK->setEnabled(true);
    dialog->bOK->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Installation::Value("PERSONS", "ID_PERSON", 1, "SEX").toString(), QStringLiteral("Ž"));
    // In SROP the contact person is saved on address 1, the applicant's seat.
    EXPECT_EQ(Installation::Value("PERSONS", "ID_PERSON", 1, "ID_ADDRESS").toInt(), 1);
    dialog.reset();
    // Reopened in view mode on key 1, the dialog shows the stored letter as index 1 again.
    std::unique_ptr<TContactPerson> again(TDotarixForm::Create<TContactPerson>(nullptr, 1, OpenMode::View));
    EXPECT_EQ(again->findChild<QComboBox*>(QStringLiteral("tcbSEX"))->currentIndex(), 1);
    EXPECT_EQ(again->findChild<QLineEdit*>(QStringLiteral("teSURNAME"))->text(), QStringLiteral("Malá"));
}

} // namespace dotarix::test

namespace dotarix::test {

TEST(PartnerDialog, PartnerDeletedUnderTheOpenDialogIsNotWrittenBack)
{
    Installation installation(QStringLiteral("EQUAL"));
    const PartnerRows partner = AppendPartner(Config());
    auto dialog = OpenPartner(partner.subject, OpenMode::Edit);
    // The partner is deleted while its dialog is still open, so the dialog's save finds no record
    // to write back.
    DeletePartner(partner.subject);
    Type(dialog.get(), "PAR_SUBJECT_NAME", QStringLiteral("Sdružení"));
    Type(dialog.get(), "PAR_CONTACT_NAME", QStringLiteral("Jan"));
    Type(dialog.get(), "PAR_CONTACT_SURNAME", QStringLiteral("Kos"));
    Type(dialog.get(), "PAR_STA_NAME", QStringLiteral("Eva"));
    Type(dialog.get(), "PAR_STA_SURNAME", QStringLiteral("Kosová"));
    Lookup(dialog.get(), "tbdlcSTATE")->SetKeyValue(DocumentCountries().Cze);
    Dataset* forms = AppState::Instance().StaticDataList().Find(QStringLiteral("HOSP_PRAV_FORMY"));
    forms->SetFiltered(false);
    forms->First();
    Lookup(dialog.get(), "PAR_LEGAL")
        ->SetKeyValue(forms->FieldByName(QStringLiteral("ID_HOSP_PRAV_FORMY"))->Value());
    // Queues the answer to the save-failure message.
    installation.prompts.AnswerButton(PromptButton::Ok);
    dialog->bOK->setEnabled(true);
    dialog->bOK->click();
    ASSERT_FALSE(installation.prompts.Calls().isEmpty());
    EXPECT_EQ(installation.prompts.LastCall().caption, QStringLiteral("Uložení záznamu"))
        << installation.prompts.LastCall().text.toStdString();
    EXPECT_TRUE(dialog->isVisible());
    // Only the applicant's subject remains. The deleted partner's addresses and persons are not
    // recreated.
    EXPECT_EQ(Installation::Count("SUBJECT"), 1);
    EXPECT_EQ(Installation::Count("ADDRESS"), 0);
    EXPECT_EQ(Installation::Count("PERSONS"), 0);
    installation.prompts.AnswerButton(PromptButton::No);
    dialog->bCancel->click();
}

TEST(PartnerDialog, InvalidCompanyNumberOnExitKeepsTheValueAndTheFocus)
{
    Installation installation(QStringLiteral("OPRLZ-SP"));
    auto dialog = OpenPartner(-1, OpenMode::New);
    // The dialog is made the active window so that the focus change below actually delivers
    // focus-out and focus-in events.
    QApplication::setActiveWindow(dialog.get());
    auto* ico = dialog->findChild<QLineEdit*>(QStringLiteral("PAR_ICO"));
    ico->setFocus();
    ico->setText(QStringLiteral("12345678"));
    installation.prompts.AnswerButton(PromptButton::Ok);
    // Moving the focus to the tax number field triggers the company-number check as focus leaves
    // PAR_ICO. `processEvents` delivers those events.
    dialog->findChild<QLineEdit*>(QStringLiteral("PAR_DIC"))->setFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(installation.prompts.Calls().isEmpty());
    EXPECT_EQ(installation.prompts.LastCall().caption, QStringLiteral("IČ není platné"));
    // The rejected value stays in the edit, and the focus returns to it.
    EXPECT_EQ(ico->text(), QStringLiteral("12345678"));
    EXPECT_EQ(QApplication::focusWidget(), ico);
    installation.prompts.AnswerButton(PromptButton::No);
    dialog->close();
}

} // namespace dotarix::test

namespace dotarix::test {

TEST(SubjectRows, EqualPartnerActivityFromItsSecondRoundAnswers)
{
    Installation installation(QStringLiteral("EQUAL"));
    const PartnerRows partner = AppendPartner(Config());
    Dataset& subject = Installation::Table("SUBJECT");
    subject.SetFiltered(false);
    ASSERT_TRUE(subject.Locate(QStringLiteral("ID_SUBJECT"), qint64(partner.subject)));
    subject.Edit();
    // The two second-round answers of the partner. `ComposePartnerActivities` joins each question
    // text and answer with CRLF into ACTIVITY.
    subject.FieldByName(QStringLiteral("TEMP_FORM_II_ROUND"))->SetValue(QStringLiteral("Ano, RP 2"));
    subject.FieldByName(QStringLiteral("TEMP_FINANCE_II_ROUND"))->SetValue(QStringLiteral("Ne"));
    subject.Post();
    ComposePartnerActivities();
    EXPECT_EQ(Installation::Value("SUBJECT", "ID_SUBJECT", partner.subject, "ACTIVITY").toString(),
        QStringLiteral(
            "Podával partner přihlášku do II. kola Iniciativy Společenství EQUAL? Pokud, ano tak ve "
            "kterém RP?\r\nAno, RP 2\r\nJe/byl partner financován v II. kole Iniciativy Společenství "
            "EQUAL? Pokud ano, tak ve kterém RP?\r\nNe"));
    // The applicant's ACTIVITY stays null, because that text is written from the main form on
    // save.
    EXPECT_TRUE(Installation::Value("SUBJECT", "ID_SUBJECT", 1, "ACTIVITY").isNull())
        << "the applicant's text comes from the form";
}

} // namespace dotarix::test

namespace dotarix::test {

TEST(PartnerDialog, PartnerAddressStartsInThePartnersState)
{
    Installation installation(QStringLiteral("I3A-Bavorsko_DF"));
    auto dialog = OpenPartner(-1, OpenMode::New);
    // In the Bavarian variant a new partner starts as a German neighbour.
    EXPECT_EQ(Lookup(dialog.get(), "tbdlcSTATE")->KeyValue().toLongLong(), DocumentCountries().Deu);
    EXPECT_TRUE(Box(dialog.get(), "PAR_BAVARIAN")->Checked()) << "a neighbour partner from the start";
    // The German state name from the STATY code list, which the address dialog should show
    // selected.
    const QString german
        = AppState::Instance()
              .StaticDataList()
              .Find(QStringLiteral("STATY"))
              ->Lookup(QStringLiteral("ID_STATY"), DocumentCountries().Deu, QStringLiteral("NAZEV_C"))
              .toString();
    QString shown;
    // Captures the state shown in the address dialog and rejects it, so nothing is written.
    OnNextModal([&shown](QWidget* modal) {
        auto* address = qobject_cast<TAdresaForm*>(modal);
        ASSERT_NE(address, nullptr);
        shown = address->Lookup("cbStat")->currentText();
        address->reject();
    });
    // Calls the click handler directly; it returns once the address dialog has closed.
    dialog->bAddressClick(nullptr);
    EXPECT_EQ(shown, german);
    installation.prompts.AnswerButton(PromptButton::No);
    dialog->close();
}

// A partner definition with a third address block wires its chooser by name: the dialog builds,
// and the button opens the address chooser in the partner's state.
TEST(PartnerDialog, ThirdAddressBlockOpensTheChooserInThePartnersState)
{
    Installation installation(QStringLiteral("I3A-Bavorsko_DF"));
    // A minimal partner definition: a state lookup, a third address edit, and a button wired by
    // its handler name to `bAddress3Click`.
    const ObjectNode root
        = ParseObjectText(QStringLiteral("object PARTNER: TPARTNER\n"
                                         "object tbdlcSTATE: TNaxDBLookupComboBox\nend\n"
                                         "object eAddress3: TNaxEdit\nend\n"
                                         "object bAddress3: TButton\nOnClick = bAddress3Click\nend\n"
                                         "end\n"));
    // The installation's definitions, but this partner dialog instead of the bundled one.
    TNaxStreamList& definitions = AppState::Instance().WindowDefinitionList();
    // Copies every definition except PARTNER (compared without case), so the list can be rebuilt
    // with this test's PARTNER in place of the bundled one.
    QList<std::pair<QString, QByteArray>> others;
    for (int i = 0; i < definitions.Count(); ++i) {
        if (definitions.Names(i).compare(QStringLiteral("PARTNER"), Qt::CaseInsensitive) != 0)
            others.append({ definitions.Names(i), definitions.Content(i) });
    }
    definitions.Clear();
    for (const auto& [name, bytes] : others)
        definitions.AddFrom(name, bytes);
    definitions.AddFrom(QStringLiteral("PARTNER"), ObjectStreamWriter::ToBytes(root));
    std::unique_ptr<TPARTNER> dialog(TDotarixForm::Create<TPARTNER>(nullptr, -1, OpenMode::New));
    // An empty load log means every name in the definition, the handler included, was found.
    EXPECT_TRUE(dialog->LoadErrorLog().isEmpty()) << dialog->LoadErrorLog().toStdString();
    dialog->show();
    QCoreApplication::processEvents();
    Lookup(dialog.get(), "tbdlcSTATE")->SetKeyValue(DocumentCountries().Deu);
    bool chooserShown = false;
    OnNextModal([&chooserShown](QWidget* modal) {
        chooserShown = qobject_cast<TAdresaForm*>(modal) != nullptr;
        modal->close();
    });
    auto* button = qobject_cast<QAbstractButton*>(dialog->FindComponent(QStringLiteral("bAddress3")));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(chooserShown);
    // The third address edit stores the chosen state key as decimal text in its ADDRESS_STAT_ID
    // extended property.
    EXPECT_EQ(ExtendedProperty(dialog->Component<QLineEdit>(QStringLiteral("eAddress3"))
                                   ->property("ExtendedProperties")
                                   .toStringList(),
                  QStringLiteral("ADDRESS_STAT_ID")),
        QString::number(DocumentCountries().Deu));
    installation.prompts.AnswerButton(PromptButton::No);
    dialog->close();
}

} // namespace dotarix::test

namespace dotarix::test {

TEST(SubjectDialogs, ManagerListOffersOneKindAndOnlyManagersNotChosenYet)
{
    Installation installation(QStringLiteral("KRAJ_JC"));
    // Opens a new manager of kind MNG_UZEMI and collects the names the lookup offers, checking
    // that each one is of that kind. It then chooses `manager` and saves.
    const auto choose = [&](const QVariant& manager) {
        std::unique_ptr<TMANAGER> dialog(
            TDotarixForm::Create<TMANAGER>(nullptr, -1, OpenMode::New, QStringLiteral("MNG_UZEMI")));
        dialog->show();
        QCoreApplication::processEvents();
        TNaxDBLookupComboBox* lookup = Lookup(dialog.get(), "tdblcMANAGER");
        Dataset* list = lookup->ListSource()->DataSet();
        QStringList names;
        for (list->First(); !list->Eof(); list->Next()) {
            EXPECT_EQ(
                list->FieldByName(QStringLiteral("MANAGER_KOD"))->AsString(), QStringLiteral("MNG_UZEMI"));
            names << list->FieldByName(QStringLiteral("MANAGER_NAME"))->AsString();
        }
        lookup->SetKeyValue(manager);
        dialog->bOK->setEnabled(true);
        dialog->bOK->click();
        return names;
    };
    // Three managers are offered at first. The saved row 1001 takes the list key 2 and that
    // manager's names.
    const QStringList first = choose(2);
    EXPECT_EQ(first.size(), 3);
    EXPECT_EQ(Installation::Value("MANAGERS", "ID_MANAGER", 1001, "ID_MANAGER_SOREL").toInt(), 2);
    EXPECT_EQ(
        Installation::Value("MANAGERS", "ID_MANAGER", 1001, "CODE").toString(), QStringLiteral("MNG_UZEMI"));
    EXPECT_EQ(Installation::Value("MANAGERS", "ID_MANAGER", 1001, "TEMP_NAME").toString(),
        QStringLiteral("Mgr. Petr Novotný"));
    EXPECT_EQ(Installation::Value("MANAGERS", "ID_MANAGER", 1001, "TEMP_CODE_NAME").toString(),
        QStringLiteral("Manažer území"));
    // After one manager has been chosen, the list offers two and leaves the chosen one out.
    const QStringList second = choose(1);
    EXPECT_EQ(second.size(), 2);
    EXPECT_FALSE(second.contains(QStringLiteral("Mgr. Petr Novotný")))
        << "a chosen manager is not offered again";
}

TEST(MainFormSubjects, CopyingTheSeatFillsTheOfficeWithItsPartsToo)
{
    Installation installation(QStringLiteral("SROP"));
    std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::Edit));
    Type(form.get(), "APL_STREET", QStringLiteral("Náměstí 1"));
    Type(form.get(), "APL_BUILDING_NAME", QStringLiteral("12"));
    auto* seat = form->Component<QLineEdit>(QStringLiteral("eADDRESS_APL"));
    QStringList parts = seat->property("ExtendedProperties").toStringList();
    // The seat edit keeps its town, town key and postcode as extended properties; copying must
    // carry them over as well.
    SetExtendedProperty(parts, QStringLiteral("ADDRESS_OBEC"), QStringLiteral("Lhota"));
    SetExtendedProperty(parts, QStringLiteral("ADDRESS_OBEC_ID"), QStringLiteral("555"));
    SetExtendedProperty(parts, QStringLiteral("ADDRESS_PSC"), QStringLiteral("37001"));
    seat->setProperty("ExtendedProperties", parts);
    seat->setText(QStringLiteral("Lhota"));
    // Copies the seat into the office block, including the street and building fields.
    form->bCopyAddressOFFICEClick(nullptr);
    EXPECT_EQ(form->Component<QLineEdit>(QStringLiteral("APL_OFFICE_ADR_STREET"))->text(),
        QStringLiteral("Náměstí 1"));
    EXPECT_EQ(form->Component<QLineEdit>(QStringLiteral("APL_OFFICE_ADR_BUILDING_NAME"))->text(),
        QStringLiteral("12"));
    auto* office = form->Component<QLineEdit>(QStringLiteral("eADDRESS_APL_OFFICE"));
    EXPECT_EQ(office->text(), QStringLiteral("Lhota"));
    const QStringList copied = office->property("ExtendedProperties").toStringList();
    EXPECT_EQ(ExtendedProperty(copied, QStringLiteral("ADDRESS_OBEC_ID")), QStringLiteral("555"));
    EXPECT_EQ(ExtendedProperty(copied, QStringLiteral("DATASET")), QStringLiteral("ADDRESS"));
    // The copy points at the office's own ADDRESS row 2, not at the seat's row.
    EXPECT_EQ(ExtendedProperty(copied, QStringLiteral("STATIC_ID_VALUE")), QStringLiteral("2"))
        << "its own row";
    EXPECT_EQ(
        form->Component<QLineEdit>(QStringLiteral("APL_OFFICE_ADR_PSC"))->text(), QStringLiteral("37001"));
    EXPECT_TRUE(form->Modified());
    // Saving writes row 2 as type M, with the copied town key and street.
    ASSERT_TRUE(form->SaveData());
    EXPECT_EQ(Installation::Value("ADDRESS", "ID_ADDRESS", 2, "TYPE").toString(), QStringLiteral("M"));
    EXPECT_EQ(Installation::Value("ADDRESS", "ID_ADDRESS", 2, "ID_TOWN").toInt(), 555);
    EXPECT_EQ(
        Installation::Value("ADDRESS", "ID_ADDRESS", 2, "STREET").toString(), QStringLiteral("Náměstí 1"));
}

} // namespace dotarix::test

namespace dotarix::test {

TEST(MainFormSubjects, EqualApplicantActivityFromTheSecondRoundQuestions)
{
    Installation installation(QStringLiteral("EQUAL"));
    std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::Edit));
    auto* applied = form->Component<QPlainTextEdit>(QStringLiteral("TEMP_FORM_II_ROUND"));
    auto* financed = form->Component<QPlainTextEdit>(QStringLiteral("TEMP_FINANCE_II_ROUND"));
    ASSERT_TRUE(applied && financed);
    applied->setPlainText(QStringLiteral("Ano, RP Praha"));
    financed->setPlainText(QStringLiteral("Ne"));
    ASSERT_TRUE(form->SaveData());
    // ACTIVITY is built from the first question's label, CRLF, the first answer, CRLF, the second
    // label, CRLF and the second answer.
    EXPECT_EQ(Installation::Value("SUBJECT", "ID_SUBJECT", 1, "ACTIVITY").toString(),
        form->Component<QLabel>(QStringLiteral("lTEMP_FORM_II_ROUND"))->text()
            + QStringLiteral("\r\nAno, RP Praha\r\n")
            + form->Component<QLabel>(QStringLiteral("lTEMP_FINANCE_II_ROUND"))->text()
            + QStringLiteral("\r\nNe"));
}

} // namespace dotarix::test
