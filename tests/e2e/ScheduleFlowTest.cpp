/*
 * Drives the schedule pages of the main form end to end. A new document gets a project span, one
 * period, one permit and one key activity through their modal dialogs, one ticked month in the
 * first-year timetable grid, and the rest of what the final-save check asks. The test saves,
 * reopens the document from the request register and checks that the rows and the tick came back.
 * It then exports, decrypts the XML with the key the document header names and checks what each
 * table sent out. The fixture pins the checks' today before the window fixture starts and clears
 * it after teardown; WhenModal scripts a dialog before the click that opens it blocks.
 */
#include "ApplicationFill.h"
#include "MainWindowFixture.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "app/MainWindow.h"
#include "app/RequestSelect.h"
#include "content/CheckToday.h"
#include "content/MainForm.h"
#include "content/ScheduleDialogs.h"
#include "controls/ControlSettings.h"
#include "controls/Nax2DateEdit.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxCheckBoxGrid.h"
#include "controls/NaxContracts.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxEdit.h"
#include "controls/NaxMemo.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "store/DocumentFile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Runs `action` on the next modal dialog other than the one open now.
void WhenModal(std::function<void(QWidget* dialog)> action, QPointer<QWidget> before = {})
{
    // With no dialog given, the one modal at call time is remembered so it is not taken for the
    // awaited one; the recursive calls pass it on unchanged.
    if (!before)
        before = QApplication::activeModalWidget();
    // A zero timer fires once an event loop runs, which is inside the modal loop of the dialog
    // opened by the following click, so the action must be queued before that click.
    QTimer::singleShot(0, [action, before] {
        QWidget* dialog = QApplication::activeModalWidget();
        // No modal yet, still the old one, or not yet visible: the check is rescheduled for the
        // next pass of the event loop, and this repeats with no limit until a new visible modal
        // appears.
        if (!dialog || dialog == before || !dialog->isVisible()) {
            WhenModal(action, before);
            return;
        }
        // The actions here end by clicking OK, which closes the dialog and lets the click that
        // opened it return.
        action(dialog);
    });
}

// An empty array when the file cannot be opened, so a missing file compares equal to an empty one.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Fixture over the main window that reaches the docked main form's controls by object name.
class ScheduleFlow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The project below runs in 2007 and 2008; the checks take a day before it for today.
        SetCheckToday(QDate(2006, 12, 1));
        // Set first, so the window the base SetUp builds already works with the pinned day.
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // Runs after the base teardown, the reverse of SetUp's order; the invalid QDate is how
        // this fixture undoes the pin.
        SetCheckToday(QDate());
    }

    // Call only while a document is shown and the docked form is a TMainForm, because qobject_cast
    // gives null otherwise.
    TMainForm& Form() const { return *qobject_cast<TMainForm*>(window->DockedForm()); }
    void SelectPage(const char* name) const
    {
        // The page is found by its widget's object name, not by its tab index, so hidden tabs do
        // not shift it.
        Form().PageControl()->setCurrentWidget(Form().Component<QWidget>(QLatin1String(name)));
    }
    void Click(const char* name) const { Form().Component<QPushButton>(QLatin1String(name))->click(); }
    // What the data check of the final save asks of an application of this programme beyond
    // its name, applicant, main contact and key activity: the whole seat address, the
    // applicant's surname for its legal form, a statutory representative and a contact at the
    // seat, an activity, a goal group, a place, one option of each group, an indicator of
    // each kind and a budget.
    void FillWhatTheCheckAsks() const
    {
        dotarix::test::FillWhatTheCheckAsks(Form(), false);
        // A budget that covers the key activity's costs, key by key as a person types.
        SelectPage("tsCOSTS");
        Type(QStringLiteral("tnePC_ITEMS_COUNT_1002"), QStringLiteral("2"));
        Type(QStringLiteral("tnePC_ITEM_COSTS_1002"), QStringLiteral("75000"));
    }
    void Type(const QString& name, const QString& text) const
    {
        // A failing ASSERT returns only from this helper, so the test fails and the caller goes on
        // with its next line.
        auto* edit = Form().Component<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->setFocus();
        // Selecting everything first makes the typed text replace whatever value the edit held.
        edit->selectAll();
        for (const QChar c : text) {
            // Key_unknown with a text lets QLineEdit insert the character itself, so accented
            // letters arrive as typed and the form reacts as it does to real input.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
    }
};

} // namespace

TEST_F(ScheduleFlow, PeriodsPermitsAndKeyActivitiesSurviveSaveReopenAndTheExport)
{
    // Answers the request-name question that aNew asks.
    prompts.AnswerText(QStringLiteral("Harmonogram"));
    window->Action(QStringLiteral("aNew"))->trigger();
    ASSERT_TRUE(window->DocumentShown());

    // What every application needs before its final save.
    SelectPage("PROJECT");
    Form()
        .Component<TNaxEdit>(QStringLiteral("PRJ_PROJECT_NAME"))
        ->setText(QStringLiteral("Vzdělávání v obci"));
    SelectPage("APPLICANT");
    Form().Component<TNaxEdit>(QStringLiteral("APL_SUBJECT_NAME"))->setText(QStringLiteral("Obec Lhota"));
    Form().Component<TNaxEdit>(QStringLiteral("APL_STREET"))->setText(QStringLiteral("Návesní 1"));
    AppendWithNextKey(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS"), 2, 0);
    SetDocumentValue(QStringLiteral("ADDRESS.ID_SUBJECT"), 1);
    SetDocumentValue(QStringLiteral("ADDRESS.TYPE"), QStringLiteral("K"));
    AppendWithNextKey(QStringLiteral("PERSONS"), QStringLiteral("ID_PERSON"), -1, 0);
    SetDocumentValue(QStringLiteral("PERSONS.ID_ADDRESS"), 2);
    SetDocumentValue(QStringLiteral("PERSONS.SURNAME"), QStringLiteral("Nováková"));
    SetDocumentValue(QStringLiteral("PERSONS.MAIN"), QStringLiteral("A"));
    SelectPage("PROJECT");
    // Both ends are set so that the form derives the duration checked next.
    Form().Component<TNax2DateEdit>(QStringLiteral("PRJ_PROJECT_START"))->SetDate(QDate(2007, 1, 1));
    Form().Component<TNax2DateEdit>(QStringLiteral("PRJ_PROJECT_END"))->SetDate(QDate(2008, 6, 30));
    // 17 months and 29 days of June's and January's mean 30.5, shown in whole months.
    EXPECT_EQ(Form().EditValue(QStringLiteral("PRJ_PROJECT_DURATION")), 18);

    SelectPage("HARMONOGRAM");
    // Queued before the click, because the period dialog opens modally and Click does not return
    // until the action presses OK.
    WhenModal([](QWidget* dialog) {
        auto* period = static_cast<THAR_PERIOD*>(dialog);
        period->Component<TNaxEdit>(QStringLiteral("HAR_PERIOD_NAME"))
            ->setText(QStringLiteral("Přípravná etapa"));
        period->Component<TNax2DateEdit>(QStringLiteral("HAR_PERIOD_START"))->SetDate(QDate(2007, 1, 1));
        period->Component<TNax2DateEdit>(QStringLiteral("HAR_PERIOD_END"))->SetDate(QDate(2008, 6, 30));
        period->Component<TNaxNumEdit>(QStringLiteral("HAR_PERIOD_COST"))->SetValue(150000);
        period->bOK->click();
    });
    Click("PERIOD_NEW");
    WhenModal([](QWidget* dialog) {
        auto* permit = static_cast<TNUTNE_POVOLENI*>(dialog);
        permit->Component<TNaxEdit>(QStringLiteral("teNAZEV"))->setText(QStringLiteral("Územní rozhodnutí"));
        permit->bOK->click();
    });
    Click("POVOLENI_NEW");
    // With one period, the sum of all periods' costs is that period's 150000.
    EXPECT_EQ(Form().EditValue(QStringLiteral("tnePeriodCostSUM")), 150000);

    SelectPage("tsKEY_ACTIVITYS");
    WhenModal([](QWidget* dialog) {
        auto* activity = static_cast<TKEY_ACTIVITY*>(dialog);
        activity->Component<TNaxNumEdit>(QStringLiteral("teKEY_ACT_NUM"))->SetValue(1);
        activity->Component<TNaxEdit>(QStringLiteral("teKEY_ACT_NAME"))
            ->setText(QStringLiteral("Vzdělávání"));
        activity->Component<TNaxMemo>(QStringLiteral("tmeKEY_ACT_DESCRIPTION"))
            ->setPlainText(QStringLiteral("Kurzy"));
        activity->Component<TNaxNumEdit>(QStringLiteral("tneKEY_ACT_TOTAL_COSTS"))->SetValue(80000);
        activity->bOK->click();
    });
    Click("bKEY_ACTIVITY_New");
    SelectPage("tsKEY_ACTIVITY_TIMETABLE");
    auto* year1 = Form().Component<TNaxCheckBoxGrid>(QStringLiteral("tcbgKEY_ACTIVITY_TIMETABLE_YEAR1"));
    // One key activity gives one row in the grid.
    ASSERT_EQ(year1->Rows(), 1);
    EXPECT_EQ(year1->ColHead().value(0), QStringLiteral("Klíčová aktivita / 1. rok (2007)"));
    // This single cell is the one the reopened document and the export must show ticked;
    // ToggleCell reports whether the toggle succeeded.
    ASSERT_TRUE(year1->ToggleCell(2, 1));
    FillWhatTheCheckAsks();
    // The save below only proves something if the action is enabled.
    ASSERT_TRUE(window->Action(QStringLiteral("aSave"))->isEnabled());
    window->Action(QStringLiteral("aSave"))->trigger();
    // Kept to read the file header after the export.
    const QString path = window->LifeCycle().CurrentPath();

    // Reopened from the register: the rows are back and so is the ticked month.
    TRequestSelect dialog(window->LifeCycle(), window.get());
    // Opens the saved document the way the register's Edit button does.
    dialog.bEditClick();
    ASSERT_TRUE(window->DocumentShown());
    SelectPage("HARMONOGRAM");
    // Read from the document table, so the check does not depend on the page's controls.
    Dataset& periods = DocumentTable(QStringLiteral("PERIOD"));
    ASSERT_EQ(periods.RecordCount(), 1);
    EXPECT_EQ(
        periods.FieldByName(QStringLiteral("PERIOD_NAME"))->AsString(), QStringLiteral("Přípravná etapa"));
    // The dialog filled only name, dates and cost; the number comes from the program.
    EXPECT_EQ(periods.FieldByName(QStringLiteral("PERIOD_NUMBER"))->AsInteger(), 1);
    EXPECT_EQ(Form().EditValue(QStringLiteral("tnePeriodCostSUM")), 150000);
    EXPECT_TRUE(Form().Component<QWidget>(QStringLiteral("PERIOD_EDIT"))->isEnabled());
    SelectPage("tsKEY_ACTIVITY_TIMETABLE");
    year1 = Form().Component<TNaxCheckBoxGrid>(QStringLiteral("tcbgKEY_ACTIVITY_TIMETABLE_YEAR1"));
    ASSERT_EQ(year1->Rows(), 1);
    EXPECT_EQ(year1->CellState(2, 1), NaxCheck::cbChecked);
    // The neighbouring column stays unticked, so the reopened grid does not simply show the whole
    // row ticked.
    EXPECT_EQ(year1->CellState(3, 1), NaxCheck::cbUnchecked);

    // The final save exports them.
    QTemporaryDir target;
    prompts.Clear();
    // Two answers are queued: the target folder, then OK on the message that follows; zero pending
    // answers afterwards shows both questions were asked.
    prompts.AnswerText(target.path()).AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aExportTB"))->trigger();
    EXPECT_EQ(prompts.PendingAnswers(), 0);
    // The export is what leaves the saved file finally saved.
    ASSERT_EQ(DocumentFile::ReadHeader(path).State, DocumentState::FinallySaved);
    const QStringList exported = QDir(target.path()).entryList({ QStringLiteral("*.XML") }, QDir::Files);
    ASSERT_EQ(exported.size(), 1);
    TEncryptDocumentDotarixSorel cipher;
    // Decryption uses the key that the document header names.
    const ExchangeKey key = ExchangeKeyForHeader(window->LifeCycle().Header().KeyName);
    cipher.AddKey(key.Name, key.Passphrase);
    const auto records
        = ExportRecords(cipher.DecryptEnvelope(FileBytes(target.path() + u'/' + exported.front())));
    ASSERT_EQ(records.value(QStringLiteral("PERIOD")).size(), 1);
    EXPECT_EQ(records.value(QStringLiteral("PERIOD")).front().value(QStringLiteral("PERIOD_NAME")),
        QStringLiteral("Přípravná etapa"));
    ASSERT_EQ(records.value(QStringLiteral("POVOLENI")).size(), 1);
    EXPECT_EQ(records.value(QStringLiteral("POVOLENI")).front().value(QStringLiteral("NAZEV")),
        QStringLiteral("Územní rozhodnutí"));
    ASSERT_EQ(records.value(QStringLiteral("KEY_ACTIVITY")).size(), 1);
    EXPECT_EQ(records.value(QStringLiteral("KEY_ACTIVITY")).front().value(QStringLiteral("NAME")),
        QStringLiteral("Vzdělávání"));
    const auto timetable = records.value(QStringLiteral("KEY_ACTIVITY_TIMETABLE"));
    // The export writes five timetable rows here, and the one ticked cell shows as the single row
    // with A in column II.
    ASSERT_EQ(timetable.size(), 5);
    int ticked = 0;
    for (const auto& row : timetable)
        ticked += row.value(QStringLiteral("II")) == QLatin1String("A") ? 1 : 0;
    EXPECT_EQ(ticked, 1);
}
