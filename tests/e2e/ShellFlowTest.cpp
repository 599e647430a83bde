/*
 * End-to-end tests of the main window shell: the start-up state of menus and toolbar, the request
 * register, creating, saving, reopening, renaming and saving a document under a new path, the
 * close question, recovery from a damaged file, a save that fails on a file-size limit, the
 * read-only modes, printing, help, settings and the final save with its encrypted export.
 * MainWindowFlow types into the docked form with key events and fills the rest of a complete
 * application straight into the document tables, choosing a programme measure whose indicators
 * cover all three kinds. Modal windows are answered by zero or polling timers queued before the
 * action that opens them, or by ScriptedPrompts answers queued in advance. One test without the
 * fixture builds the form of every installed programme and collects the layout problems of each
 * visible page.
 */
#include "../support/LayoutCheck.h"
#include "ApplicationFill.h"
#include "MainWindowFixture.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "app/AppSettings.h"
#include "app/MainWindow.h"
#include "app/RequestSelect.h"
#include "content/AddressDialog.h"
#include "content/MainForm.h"
#include "content/ScheduleRules.h"
#include "controls/ChangeNotification.h"
#include "controls/ControlSettings.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxContracts.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxEdit.h"
#include "controls/NaxHelp.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentCountries.h"
#include "document/DocumentLifeCycle.h"
#include "document/DocumentNaming.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "forms/TwoListWindow.h"
#include "store/DocumentFile.h"
#include "store/TNaxClientDatasetList.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <csignal>
#include <sys/resource.h>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// An empty array when the file cannot be opened.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Closes the next modal window as soon as it appears and remembers its title.
void CloseNextModal(QString& title)
{
    // Parented to the application so it outlives this call; title is captured by reference and
    // must stay alive until a modal appears.
    auto* timer = new QTimer(qApp);
    // Polls every 10 ms rather than firing once, so a modal that appears only after some work is
    // still caught; a tick with no modal does nothing.
    QObject::connect(timer, &QTimer::timeout, [timer, &title] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            title = modal->windowTitle();
            modal->close();
            // Deletion waits for the event loop, so the stop on the next line still acts on a live
            // timer and ends the polling after the first modal.
            timer->deleteLater();
            timer->stop();
        }
    });
    timer->start(10);
}

// Whether a row carries anything the export writes: a value outside the key fields the
// export leaves out and the values kept only for the forms.
bool RowHasExportableValue(const Dataset& table)
{
    // Returns at the first field that counts; a row with only nulls, skipped keys and blank
    // strings gives false.
    for (const Field* field : table.Fields()) {
        const QString name = field->FieldName().toUpper();
        // Every TEMP_ field is skipped except the two named here, which count like ordinary
        // fields.
        if (field->IsNull() || name == u"UID" || name == u"ID_PROJECT" || name == u"ID_PROJECT_FOI"
            || (name.contains(QLatin1String("TEMP_")) && name != u"TEMP_PETITION"
                && name != u"TEMP_REALIZATION_LOCATION"))
            continue;
        // Only String fields are judged by their trimmed text; any other non-null field counts.
        if (field->AsString().trimmed().isEmpty() && field->DataType() == FieldType::String)
            continue;
        return true;
    }
    return false;
}

class MainWindowFlow : public MainWindowFixture {
protected:
    // Null while no form is docked.
    QLineEdit* Edit(const char* name) const
    {
        return window->DockedForm() ? window->DockedForm()->findChild<QLineEdit*>(QLatin1String(name))
                                    : nullptr;
    }
    void SelectPage(const char* name) const
    {
        // Needs a docked form holding a pcGroups tab widget and a page of the given object name.
        auto* pages = window->DockedForm()->findChild<QTabWidget*>(QStringLiteral("pcGroups"));
        pages->setCurrentWidget(window->DockedForm()->findChild<QWidget*>(QLatin1String(name)));
    }
    void Type(const char* name, const QString& text) const
    {
        // The ASSERT returns only from this helper, so a missing edit fails the test while the
        // caller goes on.
        QLineEdit* edit = Edit(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        // Selecting everything first makes the typed text replace the edit's value.
        edit->selectAll();
        // Key events carry the text, so letters outside ASCII arrive as typed.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
    }
    // What the data check of OPRLZ-GP asks of a new application beyond the names typed in:
    // the applicant's surname for its legal form, a statutory representative and a contact
    // person, an activity and a goal group, one option of each group, a key activity with a
    // ticked month, a place (unless the test chose its own) and an indicator of each kind.
    void CompleteForDataCheck(bool withPlace = true)
    {
        // Written to the current SUBJECT row.
        SetDocumentValue(QStringLiteral("SUBJECT.SURNAME"), QStringLiteral("Starosta"));
        // Keys 1 to 3 are the applicant's own addresses; people's addresses come after them.
        AppendWithNextKey(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS"), -1, 10);
        SetDocumentValue(QStringLiteral("ADDRESS.ID_SUBJECT"), 1);
        SetDocumentValue(QStringLiteral("ADDRESS.TYPE"), QStringLiteral("S"));
        SetDocumentValue(QStringLiteral("ADDRESS.STREET"), QStringLiteral("Statutární 3"));
        AppendWithNextKey(QStringLiteral("PERSONS"), QStringLiteral("ID_PERSON"), -1, 0);
        // The person is linked to address key 1, one of the applicant's own.
        SetDocumentValue(QStringLiteral("PERSONS.ID_ADDRESS"), 1);
        SetDocumentValue(QStringLiteral("PERSONS.SURNAME"), QStringLiteral("Dvořák"));
        // The new key activity's key, kept to link the timetable row to it.
        const double activity
            = AppendWithNextKey(QStringLiteral("KEY_ACTIVITY"), QStringLiteral("ID_KEY_ACTIVITY"), -1, 0);
        SetDocumentValue(QStringLiteral("KEY_ACTIVITY.NAME"), QStringLiteral("Stavba"));
        AppendWithNextKey(
            QStringLiteral("KEY_ACTIVITY_TIMETABLE"), QStringLiteral("ID_KEY_ACTIVITY_TIMETABLE"), -1, 0);
        SetDocumentValue(QStringLiteral("KEY_ACTIVITY_TIMETABLE.ID_KEY_ACTIVITY"), activity);
        SetDocumentValue(QStringLiteral("KEY_ACTIVITY_TIMETABLE.YEAR"), 1);
        SetDocumentValue(QStringLiteral("KEY_ACTIVITY_TIMETABLE.I"), QStringLiteral("A"));
        // Tests that chose their places themselves pass false, so the count of places they check
        // is not changed here.
        if (withPlace) {
            AppendWithNextKey(QStringLiteral("PROJECT_NUTS"), QStringLiteral("ID_NUTS"), -1, 0);
            SetDocumentValue(QStringLiteral("PROJECT_NUTS.TEMP_NUTS_LEVEL"), QStringLiteral("Obec"));
        }
        // The neutral box of each group is the option chosen for that group.
        for (const char* box : { "EQG_NEUTRAL_IMPACT", "EQL_NEUTRAL_IMPACT", "INS_NEUTRAL_IMPACT",
                 "LOI_NEUTRAL_IMPACT", "DEFENSIBLE_PROGRESS_NEUTRAL" }) {
            auto* check = window->DockedForm()->findChild<TNaxCheckBox*>(QLatin1String(box));
            // Returns only from this helper, leaving the rest of the filling undone.
            ASSERT_NE(check, nullptr) << box;
            check->SetChecked(true);
        }
        ChooseMeasureWithIndicators();
        auto* form = qobject_cast<TMainForm*>(window->DockedForm());
        ASSERT_NE(form, nullptr);
        // Needs the docked form to be a TMainForm.
        EnterActivityAndGoalGroup(*form);
    }

    // The user picks a row of a programme-page lookup, as a click or the keyboard does.
    static void Pick(TNaxDBLookupComboBox& lookup, int row)
    {
        // setCurrentIndex alone does not emit activated, the signal Qt sends for a user's choice,
        // so it is emitted by hand for the form to react.
        lookup.setCurrentIndex(row);
        emit lookup.activated(row);
    }
    static int ListRows(const TNaxDBLookupComboBox& lookup)
    {
        // Zero without a list source or data set, so the loops over this lookup do not run.
        return lookup.ListSource() && lookup.ListSource()->DataSet()
            ? lookup.ListSource()->DataSet()->RecordCount()
            : 0;
    }
    // Kinds (1 impacts, 2 results, 3 outputs) to the first indicator of the code list that the
    // chosen priority and measure offer.
    QMap<int, QVariant> OfferedIndicators() const
    {
        QMap<int, QVariant> offered;
        const TDotarixForm& form = *window->DockedForm();
        // With no measure chosen, no indicators are offered.
        const QVariant measure = ChosenKey(form, QStringLiteral("PRG_MEASURE_NUMBER"));
        Dataset* list = AppState::Instance().StaticDataList().Find(QStringLiteral("UKAZATEL"));
        if (!measure.isValid() || !list)
            return offered;
        // The code list is shared through AppState, so its filter and filter state are saved here
        // and put back before returning.
        const QString filter = list->Filter();
        const bool filtered = list->Filtered();
        // Filtering is off while the filter text changes, then on again to apply it.
        list->SetFiltered(false);
        list->SetFilter(AssignmentFilter(ChosenKey(form, QStringLiteral("PRG_PRIORITY_NUMBER")), measure,
            ChosenKey(form, QStringLiteral("PRG_SUB_MEASURE_NUMBER"))));
        list->SetFiltered(true);
        // Only the first row met of each kind is kept; rows of kinds 2, 1, 2 and 3 give kinds 1, 2
        // and 3 with the first kind-2 indicator.
        for (list->First(); !list->Eof(); list->Next()) {
            const int kind = list->FieldByName(QStringLiteral("ID_TYP_UKAZATELE"))->Value().toInt();
            if (!offered.contains(kind))
                offered.insert(kind, list->FieldByName(QStringLiteral("ID_UKAZATEL"))->Value());
        }
        // The same order as above in reverse: off, old filter text, old filter state.
        list->SetFiltered(false);
        list->SetFilter(filter);
        list->SetFiltered(filtered);
        return offered;
    }
    // Indicators are valid only for the measure they are assigned to: the programme page gets
    // the first priority, measure and (where it has them) sub-measure whose indicators include
    // every kind, and the application one indicator of each kind with a planned value.
    void ChooseMeasureWithIndicators()
    {
        SelectPage("PROGRAM_");
        auto* priorities
            = window->DockedForm()->findChild<TNaxDBLookupComboBox*>(QStringLiteral("PRG_PRIORITY_NUMBER"));
        auto* measures
            = window->DockedForm()->findChild<TNaxDBLookupComboBox*>(QStringLiteral("PRG_MEASURE_NUMBER"));
        ASSERT_NE(priorities, nullptr);
        ASSERT_NE(measures, nullptr);
        auto* subMeasures = window->DockedForm()->findChild<TNaxDBLookupComboBox*>(
            QStringLiteral("PRG_SUB_MEASURE_NUMBER"));
        QMap<int, QVariant> offered;
        // Every loop stops as soon as a choice yields three kinds, and the map is replaced rather
        // than merged, so the last choice tried is the one left on the page.
        for (int priority = 0; priority < ListRows(*priorities) && offered.size() < 3; ++priority) {
            Pick(*priorities, priority);
            for (int measure = 0; measure < ListRows(*measures) && offered.size() < 3; ++measure) {
                Pick(*measures, measure);
                // A measure with sub-measures needs one of them chosen.
                if (subMeasures && subMeasures->isEnabled() && ListRows(*subMeasures) > 0) {
                    for (int sub = 0; sub < ListRows(*subMeasures) && offered.size() < 3; ++sub) {
                        Pick(*subMeasures, sub);
                        // Replaced each time, so kinds are never pooled across sub-measures.
                        offered = OfferedIndicators();
                    }
                } else {
                    offered = OfferedIndicators();
                }
            }
        }
        // QMap keys come sorted, so this proves exactly the kinds 1, 2 and 3 were found.
        ASSERT_EQ(offered.keys(), (QList<int> { 1, 2, 3 })) << "no measure offers every kind of indicator";
        // The table stays filtered to the rows valid before the choice; the new rows are not yet.
        DocumentTable(QStringLiteral("INDICATOR_VALUE")).SetFiltered(false);
        // One INDICATOR_VALUE row for each kind, each with a planned value of 10.
        for (const QVariant& indicator : offered) {
            AppendWithNextKey(QStringLiteral("INDICATOR_VALUE"), QStringLiteral("ID_INDICATOR_VALUE"), -1, 0);
            SetDocumentValue(QStringLiteral("INDICATOR_VALUE.ID_INDICATOR"), indicator);
            SetDocumentValue(QStringLiteral("INDICATOR_VALUE.PLANNED_VALUE"), 10.0);
        }
    }

    // New request through the menu, named and with the project name typed in.
    void CreateAndFill(const QString& requestName, const QString& projectName)
    {
        // Answers the request-name question that aNew asks.
        prompts.AnswerText(requestName);
        window->Action(QStringLiteral("aNew"))->trigger();
        ASSERT_TRUE(window->DocumentShown());
        SelectPage("PROJECT");
        // Typed rather than set, so the form reacts as it does to a user.
        Type("PRJ_PROJECT_NAME", projectName);
    }
};

} // namespace

TEST_F(MainWindowFlow, StartsWithTheProgrammeAndAnEnabledMenu)
{
    EXPECT_TRUE(window->StartedUp());
    EXPECT_TRUE(window->menuBar()->isEnabled());
    EXPECT_TRUE(window->ToolBarPanel()->isEnabled());
    EXPECT_EQ(window->windowTitle(), AppState::Instance().Configuration().BaseCaption);
    EXPECT_FALSE(window->DocumentShown());
    // The enabled state each action must have while no document is open; the message names the
    // action that differs.
    const struct {
        const char* action;
        bool enabled;
    } initial[] = { { "aNew", true }, { "aOpen", true }, { "aSave", false }, { "aSaveAs", true },
        { "aExport", false }, { "aUnlock", false }, { "aPrint", false }, { "aCheck", false },
        { "aPayments", false }, { "aUpdateName", true }, { "aSaveTB", false }, { "aPrintTB", false },
        { "aNextTabTB", false }, { "aHelpGeneralTB", true } };
    for (const auto& c : initial)
        EXPECT_EQ(window->Action(QLatin1String(c.action))->isEnabled(), c.enabled) << c.action;
    EXPECT_EQ(window->Action(QStringLiteral("aSave"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(window->Action(QStringLiteral("aSaveTB"))->toolTip(), QStringLiteral("Uložit žádost"));
}

TEST_F(MainWindowFlow, RegisterOfAnEmptyInstallationOffersOnlyNewFromFileAndCancel)
{
    // A fresh home has no saved requests, so the register opens with no rows.
    TRequestSelect dialog(window->LifeCycle(), window.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Vyběr žádosti"));
    EXPECT_EQ(dialog.Grid()->rowCount(), 0);
    const struct {
        const char* button;
        bool enabled;
    } cases[] = { { "bEdit", false }, { "bNew", true }, { "bDelete", false }, { "bCancel", true },
        { "bFromFile", true }, { "bCopy", false } };
    for (const auto& c : cases)
        EXPECT_EQ(dialog.Button(QLatin1String(c.button))->isEnabled(), c.enabled) << c.button;
    EXPECT_TRUE(dialog.Button(QStringLiteral("bNew"))->isDefault());
    // A screenshot for looking at by hand; the test never reads it back.
    dialog.grab().save(QStringLiteral("/tmp/dotarix-register-empty.png"));
}

TEST_F(MainWindowFlow, NewFillSaveListReopen)
{
    CreateAndFill(QStringLiteral("Cyklostezka"), QStringLiteral("Cyklostezka podél řeky"));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - Cyklostezka")));
    ASSERT_TRUE(window->Action(QStringLiteral("aSave"))->isEnabled());
    // Sent as the key press, so the window's Ctrl+S binding is tested along with the save.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    const QString path = window->LifeCycle().CurrentPath();
    ASSERT_TRUE(QFileInfo::exists(path));
    // After a save, Save stays disabled until the next change.
    EXPECT_FALSE(window->Action(QStringLiteral("aSave"))->isEnabled());
    EXPECT_EQ(window->StatusPanelText(1), QStringLiteral("Stav žádosti: Rozpracovaná"));
    window->grab().save(QStringLiteral("/tmp/dotarix-main-window.png"));

    TRequestSelect dialog(window->LifeCycle(), window.get());
    ASSERT_EQ(dialog.Rows().size(), 1);
    EXPECT_EQ(dialog.Grid()->item(0, 0)->text(), QStringLiteral("Cyklostezka"));
    EXPECT_EQ(dialog.Grid()->item(0, 1)->text(), QStringLiteral("Rozpracovaná"));
    // The register shows the header's last change in the locale's short format.
    EXPECT_EQ(dialog.Grid()->item(0, 2)->text(),
        QLocale().toString(DocumentFile::ReadHeader(path).LastChangeDateTime(), QLocale::ShortFormat));
    EXPECT_EQ(dialog.Rows().front().LastUpdate.date(), QDate::currentDate());
    EXPECT_TRUE(dialog.Button(QStringLiteral("bEdit"))->isDefault());
    dialog.show();
    dialog.grab().save(QStringLiteral("/tmp/dotarix-register.png"));

    // Changed in memory after the save, so the reopen below proves it reads the file.
    SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), QStringLiteral("přepsáno v paměti"));
    dialog.bEditClick();
    ASSERT_TRUE(window->DocumentShown());
    SelectPage("PROJECT");
    EXPECT_EQ(Edit("PRJ_PROJECT_NAME")->text(), QStringLiteral("Cyklostezka podél řeky"));
    EXPECT_EQ(FileBytes(BackupPathFor(path)), FileBytes(path)) << "opening refreshes the backup";
}

// A programme whose application form has a building-number edit: a 0 there adds the export's
// BUILDING_NAME element, which the final save asks the window about.
TEST_F(MainWindowFlow, TheWindowTellsTheExportWhenTheBuildingNumberShowsZero)
{
    CreateAndFill(QStringLiteral("Číslo domu"), QStringLiteral("Přístavba"));
    auto* form = qobject_cast<TDotarixForm*>(window->DockedForm());
    ASSERT_NE(form, nullptr);
    // The edit is added at run time; only the text 0 counts, while an empty text and other numbers
    // do not.
    EXPECT_FALSE(window->BuildingNameShowsZero()) << "the bundled form has no such edit";
    auto* building = new QLineEdit(form);
    building->setObjectName(QStringLiteral("PRJ_BUILDING_NAME"));
    form->AddComponent(building);
    for (const auto& [text, zero] :
        { std::pair { "", false }, std::pair { "12", false }, std::pair { "0", true } }) {
        building->setText(QLatin1String(text));
        EXPECT_EQ(window->BuildingNameShowsZero(), zero) << text;
    }
}

TEST_F(MainWindowFlow, ApplicantSeatAddressSurvivesSaveAndReopen)
{
    CreateAndFill(QStringLiteral("Sídlo"), QStringLiteral("Obecní dům"));
    EXPECT_EQ(Edit("PRJ_MENA")->text(), QStringLiteral("CZK"))
        << "a new document starts in the domestic currency";
    SelectPage("APPLICANT");
    Type("APL_STREET", QStringLiteral("Náměstí Přemysla Otakara II."));
    Type("APL_BUILDING_NAME", QStringLiteral("1250"));
    Type("APL_BUILDING_AUX", QStringLiteral("12a"));

    // The municipality and the territorial parts behind it come from the address choice:
    // choosing the municipality fills district and region by its NUTS code.
    const TNaxClientDatasetList& codeLists = AppState::Instance().StaticDataList();
    // Looks up the key of the code-list row with the given KOD_NUTS; an empty string means no such
    // row.
    const auto key = [&codeLists](const char* list, const char* code, const char* keyField) {
        const QVariant value
            = codeLists.Find(QLatin1String(list))
                  ->Lookup(QStringLiteral("KOD_NUTS"), QLatin1String(code), QLatin1String(keyField));
        return value.toString();
    };
    const QString regionId = key("KRAJE", "CZ031", "ID_KRAJE");
    const QString districtId = key("NUTS_IV", "CZ0311", "ID_NUTS_IV");
    const QString townId = key("ZUJ", "CZ0311544256", "ID_ZUJ");
    ASSERT_FALSE(regionId.isEmpty() || districtId.isEmpty() || townId.isEmpty());
    const qint64 home = DocumentCountries().Cze;
    ASSERT_GE(home, 0) << "the home state is looked up when the document is shown";

    QLineEdit* seat = Edit("eADDRESS_APL");
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(seat->isReadOnly()) << "the municipality is chosen, not typed";
    bool dialogSeen = false;
    // Queued before the button click below, so it runs inside the address dialog's modal loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TAdresaForm*>(QApplication::activeModalWidget());
        // If the modal is not the address dialog nothing happens, dialogSeen stays false and the
        // test fails after the click.
        if (!dialog)
            return;
        dialogSeen = true;
        QComboBox* towns = dialog->Lookup("cbObec");
        const int town = towns->findText(QStringLiteral("České Budějovice"));
        ASSERT_GE(town, 0);
        towns->setCurrentIndex(town);
        // Emitting activated is what makes the dialog fill district and region.
        emit towns->activated(town);
        EXPECT_EQ(dialog->TextEdit("eKraj")->text(), QStringLiteral("Jihočeský kraj"));
        EXPECT_EQ(dialog->TextEdit("eOkres")->text(), QStringLiteral("České Budějovice"));
        EXPECT_EQ(dialog->Lookup("cbOkres")->currentText(), QStringLiteral("České Budějovice"));
        QLineEdit* postCode = dialog->TextEdit("ePSC");
        postCode->setFocus();
        // Four digits fail the post-code check; the fifth digit typed afterwards makes it
        // complete.
        QTest::keyClicks(postCode, QStringLiteral("3700"));
        // OK answers the message about the incomplete post code.
        prompts.AnswerButton(PromptButton::Ok);
        dialog->OkButton()->click();
        EXPECT_EQ(prompts.LastCall().text, QStringLiteral("Pole PSČ musí být korektně vyplněno (000 00)!"));
        EXPECT_TRUE(dialog->isVisible()) << "an incomplete address keeps the dialog open";
        QTest::keyClicks(postCode, QStringLiteral("1"));
        dialog->OkButton()->click();
    });
    // The address button sits beside the seat edit in the same parent widget.
    Edit("eADDRESS_APL")->parentWidget()->findChild<QPushButton*>(QStringLiteral("bAddress_APL"))->click();
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(seat->text(), QStringLiteral("České Budějovice"));
    // The page shows the whole choice at once, not only after a save and reload.
    EXPECT_EQ(Edit("APL_KRAJ")->text(), QStringLiteral("Jihočeský kraj"));
    EXPECT_EQ(Edit("APL_OKRES")->text(), QStringLiteral("České Budějovice"));
    EXPECT_EQ(Edit("APL_PSC")->text(), QStringLiteral("37001"));
    const struct {
        const char* property;
        QString value;
    } parts[] = { { "ADDRESS_KRAJ", QStringLiteral("Jihočeský kraj") }, { "ADDRESS_KRAJ_ID", regionId },
        { "ADDRESS_OKRES", QStringLiteral("České Budějovice") }, { "ADDRESS_OKRES_ID", districtId },
        { "ADDRESS_OBEC", QStringLiteral("České Budějovice") }, { "ADDRESS_OBEC_ID", townId },
        { "ADDRESS_STAT_ID", QString::number(home) }, { "ADDRESS_PSC", QStringLiteral("37001") } };

    window->Action(QStringLiteral("aSave"))->trigger();
    const QString path = window->LifeCycle().CurrentPath();
    ASSERT_TRUE(QFileInfo::exists(path));
    // Overwritten in memory, so the reopen shows whether the tables really come from the file.
    SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), QStringLiteral("přepsáno v paměti"));
    ASSERT_TRUE(window->LifeCycle().OpenDocument(path, false));
    ASSERT_TRUE(window->DocumentShown());

    Dataset& address = DocumentTable(QStringLiteral("ADDRESS"));
    // Unfiltered, so every ADDRESS row is counted and not only those the form shows.
    address.SetFiltered(false);
    ASSERT_EQ(address.RecordCount(), 1) << "one seat row, created by the first filled control";
    address.First();
    const struct {
        const char* field;
        QVariant value;
    } stored[] = { { "ID_ADDRESS", 1 }, { "ID_SUBJECT", 1 }, { "TYPE", QStringLiteral("A") },
        { "STREET", QStringLiteral("Náměstí Přemysla Otakara II.") },
        { "BUILDING_NAME", QStringLiteral("1250") }, { "BUILDING_AUX", QStringLiteral("12a") },
        { "TOWN", QStringLiteral("České Budějovice") }, { "ID_TOWN", townId },
        { "NUTS_IV", QStringLiteral("České Budějovice") }, { "ID_NUTS_IV", districtId },
        { "KRAJ", QStringLiteral("Jihočeský kraj") }, { "ID_KRAJ", regionId },
        { "PSC", QStringLiteral("37001") }, { "ID_STATE", home } };
    // Compared as text, so numbers and strings read from the file compare alike.
    for (const auto& s : stored)
        EXPECT_EQ(address.FieldByName(QLatin1String(s.field))->Value().toString(), s.value.toString())
            << s.field;
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.MENA")).toString(), QStringLiteral("CZK"));

    SelectPage("APPLICANT");
    EXPECT_EQ(Edit("APL_STREET")->text(), QStringLiteral("Náměstí Přemysla Otakara II."));
    EXPECT_EQ(Edit("APL_BUILDING_NAME")->text(), QStringLiteral("1250"));
    EXPECT_EQ(Edit("APL_BUILDING_AUX")->text(), QStringLiteral("12a"));
    EXPECT_EQ(Edit("eADDRESS_APL")->text(), QStringLiteral("České Budějovice"));
    EXPECT_EQ(Edit("APL_PSC")->text(), QStringLiteral("37001"));
    EXPECT_EQ(Edit("APL_KRAJ")->text(), QStringLiteral("Jihočeský kraj"));
    EXPECT_EQ(Edit("APL_OKRES")->text(), QStringLiteral("České Budějovice"));
    const QStringList reloaded = Edit("eADDRESS_APL")->property("ExtendedProperties").toStringList();
    // The reloaded edit carries the same address parts the dialog wrote before the save.
    for (const auto& part : parts)
        EXPECT_EQ(ExtendedProperty(reloaded, QLatin1String(part.property)), part.value) << part.property;
    window->grab().save(QStringLiteral("/tmp/dotarix-applicant-seat.png"));
}

TEST_F(MainWindowFlow, CtrlSWithoutADocumentDoesNothing)
{
    // Both the shortcut and the action are tried; neither may prompt or create the document
    // folder.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    window->Action(QStringLiteral("aSave"))->trigger();
    EXPECT_TRUE(prompts.Calls().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(AppState::Instance().Configuration().DocumentFolder()));
}

TEST_F(MainWindowFlow, CloseQuestionYesNoCancel)
{
    CreateAndFill(QStringLiteral("Zavírání"), QStringLiteral("text"));
    // The path is known before the first save, so its absence can be checked.
    const QString path = window->LifeCycle().CurrentPath();

    // Cancel keeps the window open and writes nothing.
    prompts.AnswerButton(PromptButton::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(prompts.LastCall().text, QStringLiteral("Žádost byla změněna.\r\nChcete uložit změny?"));
    EXPECT_FALSE(QFileInfo::exists(path));

    // Yes saves and then closes.
    prompts.AnswerButton(PromptButton::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QFileInfo::exists(path));

    // Shows the same document again for the No case.
    window->show();
    window->ShowDocument(false, OpenMode::Edit);
    Type("PRJ_PROJECT_NAME_SHORT", QStringLiteral("x"));
    // The bytes before the unsaved change; answering No must leave them as they are.
    const QByteArray saved = FileBytes(path);
    prompts.AnswerButton(PromptButton::No);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(FileBytes(path), saved);
}

TEST_F(MainWindowFlow, DamagedFileOffersRecoveryFromTheBackup)
{
    CreateAndFill(QStringLiteral("Křehká"), QStringLiteral("původní obsah"));
    window->Action(QStringLiteral("aSave"))->trigger();
    const QString path = window->LifeCycle().CurrentPath();
    const QByteArray good = FileBytes(path);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the first 700 bytes are kept, so opening the file fails and the recovery is
        // offered.
        file.write(good.left(700));
    }
    TRequestSelect dialog(window->LifeCycle(), window.get());
    ASSERT_EQ(dialog.Rows().size(), 1);
    prompts.Clear();
    // Yes accepts the recovery, and the text answers the name asked for the recovered request.
    prompts.AnswerButton(PromptButton::Yes).AnswerText(QStringLiteral("Zachráněná"));
    dialog.bEditClick();
    EXPECT_EQ(prompts.Calls().at(0).caption, QStringLiteral("Žádost nelze otevřít"));
    ASSERT_TRUE(window->DocumentShown());
    SelectPage("PROJECT");
    // The recovered content is that of the save above.
    EXPECT_EQ(Edit("PRJ_PROJECT_NAME")->text(), QStringLiteral("původní obsah"));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - Zachráněná")));
    window->Action(QStringLiteral("aSave"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(window->LifeCycle().CurrentPath()));
}

TEST_F(MainWindowFlow, RenameKeepsTheFileAndSaveAsLogsTheOldPath)
{
    CreateAndFill(QStringLiteral("Před"), QStringLiteral("p"));
    window->Action(QStringLiteral("aSave"))->trigger();
    const QString path = window->LifeCycle().CurrentPath();

    // The new name is typed, then OK confirms it.
    prompts.AnswerText(QStringLiteral("Po přejmenování")).AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aUpdateName"))->trigger();
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - Po přejmenování")));
    window->Action(QStringLiteral("aSave"))->trigger();
    // Renaming keeps the file path; only the header's request name changes.
    EXPECT_EQ(window->LifeCycle().CurrentPath(), path);
    EXPECT_EQ(DocumentFile::ReadHeader(path).RequestName, QStringLiteral("Po přejmenování"));

    const QString target = home.Path() + QStringLiteral("/jinde");
    // Given without an extension; the file appears with .dtx added.
    prompts.AnswerText(target);
    window->Action(QStringLiteral("aSaveAs"))->trigger();
    ASSERT_TRUE(QFileInfo::exists(target + QStringLiteral(".dtx")));
    // Loaded into fresh lists, so the check reads the new file and not the window's tables.
    TNaxClientDatasetList tables;
    TNaxClientDatasetList codeLists;
    DocumentFile::Load(target + QStringLiteral(".dtx"), tables, codeLists);
    Dataset* log = tables.Find(QStringLiteral("VERSION_LOG"));
    ASSERT_NE(log, nullptr);
    // The old path is logged under this operation in the new file's version log.
    EXPECT_TRUE(log->Locate(
        QStringLiteral("OPERATION;VALUE"), QVariantList { QStringLiteral("Save as (old file:)"), path }));
}

TEST_F(MainWindowFlow, FailedSaveLeavesThePreviousFileIntact)
{
    CreateAndFill(QStringLiteral("Odolná"), QStringLiteral("první"));
    window->Action(QStringLiteral("aSave"))->trigger();
    const QString path = window->LifeCycle().CurrentPath();
    const QByteArray good = FileBytes(path);
    SelectPage("PROJECT");
    Type("PRJ_PROJECT_NAME", QStringLiteral("druhá"));

    // The soft file-size limit drops to 2048 bytes so the save's writes fail, and SIGXFSZ is
    // ignored so exceeding it fails the write instead of killing the process.
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 2048;
    setrlimit(RLIMIT_FSIZE, &small);
    // OK answers the failure message.
    prompts.AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aSave"))->trigger();
    // Limit and handler are put back right after the save, before any assertion can return early.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Uložení žádosti se nezdařilo"));
    // The failed save leaves the earlier file byte for byte as it was.
    EXPECT_EQ(FileBytes(path), good);
    EXPECT_TRUE(window->Action(QStringLiteral("aSave"))->isEnabled()) << "the changes can still be saved";
    EXPECT_EQ(Edit("PRJ_PROJECT_NAME")->text(), QStringLiteral("druhá"));
}

TEST_F(MainWindowFlow, DataCheckKeepsAModifiedDocumentSavable)
{
    CreateAndFill(QStringLiteral("Kontrola"), QStringLiteral("Projekt"));
    SelectPage("APPLICANT");
    Type("APL_SUBJECT_NAME", QStringLiteral("Obec Lhota"));
    // Fills everything the data check asks, so the check passes.
    CompleteForDataCheck();
    ASSERT_TRUE(window->Action(QStringLiteral("aSave"))->isEnabled());
    prompts.AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aCheckTB"))->trigger();
    EXPECT_EQ(prompts.LastCall().text, QStringLiteral("Validace úspěšně dokončena."));
    EXPECT_EQ(prompts.LastCall().icon, PromptIcon::Information);
    // A passing check does not count as a save: the document stays modified and savable.
    EXPECT_TRUE(window->Action(QStringLiteral("aSave"))->isEnabled());
    EXPECT_TRUE(window->Action(QStringLiteral("aSaveTB"))->isEnabled());
    EXPECT_TRUE(window->DockedForm()->Modified());
}

TEST_F(MainWindowFlow, FinallySavedDocumentIsShownReadOnlyAndNeverSavable)
{
    CreateAndFill(QStringLiteral("Finální"), QStringLiteral("hotovo"));
    // With the header marked finally saved, the save leaves the document in view mode.
    window->LifeCycle().Header().State = DocumentState::FinallySaved;
    window->Action(QStringLiteral("aSave"))->trigger();
    EXPECT_EQ(window->LifeCycle().Mode(), OpenMode::View);
    EXPECT_EQ(window->StatusPanelText(1), QStringLiteral("Stav žádosti: Finálně uložená"));
    EXPECT_FALSE(window->Action(QStringLiteral("aCheck"))->isEnabled());
    EXPECT_TRUE(window->Action(QStringLiteral("aUnlock"))->isEnabled());
    EXPECT_TRUE(window->Action(QStringLiteral("aPayments"))->isEnabled());
    SelectPage("PROJECT");
    // A change notice from an edit must not re-enable Save while the document is finally saved.
    ChangeNotification(Edit("PRJ_PROJECT_NAME"));
    EXPECT_FALSE(window->Action(QStringLiteral("aSave"))->isEnabled());
    EXPECT_FALSE(window->Action(QStringLiteral("aSaveTB"))->isEnabled());
}

TEST_F(MainWindowFlow, SettingsAndTabHelp)
{
    CreateAndFill(QStringLiteral("Nastavení"), QStringLiteral("x"));
    auto* pages = window->DockedForm()->findChild<QTabWidget*>(QStringLiteral("pcGroups"));
    QAction* multiLine = window->Action(QStringLiteral("aMultiLinePageControl"));
    // Multi-line tabs are on at start, which means no scroll buttons; the toggle flips both and
    // stores the setting.
    ASSERT_TRUE(multiLine->isChecked());
    EXPECT_FALSE(pages->usesScrollButtons());
    multiLine->trigger();
    EXPECT_FALSE(multiLine->isChecked());
    EXPECT_TRUE(pages->usesScrollButtons());
    EXPECT_FALSE(AppSettings::MultiLinePageControl());

    window->Action(QStringLiteral("aNextTabTB"))->trigger();
    // The page after PROJECT.
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("PROJECT_DESCRIPTION"));
    window->Action(QStringLiteral("aPreviousTabTB"))->trigger();
    // Previous goes back to PROJECT, whose tab help is topic 1020, while general help opens 1000.
    window->Action(QStringLiteral("aHelpTabSheetTB"))->trigger();
    ASSERT_NE(window->HelpViewer(), nullptr);
    EXPECT_EQ(window->HelpViewer()->windowTitle(), QStringLiteral("O IS Dotarix"));
    EXPECT_EQ(window->HelpViewer()->CurrentTopic(), 1020);
    window->Action(QStringLiteral("aHelp"))->trigger();
    EXPECT_EQ(window->HelpViewer()->CurrentTopic(), 1000);
    HelpRequest keyword;
    keyword.kind = HelpRequest::Kind::Keyword;
    keyword.keyword = QStringLiteral("Žadatel");
    EXPECT_TRUE(TNaxHelp::Handle(keyword));
    EXPECT_EQ(window->HelpViewer()->CurrentTopic(), 1030) << "keyword help finds its topic in the help file";

    // Chosen as red-green-blue 0xFFEE00; the setting stores red and blue swapped, 0x00EEFF.
    prompts.AnswerColor(0xFFEE00);
    window->Action(QStringLiteral("aRFColor"))->trigger();
    EXPECT_EQ(prompts.LastCall().kind, PromptKind::ChooseColor);
    EXPECT_EQ(QSettings().value(QStringLiteral("Settings/RequiredFieldsColor")).toInt(), 0x00EEFF)
        << "stored blue-green-red";
    EXPECT_EQ(ControlSettings::Instance().RequiredFieldsColor(), QColor(0xFF, 0xEE, 0x00));

    SelectPage("PROGRAM_");
    EXPECT_NE(window->DockedForm()->findChild<QWidget*>(QStringLiteral("TitlePicture")), nullptr);
    window->grab().save(QStringLiteral("/tmp/dotarix-main-window-programme.png"));
}

TEST_F(MainWindowFlow, HelpWindowStandsBesideTheMainWindowUntilClosed)
{
    // A fixed geometry, so the restore at the end can be compared with it.
    window->setGeometry(100, 80, 800, 600);
    const QRect before = window->geometry();
    window->Action(QStringLiteral("aHelp"))->trigger();
    ASSERT_TRUE(window->HelpArranged());
    const QRect screen = window->screen()->geometry();
    // The window takes two thirds of the screen width with the viewer right of it: a 1920 wide
    // screen at x 0 gives a 1280 wide window and the viewer at x 1280.
    EXPECT_EQ(window->width(), qRound(screen.width() * 2.0 / 3.0));
    EXPECT_EQ(window->HelpViewer()->geometry().x(), screen.x() + window->width());

    // Nothing is restored while the viewer stays open.
    window->RestoreAfterHelp();
    EXPECT_TRUE(window->HelpArranged()) << "the help window is still open";
    window->HelpViewer()->close();
    window->RestoreAfterHelp();
    EXPECT_FALSE(window->HelpArranged());
    EXPECT_EQ(window->geometry(), before);
}

TEST_F(MainWindowFlow, OpenCommandShowsTheRegisterModally)
{
    // With no runner set, aOpen shows the register modally; the zero timer cancels it from inside
    // that modal loop.
    window->RegisterRunner = nullptr;
    QString title;
    QTimer::singleShot(0, [&title] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            title = modal->windowTitle();
            modal->findChild<QPushButton*>(QStringLiteral("bCancel"))->click();
        }
    });
    window->Action(QStringLiteral("aOpen"))->trigger();
    EXPECT_EQ(title, QStringLiteral("Vyběr žádosti"));
    EXPECT_FALSE(window->DocumentShown());
    EXPECT_TRUE(window->menuBar()->isEnabled());
}

TEST_F(MainWindowFlow, DocumentOfAnotherCodeListVersionOpensAsAView)
{
    CreateAndFill(QStringLiteral("Starší"), QStringLiteral("stará data"));
    window->Action(QStringLiteral("aSave"))->trigger();
    const QString path = window->LifeCycle().CurrentPath();
    const QByteArray saved = FileBytes(path);
    // A code-list version other than the one the document was saved with.
    AppState::Instance().Configuration().StaticDataUID = QStringLiteral("OPRLZ-GP-2099.1");

    QString warningTitle;
    // The polling timer closes the warning window; the copy question is answered No, so the old
    // document opens as a view.
    CloseNextModal(warningTitle);
    prompts.Clear();
    prompts.AnswerButton(PromptButton::No);
    TRequestSelect dialog(window->LifeCycle(), window.get());
    dialog.bEditClick();

    EXPECT_EQ(warningTitle, QStringLiteral("Upozornění"));
    EXPECT_EQ(prompts.LastCall().caption, QStringLiteral("Zkopírovat starou žádost do nové verze?"));
    ASSERT_TRUE(window->DocumentShown());
    EXPECT_EQ(window->LifeCycle().Mode(), OpenMode::View);
    EXPECT_TRUE(window->LifeCycle().ReadOnly());
    for (const char* name :
        { "aCheck", "aCheckTB", "aExport", "aExportTB", "aSave", "aSaveAs", "aUpdateName" })
        EXPECT_FALSE(window->Action(QLatin1String(name))->isEnabled()) << name;
    SelectPage("PROJECT");
    EXPECT_EQ(Edit("PRJ_PROJECT_NAME")->text(), QStringLiteral("stará data"));
    ChangeNotification(Edit("PRJ_PROJECT_NAME"));
    EXPECT_FALSE(window->Action(QStringLiteral("aSave"))->isEnabled());
    // Nothing was written to the file.
    EXPECT_EQ(FileBytes(path), saved);
}

TEST_F(MainWindowFlow, PrintCommitsTheFormWithoutSaving)
{
    CreateAndFill(QStringLiteral("Tisk"), QStringLiteral("do tabulek"));
    const QString path = window->LifeCycle().CurrentPath();
    QString previewTitle;
    // The print preview is modal; closing it lets the trigger return.
    CloseNextModal(previewTitle);
    window->Action(QStringLiteral("aPrintTB"))->trigger();
    EXPECT_FALSE(previewTitle.isEmpty()) << "the print preview was shown";
    // The edit's text reached the table, though nothing was saved.
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT.NAME_CZ")).toString(), QStringLiteral("do tabulek"));
    EXPECT_FALSE(QFileInfo::exists(path)) << "printing writes nothing to disk";
    EXPECT_TRUE(window->Action(QStringLiteral("aSave"))->isEnabled());
    // No report progress dialog is left behind.
    EXPECT_EQ(window->findChild<QDialog*>(QStringLiteral("ReportProgress")), nullptr);
}

TEST_F(MainWindowFlow, FinalSaveExportsAndLocksThenUnlockReopensForEditing)
{
    CreateAndFill(QStringLiteral("K odevzdání"), QStringLiteral("Projekt k odevzdání"));
    SelectPage("APPLICANT");
    Type("APL_SUBJECT_NAME", QStringLiteral("Obec Lhota"));
    Type("APL_STREET", QStringLiteral("Návesní 1"));
    // A street makes the whole seat address required by the data check.
    Type("APL_BUILDING_NAME", QStringLiteral("1"));
    {
        // The parts the address dialog would write into the seat's address edit.
        QLineEdit* seat = Edit("eADDRESS_APL");
        ASSERT_NE(seat, nullptr);
        QStringList lines = seat->property("ExtendedProperties").toStringList();
        // The parts go into the edit's ExtendedProperties, as the address dialog writes them, and
        // the shown text follows.
        SetExtendedProperty(lines, QStringLiteral("ADDRESS_KRAJ"), QStringLiteral("Jihočeský"));
        SetExtendedProperty(lines, QStringLiteral("ADDRESS_OKRES"), QStringLiteral("Tábor"));
        SetExtendedProperty(lines, QStringLiteral("ADDRESS_OBEC"), QStringLiteral("Lhota"));
        SetExtendedProperty(lines, QStringLiteral("ADDRESS_PSC"), QStringLiteral("39001"));
        seat->setProperty("ExtendedProperties", lines);
        seat->setText(QStringLiteral("Lhota"));
    }
    // The main contact person lives at an address of their own, beside the applicant's seat
    // (not the office row 2, which the form's office address controls write).
    AppendWithNextKey(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS"), 1002, 0);
    SetDocumentValue(QStringLiteral("ADDRESS.ID_SUBJECT"), 1);
    SetDocumentValue(QStringLiteral("ADDRESS.TYPE"), QStringLiteral("K"));
    SetDocumentValue(QStringLiteral("ADDRESS.STREET"), QStringLiteral("Kontaktní 5"));
    AppendWithNextKey(QStringLiteral("PERSONS"), QStringLiteral("ID_PERSON"), -1, 0);
    SetDocumentValue(QStringLiteral("PERSONS.ID_ADDRESS"), 1002);
    SetDocumentValue(QStringLiteral("PERSONS.SURNAME"), QStringLiteral("Nováková"));
    SetDocumentValue(QStringLiteral("PERSONS.MAIN"), QStringLiteral("A"));
    CompleteForDataCheck();
    window->Action(QStringLiteral("aSave"))->trigger();
    const QString path = window->LifeCycle().CurrentPath();

    QTemporaryDir target;
    prompts.Clear();
    prompts.AnswerText(target.path()).AnswerButton(PromptButton::Ok);
    // The export is the final save; the answers are the target folder and OK on the result
    // message.
    window->Action(QStringLiteral("aExportTB"))->trigger();
    EXPECT_EQ(prompts.PendingAnswers(), 0);
    EXPECT_TRUE(prompts.LastCall().text.startsWith(QStringLiteral("Exportní soubor")))
        << prompts.LastCall().text.toStdString();
    EXPECT_EQ(DocumentFile::ReadHeader(path).State, DocumentState::FinallySaved);
    const QStringList exported = QDir(target.path()).entryList({ QStringLiteral("*.XML") }, QDir::Files);
    ASSERT_EQ(exported.size(), 1);
    // The filters the rebuilt form put on its tables (ADDRESS narrowed to the seat row) must
    // not narrow the export: every table goes out with all its rows.
    EXPECT_TRUE(DocumentTable(QStringLiteral("ADDRESS")).Filtered());
    TEncryptDocumentDotarixSorel cipher;
    const ExchangeKey key = ExchangeKeyForHeader(window->LifeCycle().Header().KeyName);
    cipher.AddKey(key.Name, key.Passphrase);
    const auto records
        = ExportRecords(cipher.DecryptEnvelope(FileBytes(target.path() + u'/' + exported.front())));
    TNaxClientDatasetList tables;
    TNaxClientDatasetList codeLists;
    // The expected rows come from the saved file loaded afresh and are compared table by table
    // with the decrypted export.
    DocumentFile::Load(path, tables, codeLists);
    int compared = 0;
    for (int i = 0; i < tables.Count(); ++i) {
        const QString name = tables.Names(i).toUpper();
        Dataset& table = *tables.Items(i);
        // Inactive tables and the two named tables are left out of the comparison.
        if (!table.Active() || name == u"PAYMENT_APPLICATION" || name == u"PARTNER_COSTS")
            continue;
        // Only the rows these filters keep are expected in the export.
        if (name == u"APPENDIX")
            ApplyFilter(table,
                QStringLiteral("(ID_PAYMENT_APPLICATION IS NULL) AND ((ID_DEF_APPENDIX IS NULL) OR "
                               "(TEMP_VALIDITY = TRUE))"));
        else if (QStringList { "INDICATOR_VALUE", "PERIOD_ACCEPTABLE_COSTS", "PRJ_DSC_ACTIVITIES",
                     "PRJ_DSC_GOAL_GROUPS", "ACTIVITY_AIM" }
                     .contains(name))
            ApplyFilter(table, QStringLiteral("TEMP_VALIDITY = TRUE"));
        QList<QMap<QString, QString>> expected;
        // The empty maps only count the rows; their number is what gets compared.
        for (table.First(); !table.Eof(); table.Next())
            if (RowHasExportableValue(table))
                expected.append(QMap<QString, QString>());
        QList<QMap<QString, QString>> rows = records.value(name);
        // The print of the application travels as an attachment of its own.
        rows.removeIf([](const QMap<QString, QString>& row) { return row.value("ID_APPENDIX") == "0"; });
        EXPECT_EQ(rows.size(), expected.size()) << name.toStdString();
        compared += int(expected.size());
    }
    // At least one row was compared, so an empty export cannot pass.
    EXPECT_GT(compared, 0);
    const QList<QMap<QString, QString>> addresses = records.value(QStringLiteral("ADDRESS"));
    // The seat, the main contact's and the statutory representative's.
    ASSERT_EQ(addresses.size(), 3);
    QStringList streetsAndTypes;
    for (const auto& address : addresses)
        streetsAndTypes << address.value(QStringLiteral("STREET")) + u'/'
                + address.value(QStringLiteral("TYPE"));
    // Sorted, so the export's row order does not matter.
    streetsAndTypes.sort();
    // The main contact's address goes out as "A".
    EXPECT_EQ(streetsAndTypes,
        (QStringList { QStringLiteral("Kontaktní 5/A"), QStringLiteral("Návesní 1/A"),
            QStringLiteral("Statutární 3/S") }));
    EXPECT_TRUE(window->menuBar()->isEnabled());
    EXPECT_TRUE(window->ClientPanel()->isEnabled());
    // After the final save, the window shows the document in view mode.
    EXPECT_EQ(window->LifeCycle().Mode(), OpenMode::View);
    EXPECT_TRUE(window->Action(QStringLiteral("aUnlock"))->isEnabled());

    prompts.Clear();
    // Yes confirms the unlock; the header goes back to in progress and the window leaves view
    // mode.
    prompts.AnswerButton(PromptButton::Yes);
    window->Action(QStringLiteral("aUnlock"))->trigger();
    EXPECT_EQ(prompts.PendingAnswers(), 0);
    EXPECT_EQ(DocumentFile::ReadHeader(path).State, DocumentState::InProgress);
    EXPECT_NE(window->LifeCycle().Mode(), OpenMode::View);
}

TEST(EveryProgramme, FormsShowEveryControlWholeAndApart)
{
    // Its own home and prompts, because this test runs without the window fixture.
    TemporaryHome home;
    ScriptedPrompts prompts;
    ScopedPrompts scoped(prompts);
    QStringList problems;
    // Each entry is code=path: the part before the first = is the code and the rest the
    // configuration.
    for (const QString& entry : FindProgrammeConfigurations(InstallationFolder())) {
        const QString code = entry.section(u'=', 0, 0);
        SCOPED_TRACE(code.toStdString());
        // The state is reset for each programme, so one configuration cannot carry over into the
        // next.
        AppState::Reset();
        AppState::Instance().VersionText = QStringLiteral("9.9.9");
        AppState::Instance().Configuration()
            = LoadProgrammeConfiguration(entry.section(u'=', 1), [](const QString& windowDefs) {
                  AppState::Instance().WindowDefinitionList().LoadFromFile(windowDefs);
              });
        FakeDocumentView view;
        DocumentLifeCycle life(view, InstallationFolder());
        prompts.Clear();
        prompts.AnswerText(QStringLiteral("Rozvržení ") + code);
        // The document is created through a life cycle without a main window, and the form is then
        // built for it directly.
        ASSERT_TRUE(life.NewDocument());
        std::unique_ptr<TMainForm> form(TDotarixForm::Create<TMainForm>(nullptr, -1, OpenMode::New));
        // A fixed 1000 by 640 size, so every programme's layout is judged at the same size.
        form->resize(1000, 640);
        form->show();
        QTabWidget* pages = form->PageControl();
        ASSERT_NE(pages, nullptr);
        for (int page = 0; page < pages->count(); ++page) {
            if (!pages->isTabVisible(page))
                continue;
            pages->setCurrentIndex(page);
            // Lets the page lay out before it is checked.
            QCoreApplication::processEvents();
            for (const QString& problem : LayoutProblems(form.get()))
                problems << code + QStringLiteral(" / ") + pages->widget(page)->objectName()
                        + QStringLiteral(": ") + problem;
        }
        // Clears the home, so the next programme starts with no documents.
        QDir(home.Path()).removeRecursively();
    }
    // The same problem can be reported on more than one page; each is listed once.
    problems.removeDuplicates();
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " problems:\n"
                                    << problems.join(u'\n').toStdString();
    // Leaves no programme's state behind for later tests.
    AppState::Reset();
}

TEST_F(MainWindowFlow, PlacesOfRealisationAndProjectPlaceGoOutWithTheFinalSave)
{
    CreateAndFill(QStringLiteral("Území"), QStringLiteral("Projekt v území"));
    SelectPage("APPLICANT");
    Type("APL_SUBJECT_NAME", QStringLiteral("Obec Lhota"));
    SelectPage("PROJECT");
    QWidget* page = window->DockedForm()->findChild<QWidget*>(QStringLiteral("PROJECT"));

    // Places: every unit whose name begins "Prachat" goes over with ">>".
    bool windowSeen = false;
    // The filter text is typed, bAddAll moves every matching unit over, and OK closes the window.
    QTimer::singleShot(0, [&] {
        auto* places = qobject_cast<TwoListWindow*>(QApplication::activeModalWidget());
        if (!places)
            return;
        windowSeen = true;
        EXPECT_EQ(places->windowTitle(), QStringLiteral("Místa realizace projektu"));
        QTest::keyClicks(places->FilterEdits(false).first(), QStringLiteral("prachat"));
        places->Button("bAddAll")->click();
        places->Button("bOK")->click();
    });
    page->findChild<QPushButton*>(QStringLiteral("bMistRealSelect"))->click();
    ASSERT_TRUE(windowSeen);
    Dataset& chosen = DocumentTable(QStringLiteral("PROJECT_NUTS"));
    ASSERT_GE(chosen.RecordCount(), 2) << "the district and the municipality";
    QStringList levels;
    for (chosen.First(); !chosen.Eof(); chosen.Next())
        levels << chosen.FieldByName(QStringLiteral("TEMP_NUTS_LEVEL"))->AsString();
    EXPECT_TRUE(levels.contains(QStringLiteral("Okres")) && levels.contains(QStringLiteral("Obec")));
    // The page's grid shows every chosen row.
    EXPECT_EQ(page->findChild<TNaxDBGrid*>(QStringLiteral("NaxDBGrid1"))->model()->rowCount(),
        chosen.RecordCount());

    // The project place may stay incomplete: only the municipality is chosen.
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TAdresaForm*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialogSeen = true;
        // The state lookup is disabled for the project place.
        EXPECT_FALSE(dialog->Lookup("cbStat")->isEnabled());
        QComboBox* towns = dialog->Lookup("cbObec");
        const int town = towns->findText(QStringLiteral("Volary"));
        ASSERT_GE(town, 0);
        towns->setCurrentIndex(town);
        emit towns->activated(town);
        dialog->OkButton()->click();
    });
    page->findChild<QPushButton*>(QStringLiteral("bAdresa"))->click();
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(Edit("ePROJECT_ADDRESS")->text(), QStringLiteral("Volary"));
    // At most one prompt comes from leaving the place incomplete.
    EXPECT_TRUE(prompts.Calls().size() <= 1) << prompts.LastCall().text.toStdString();

    // The rest of a complete application; the places are those chosen above.
    CompleteForDataCheck(false);
    // Recorded before the save, to compare after the reopen and in the export.
    const int places = chosen.RecordCount();
    window->Action(QStringLiteral("aSave"))->trigger();
    const QString path = window->LifeCycle().CurrentPath();
    ASSERT_TRUE(window->LifeCycle().OpenDocument(path, false));
    EXPECT_EQ(DocumentTable(QStringLiteral("PROJECT_NUTS")).RecordCount(), places);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT_ADDRESS.TOWN")).toString(), QStringLiteral("Volary"));
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PROJECT_ADDRESS.KRAJ")).toString(),
        QStringLiteral("Jihočeský kraj"));
    SelectPage("PROJECT");
    EXPECT_EQ(Edit("ePROJECT_ADDRESS")->text(), QStringLiteral("Volary"));

    QTemporaryDir target;
    prompts.Clear();
    prompts.AnswerText(target.path()).AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aExportTB"))->trigger();
    const QStringList exported = QDir(target.path()).entryList({ QStringLiteral("*.XML") }, QDir::Files);
    ASSERT_EQ(exported.size(), 1) << prompts.LastCall().text.toStdString();
    TEncryptDocumentDotarixSorel cipher;
    const ExchangeKey key = ExchangeKeyForHeader(window->LifeCycle().Header().KeyName);
    cipher.AddKey(key.Name, key.Passphrase);
    const auto records
        = ExportRecords(cipher.DecryptEnvelope(FileBytes(target.path() + u'/' + exported.front())));
    // Every chosen place goes out with the export.
    EXPECT_EQ(records.value(QStringLiteral("PROJECT_NUTS")).size(), places);
    ASSERT_EQ(records.value(QStringLiteral("PROJECT_ADDRESS")).size(), 1);
    EXPECT_EQ(records.value(QStringLiteral("PROJECT_ADDRESS")).first().value(QStringLiteral("TOWN")),
        QStringLiteral("Volary"));
}
