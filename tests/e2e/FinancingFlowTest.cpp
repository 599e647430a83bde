/*
 * Drives the main window the way a user would: it types with key events, picks lookup entries, and
 * reads computed amounts from number edits. It saves, reopens through the request selection
 * dialog, completes the rest of the application, and exports. FirstExportRecord reads the
 * decrypted export to confirm that the financing amounts, measure and sub-measure reached the XML.
 * Controls are found by object name in the docked form. Control returns nullptr when there is no
 * form or no such name, and the helpers assert on that.
 */
#include "ApplicationFill.h"
#include "MainWindowFixture.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "app/MainWindow.h"
#include "app/RequestSelect.h"
#include "content/MainForm.h"
#include "controls/ControlSettings.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxContracts.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/DataSource.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// The values of the first record of a table in a decrypted export, by element name.
QMap<QString, QString> FirstExportRecord(const QString& xml, const QString& table)
{
    // Elements at depth 3 are compared with the table name, and their children at depth 4 become
    // fields. inside is set only while record is still empty, so only the first matching record is
    // kept. readElementText consumes the end tag, so depth is decremented right there.
    QXmlStreamReader reader(xml);
    int depth = 0;
    bool inside = false;
    QMap<QString, QString> record;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 3)
                inside = record.isEmpty() && reader.name() == table;
            else if (depth == 4) {
                const QString name = reader.name().toString();
                const QString text = reader.readElementText();
                if (inside)
                    record.insert(name, text);
                --depth;
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return record;
}

class FinancingFlow : public MainWindowFixture {
protected:
    template <typename T> T* Control(const char* name) const
    {
        return window->DockedForm() ? window->DockedForm()->findChild<T*>(QLatin1String(name)) : nullptr;
    }
    // Pages are switched on the tab widget pcGroups by the object name of the page widget.
    void SelectPage(const char* name) const
    {
        auto* pages = Control<QTabWidget>("pcGroups");
        pages->setCurrentWidget(Control<QWidget>(name));
    }
    // Selecting everything first makes the typed text replace the old value. Each character then
    // goes in as a press and a release, so it passes through the edit's key handling as a user's
    // typing would.
    void Type(const char* name, const QString& text) const
    {
        auto* edit = Control<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name;
        edit->setFocus();
        edit->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
    }
    // Finds the list row whose key field equals key, sets that row, and emits activated the way a
    // user's choice does. The test fails if no row has that key.
    void Pick(const char* name, int key) const
    {
        auto* lookup = Control<TNaxDBLookupComboBox>(name);
        ASSERT_NE(lookup, nullptr) << name;
        Dataset* list = lookup->ListSource()->DataSet();
        const int column = list->FieldByName(lookup->KeyField())->Index();
        for (int row = 0; row < list->RecordCount(); ++row) {
            if (list->RecordValue(row, column).toInt() == key) {
                lookup->setCurrentIndex(row);
                emit lookup->activated(row);
                return;
            }
        }
        FAIL() << name << " does not offer " << key;
    }
    // A missing control gives -1, which makes any expected amount fail.
    double Amount(const char* name) const
    {
        auto* edit = Control<TNaxNumEdit>(name);
        return edit ? edit->Value() : -1;
    }
    // What the data check of the final save asks of a complete application of this programme
    // beyond the financing: the whole seat address, the applicant's surname for its legal
    // form, a statutory representative and a contact person, an activity, a goal group, one
    // option of each group, a key activity with a ticked month, a place and an indicator of
    // each kind.
    void CompleteTheApplication() const
    {
        auto* form = qobject_cast<TMainForm*>(window->DockedForm());
        ASSERT_NE(form, nullptr);
        ASSERT_NE(Control<QLineEdit>("eADDRESS_APL"), nullptr);
        FillWhatTheCheckAsksBesideTheProgramme(*form);
        // The contact person at a contact address.
        const double contact
            = AppendWithNextKey(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS"), -1, 10);
        SetDocumentValue(QStringLiteral("ADDRESS.ID_SUBJECT"), 1);
        SetDocumentValue(QStringLiteral("ADDRESS.TYPE"), QStringLiteral("K"));
        SetDocumentValue(QStringLiteral("ADDRESS.STREET"), QStringLiteral("Kontaktní 5"));
        AppendWithNextKey(QStringLiteral("PERSONS"), QStringLiteral("ID_PERSON"), -1, 0);
        SetDocumentValue(QStringLiteral("PERSONS.ID_ADDRESS"), contact);
        SetDocumentValue(QStringLiteral("PERSONS.SURNAME"), QStringLiteral("Nováková"));
        SetDocumentValue(QStringLiteral("PERSONS.MAIN"), QStringLiteral("A"));
        // The five neutral-impact boxes are ticked through the controls.
        for (const char* box : { "EQG_NEUTRAL_IMPACT", "EQL_NEUTRAL_IMPACT", "INS_NEUTRAL_IMPACT",
                 "LOI_NEUTRAL_IMPACT", "DEFENSIBLE_PROGRESS_NEUTRAL" }) {
            auto* check = Control<TNaxCheckBox>(box);
            ASSERT_NE(check, nullptr) << box;
            check->SetChecked(true);
        }
        Dataset* indicators = AppState::Instance().StaticDataList().Find(QStringLiteral("UKAZATEL"));
        ASSERT_NE(indicators, nullptr);
        QSet<int> kinds;
        // One indicator value, planned 20, is added for the first UKAZATEL entry of each
        // ID_TYP_UKAZATELE. The loop stops early if the list is inactive.
        for (indicators->First(); indicators->Active() && !indicators->Eof(); indicators->Next()) {
            const int kind = indicators->FieldByName(QStringLiteral("ID_TYP_UKAZATELE"))->Value().toInt();
            if (kinds.contains(kind))
                continue;
            kinds.insert(kind);
            AppendWithNextKey(QStringLiteral("INDICATOR_VALUE"), QStringLiteral("ID_INDICATOR_VALUE"), -1, 0);
            SetDocumentValue(QStringLiteral("INDICATOR_VALUE.ID_INDICATOR"),
                indicators->FieldByName(QStringLiteral("ID_UKAZATEL"))->Value());
            SetDocumentValue(QStringLiteral("INDICATOR_VALUE.PLANNED_VALUE"), 20);
            SetDocumentValue(QStringLiteral("INDICATOR_VALUE.TEMP_VALIDITY"), true);
        }
        // The code list must supply at least kinds 1, 2 and 3.
        EXPECT_TRUE(kinds.contains(1) && kinds.contains(2) && kinds.contains(3));
        EnterActivityAndGoalGroup(*form);
    }
};

TEST_F(FinancingFlow, ProgrammeStructureAndFinancingSurviveSaveReopenAndFinalSave)
{
    prompts.AnswerText(QStringLiteral("Financování"));
    window->Action(QStringLiteral("aNew"))->trigger();
    ASSERT_TRUE(window->DocumentShown());
    SelectPage("PROJECT");
    Type("PRJ_PROJECT_NAME", QStringLiteral("Rekvalifikace v regionu"));
    SelectPage("APPLICANT");
    Type("APL_SUBJECT_NAME", QStringLiteral("Obec Lhota"));
    Type("APL_STREET", QStringLiteral("Návesní 1"));

    SelectPage("PROGRAM_");
    // Priority, measure and sub-measure are picked in order, each by its key.
    Pick("PRG_PRIORITY_NUMBER", 111);
    Pick("PRG_MEASURE_NAME", 1111);
    Pick("PRG_SUB_MEASURE_NUMBER", 11111);
    Control<QWidget>("PROGRAM_")->grab().save(QStringLiteral("/tmp/dotarix-program.png"));
    SelectPage("FINANCIAL_FUNDS");
    // 750 EU plus 250 state budget gives 1000 in cofinancial costs. Adding 250 private gives 1250
    // in total, and 750/1250 is 0.6.
    Type("FIF_EU_CONTRIBUTION", QStringLiteral("750"));
    Type("FIF_SB_PUBLIC", QStringLiteral("250"));
    Type("FIF_PRIVATE_APPLICANT", QStringLiteral("250"));
    EXPECT_EQ(Amount("FIF_COFINANCIAL_COSTS"), 1000);
    EXPECT_EQ(Amount("FIF_TOTAL_COSTS"), 1250);
    EXPECT_EQ(Amount("FIF_EU_CONTRIBUTION_PERC"), 0.6);
    Control<QWidget>("FINANCIAL_FUNDS")->grab().save(QStringLiteral("/tmp/dotarix-financing.png"));

    // The budget's eligible and ineligible costs, typed on the budget page, are the bases of
    // the second page.
    SelectPage("tsCOSTS");
    // Item 1002 is 1 × 1500 and item 1038 is 1 × 100. The second page then shows 1500 eligible and
    // 1600 in total, so 100 is ineligible.
    Type("tnePC_ITEMS_COUNT_1002", QStringLiteral("1"));
    Type("tnePC_ITEM_COSTS_1002", QStringLiteral("1500"));
    Type("tnePC_ITEMS_COUNT_1038", QStringLiteral("1"));
    Type("tnePC_ITEM_COSTS_1038", QStringLiteral("100"));
    SelectPage("tsZdrojeFinancovani2");
    EXPECT_EQ(Amount("FIF2_ELIGIBLE_COSTS"), 1500);
    EXPECT_EQ(Amount("FIF2_TOTAL_COSTS"), 1600);
    // 300 private leaves 1500 − 300 = 1200 in cofinancial costs. EU is 900, which is 0.75 × 1200,
    // and the state budget takes the remaining 300.
    Type("FIF2_PRIVATE_APPLICANT", QStringLiteral("300"));
    EXPECT_EQ(Amount("FIF2_COFINANCIAL_COSTS"), 1200);
    EXPECT_EQ(Amount("FIF2_EU_CONTRIBUTION"), 900);
    EXPECT_EQ(Amount("FIF2_SB_PUBLIC"), 300);
    Control<QWidget>("tsZdrojeFinancovani2")->grab().save(QStringLiteral("/tmp/dotarix-financing2.png"));
    // The save must produce a file at the life cycle's current path before the document is
    // reopened.
    window->Action(QStringLiteral("aSave"))->trigger();
    const QString path = window->LifeCycle().CurrentPath();
    ASSERT_TRUE(QFileInfo::exists(path));

    TRequestSelect dialog(window->LifeCycle(), window.get());
    // Reopens the saved file through the selection dialog, then checks that the lookups and
    // amounts came back. PERC_EU is stored as 75, matching 750 of the 1000 cofinancial costs.
    dialog.bEditClick();
    ASSERT_TRUE(window->DocumentShown());
    EXPECT_EQ(Control<TNaxDBLookupComboBox>("PRG_MEASURE_NAME")->KeyValue().toInt(), 1111);
    EXPECT_EQ(Control<TNaxDBLookupComboBox>("PRG_SUB_MEASURE_NAME")->KeyValue().toInt(), 11111);
    EXPECT_EQ(Amount("FIF_PRIVATE_FUNDS"), 250);
    EXPECT_EQ(Amount("FIF_TOTAL_COSTS"), 1250);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("FUNDING_SUMMARY.PERC_EU")).toDouble(), 75);
    SelectPage("tsZdrojeFinancovani2");
    EXPECT_EQ(Amount("FIF2_PRIVATE_FUNDS"), 300);
    EXPECT_EQ(Amount("FIF2_EU_CONTRIBUTION"), 900);
    CompleteTheApplication();

    QTemporaryDir target;
    prompts.Clear();
    // The export asks for a target folder and then shows a box, which OK closes. Exactly one .XML
    // file must appear.
    prompts.AnswerText(target.path()).AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aExportTB"))->trigger();
    const QStringList exported = QDir(target.path()).entryList({ QStringLiteral("*.XML") }, QDir::Files);
    ASSERT_EQ(exported.size(), 1) << prompts.LastCall().text.toStdString();
    TEncryptDocumentDotarixSorel cipher;
    // The key is chosen by the key name in the header, and the export is decrypted with it.
    const ExchangeKey key = ExchangeKeyForHeader(window->LifeCycle().Header().KeyName);
    cipher.AddKey(key.Name, key.Passphrase);
    QFile file(target.path() + u'/' + exported.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = cipher.DecryptEnvelope(file.readAll());
    // The first FUNDING_SUMMARY record must carry the amounts typed and computed above. The first
    // measure and sub-measure records must carry the picked keys.
    const QMap<QString, QString> funding = FirstExportRecord(xml, QStringLiteral("FUNDING_SUMMARY"));
    EXPECT_EQ(funding.value(QStringLiteral("EU_CONTRIBUTION")).toDouble(), 750);
    EXPECT_EQ(funding.value(QStringLiteral("PRIVATE_FUNDS")).toDouble(), 250);
    EXPECT_EQ(funding.value(QStringLiteral("TOTAL_COSTS")).toDouble(), 1250);
    EXPECT_EQ(funding.value(QStringLiteral("PERC_EU")).toDouble(), 75);
    EXPECT_EQ(funding.value(QStringLiteral("F2_ELIGIBLE_COSTS")).toDouble(), 1500);
    EXPECT_EQ(funding.value(QStringLiteral("F2_EU_CONTRIBUTION")).toDouble(), 900);
    EXPECT_EQ(FirstExportRecord(xml, QStringLiteral("PROJECT_MEASURE")).value(QStringLiteral("ID_MEASURE")),
        QStringLiteral("1111"));
    EXPECT_EQ(
        FirstExportRecord(xml, QStringLiteral("PROJECT_SUBMEASURE")).value(QStringLiteral("ID_SUBMEASURE")),
        QStringLiteral("11111"));
}

} // namespace
