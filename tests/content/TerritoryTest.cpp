/*
 * Checks the territory part of the SROP programme: the micro-region population total and required
 * flag on the main form's PROJECT_2 page, the micro-region choice dialog, and deleting a chosen
 * micro-region. Each test starts from a freshly reset application state, loaded from the installed
 * SROP configuration and data definitions. The tests fill the document tables directly, open forms
 * through TDotarixForm::Create and read the results back from the forms and tables. Prompts are
 * scripted, so a test can both answer a confirmation and count how many were shown.
 */
#include "MainFormTestSupport.h"

#include "content/MICROREGION33.h"
#include "controls/NaxDBLookupComboBox.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "forms/FormShell.h"
#include "programme/ProgrammeConfigurationLoader.h"
#include "store/TNaxClientDatasetList.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QTabWidget>

using namespace dotarix;
using namespace dotarix::test;

namespace {

class SropTerritory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the process-wide application state and the control settings are reset first, so no
        // table, list or colour set by an earlier test reaches this one.
        AppState::Reset();
        ControlSettings::Instance().Reset();
        FormShell() = FormShellHooks();
        AppState& state = AppState::Instance();
        // The configuration must be loaded before the static data, because the static data path is
        // read from it; the callback loads the window definitions while the configuration is read.
        state.Configuration() = LoadProgrammeConfiguration(
            InstallationFolder() + QStringLiteral("/srop/SROP.opini"),
            [&state](const QString& windowDefs) { state.WindowDefinitionList().LoadFromFile(windowDefs); });
        state.StaticDataList().LoadFromFile(state.Configuration().StaticDataPath);
        state.DocumentDataList().LoadFromFile(InstallationFolder() + QStringLiteral("/defs/AppData.dsl"));
    }
    void TearDown() override
    {
        AppState::Reset();
        ControlSettings::Instance().Reset();
    }

    // Walks the dialog's lookup list from first to last record and collects each ID_MIKROREGION as
    // text, so tests can compare keys against strings such as "2".
    static QStringList ListKeys(TMICROREGION33& dialog)
    {
        auto* lookup = dialog.Component<TNaxDBLookupComboBox>(QStringLiteral("lcbMICROREGION33_NAME"));
        Dataset* list = lookup->ListSource()->DataSet();
        QStringList keys;
        for (list->First(); !list->Eof(); list->Next())
            keys << list->FieldByName(QStringLiteral("ID_MIKROREGION"))->AsString();
        return keys;
    }
    // Sets the lookup's key and then calls DataChanged itself, because setting the key from code
    // does not go through the path a user's choice takes.
    static void Choose(TMICROREGION33& dialog, int key)
    {
        auto* lookup = dialog.Component<TNaxDBLookupComboBox>(QStringLiteral("lcbMICROREGION33_NAME"));
        lookup->SetKeyValue(key);
        dialog.DataChanged(lookup);
    }

    TemporaryHome home;
    ScriptedPrompts prompts;
    // Declared after prompts so it is built after them and destroyed before them; while it lives,
    // prompts answer every prompt shown.
    ScopedPrompts scoped { prompts };
};

} // namespace

TEST_F(SropTerritory, MicroregionPopulationIsTheSumOfItsMunicipalities)
{
    // The municipalities are put into the document before the form opens, so the first page
    // showing already computes from them.
    Dataset& towns = DocumentTable(QStringLiteral("MICROREGION_TOWN"));
    // Praha and Benešov, and a key no municipality has: it adds nothing.
    for (const int key : { 554782, 529303, 999999999 })
        towns.AppendRecord({ key });
    std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::Edit));
    form->show();
    form->PageControl()->setCurrentWidget(form->Component<QWidget>(QStringLiteral("PROJECT_2")));
    // The expected total is the sum of the two known municipalities; the third key matches no
    // municipality and adds zero.
    EXPECT_EQ(form->EditValue(QStringLiteral("PRJ_CITIZEN_NUMBER_MICROREGION")), 1324277 + 16758);
    EXPECT_TRUE(
        form->FindComponent(QStringLiteral("teMICROREGION_NAME"))->property("RequiredField").toBool());

    // After the table is emptied the page must be refreshed explicitly; the test expects a total
    // of 0 and the name no longer required.
    towns.EmptyDataSet();
    form->RefreshActivePage();
    EXPECT_EQ(form->EditValue(QStringLiteral("PRJ_CITIZEN_NUMBER_MICROREGION")), 0);
    EXPECT_FALSE(
        form->FindComponent(QStringLiteral("teMICROREGION_NAME"))->property("RequiredField").toBool());
    // The whole sequence must run without any prompt.
    EXPECT_TRUE(prompts.Calls().isEmpty());
}

TEST_F(SropTerritory, MicroregionDialogOffersOnlyUnchosenOnesAndStoresTheChosenKey)
{
    Dataset& chosen = DocumentTable(QStringLiteral("MICROREGIONS"));
    // The number of rows in the static MIKROREGION list is what an unfiltered lookup should offer;
    // at least three are needed for the "all but one" check below to mean anything.
    const int all = AppState::Instance().StaticDataList().Find(QStringLiteral("MIKROREGION"))->RecordCount();
    ASSERT_GE(all, 3);
    {
        std::unique_ptr<TMICROREGION33> dialog(
            TDotarixForm::Create<TMICROREGION33>(nullptr, -1, OpenMode::New));
        dialog->show();
        EXPECT_EQ(ListKeys(*dialog).size(), all);
        prompts.AnswerButton(PromptButton::Ok);
        // Pressing OK with no micro-region chosen must raise exactly one prompt and store nothing.
        dialog->bOKClick(nullptr);
        EXPECT_EQ(prompts.Calls().size(), 1) << "a micro-region must be chosen";
        EXPECT_EQ(chosen.RecordCount(), 0);
        Choose(*dialog, 2);
        dialog->bOKClick(nullptr);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
    }
    ASSERT_EQ(chosen.RecordCount(), 1);
    // The new row gets 1001 as its own key, and the chosen static key 2 goes into
    // ID_MICROREGION_SOREL.
    EXPECT_EQ(GetDocumentValue(QStringLiteral("MICROREGIONS.ID_MICROREGION")).toInt(), 1001);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("MICROREGIONS.ID_MICROREGION_SOREL")).toInt(), 2);
    // TEMP_NAME must equal the NAZEV_C of static row 2, looked up independently of the dialog.
    EXPECT_EQ(GetDocumentValue(QStringLiteral("MICROREGIONS.TEMP_NAME")).toString(),
        AppState::Instance()
            .StaticDataList()
            .Find(QStringLiteral("MIKROREGION"))
            ->Lookup(QStringLiteral("ID_MIKROREGION"), 2, QStringLiteral("NAZEV_C"))
            .toString());

    std::unique_ptr<TMICROREGION33> second(TDotarixForm::Create<TMICROREGION33>(nullptr, -1, OpenMode::New));
    second->show();
    EXPECT_FALSE(ListKeys(*second).contains(QStringLiteral("2")))
        << "a chosen micro-region is not offered again";
    // Exactly one row is missing from the list: the one already chosen.
    EXPECT_EQ(ListKeys(*second).size(), all - 1);

    // In edit mode the dialog works on the current MICROREGIONS row, so its own key must stay in
    // the list and be preselected.
    std::unique_ptr<TMICROREGION33> edit(TDotarixForm::Create<TMICROREGION33>(nullptr, -1, OpenMode::Edit));
    edit->show();
    EXPECT_TRUE(ListKeys(*edit).contains(QStringLiteral("2"))) << "the row being edited keeps its own";
    EXPECT_EQ(
        edit->Component<TNaxDBLookupComboBox>(QStringLiteral("lcbMICROREGION33_NAME"))->KeyValue().toInt(),
        2);
}

TEST_F(SropTerritory, DeletingAMicroregionAsksAndLeavesTheOthersShown)
{
    Dataset& chosen = DocumentTable(QStringLiteral("MICROREGIONS"));
    chosen.AppendRecord({ 1001, 1, QStringLiteral("První") });
    chosen.AppendRecord({ 1002, 2, QStringLiteral("Druhý") });
    std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::Edit));
    form->show();
    form->PageControl()->setCurrentWidget(form->Component<QWidget>(QStringLiteral("PROJECT_2")));
    // Makes the first row current, so the delete button acts on "První".
    chosen.Locate(QStringLiteral("ID_MICROREGION"), 1001);

    // Answering No must leave both rows; the prompt's text and caption are checked word for word.
    prompts.AnswerButton(PromptButton::No);
    form->bMICROREGION33_DELETEClick(nullptr);
    EXPECT_EQ(prompts.LastCall().text, QStringLiteral("Skutečně chcete smazat záznam?"));
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Smazat záznam?"));
    EXPECT_EQ(chosen.RecordCount(), 2);

    prompts.AnswerButton(PromptButton::Yes);
    form->bMICROREGION33_DELETEClick(nullptr);
    // After the delete the table may be unfiltered or have an empty filter, but it must not stay
    // filtered on the deleted key; otherwise the remaining row would be hidden.
    EXPECT_FALSE(chosen.Filtered() && !chosen.Filter().isEmpty())
        << "the list is not left on the deleted key";
    ASSERT_EQ(chosen.RecordCount(), 1);
    EXPECT_EQ(chosen.FieldByName(QStringLiteral("TEMP_NAME"))->AsString(), QStringLiteral("Druhý"));
    // A confirmed delete must mark the main form as modified.
    EXPECT_TRUE(form->Modified());
}
