// The budget from the bundled installation to the export: typed into the real form of a new
// request, saved, reopened, finally saved and exported.

#include "ApplicationFill.h"
#include "MainWindowFixture.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "app/MainWindow.h"
#include "app/RequestSelect.h"
#include "content/MainForm.h"
#include "content/ProjectCosts.h"
#include "controls/ControlSettings.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxContracts.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

using namespace dotarix;
using namespace dotarix::test;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows of one table of a decrypted export, each as its elements by name.
QList<QMap<QString, QString>> ExportRows(const QString& xml, const QString& wanted)
{
    // A decrypted export nests root, table group, record and field elements, so depth 3 is a
    // record named after its table and depth 4 one of its fields; every table is walked, but only
    // rows of the wanted one are kept.
    QList<QMap<QString, QString>> rows;
    QXmlStreamReader reader(xml);
    int depth = 0;
    QString table;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            // Each record of the wanted table opens an empty row that the following depth-4 fields
            // fill; records of other tables open nothing.
            if (depth == 3) {
                table = reader.name().toString();
                if (table == wanted)
                    rows.append(QMap<QString, QString>());
            } else if (depth == 4) {
                // The text is read before the table check so that the reader moves past every
                // field's end tag, whichever table it belongs to.
                const QString text = reader.readElementText();
                if (table == wanted)
                    rows.last().insert(reader.name().toString(), text);
                // readElementText consumes the end tag, so the loop never sees it; without this
                // decrement depth would drift and later records would be missed.
                --depth;
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return rows;
}

// Exported amounts may carry grouping spaces, no-break ones included, and a decimal comma: "3
// 600,00" becomes "3600.00" and then 3600.
double Number(QString text)
{
    return text.remove(QChar(0x00A0)).remove(u' ').replace(u',', u'.').toDouble();
}

// One indicator of each kind (outputs, results, impacts) among those the chosen measure
// offers.
void AddIndicatorOfEachKind()
{
    Dataset* indicators = AppState::Instance().StaticDataList().Find(QStringLiteral("UKAZATEL"));
    ASSERT_NE(indicators, nullptr);
    QSet<int> kinds;
    // An inactive list yields no rows at all, and the expectation at the end then fails.
    for (indicators->First(); indicators->Active() && !indicators->Eof(); indicators->Next()) {
        const int kind = indicators->FieldByName(QStringLiteral("ID_TYP_UKAZATELE"))->Value().toInt();
        // Only the first indicator of each kind is entered, whatever the kind's number, unlike
        // FillIndicators, which keeps kinds 1 to 3.
        if (kinds.contains(kind))
            continue;
        kinds.insert(kind);
        // A new INDICATOR_VALUE row, which the next calls fill with the indicator and a planned
        // value of 20.
        AppendWithNextKey(QStringLiteral("INDICATOR_VALUE"), QStringLiteral("ID_INDICATOR_VALUE"), -1, 0);
        SetDocumentValue(QStringLiteral("INDICATOR_VALUE.ID_INDICATOR"),
            indicators->FieldByName(QStringLiteral("ID_UKAZATEL"))->Value());
        SetDocumentValue(QStringLiteral("INDICATOR_VALUE.PLANNED_VALUE"), 20);
        SetDocumentValue(QStringLiteral("INDICATOR_VALUE.TEMP_VALIDITY"), true);
    }
    // An expectation, not an assertion: the flow goes on, and a missing kind also shows up later
    // as a final save that did not happen.
    EXPECT_TRUE(kinds.contains(1) && kinds.contains(2) && kinds.contains(3));
}

class BudgetFlow : public MainWindowFixture {
protected:
    // The form docked in the fixture's window, or null if another kind of form is docked.
    TMainForm* Form() const { return qobject_cast<TMainForm*>(window->DockedForm()); }
    void SelectPage(const char* name) const
    {
        Form()->PageControl()->setCurrentWidget(Form()->Component<QWidget>(QLatin1String(name)));
    }
    // Key by key, as a person types.
    void Type(const QString& name, const QString& text) const
    {
        auto* edit = Form()->Component<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        // Focus and a selection first, so the first key replaces whatever the edit shows.
        edit->setFocus();
        edit->selectAll();
        for (const QChar c : text) {
            // Key_unknown with the character as text makes the edit insert that character, so its
            // own input handling runs once per key.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
    }
    void Click(const QString& name) const
    {
        auto* widget = Form()->Component<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        // Only the press is sent, at local point (2, 2), so the widget must act on the press
        // alone.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
    }
    void Pick(const char* name, int key) const
    {
        auto* lookup = Form()->Component<TNaxDBLookupComboBox>(QLatin1String(name));
        ASSERT_NE(lookup, nullptr) << name;
        Dataset* list = lookup->ListSource()->DataSet();
        // The list's row holding the wanted value in its key field is looked for, comparing as
        // integers; setting the index alone does not emit activated, so it is emitted by hand, as
        // a click would.
        const int column = list->FieldByName(lookup->KeyField())->Index();
        for (int row = 0; row < list->RecordCount(); ++row) {
            if (list->RecordValue(row, column).toInt() == key) {
                lookup->setCurrentIndex(row);
                emit lookup->activated(row);
                return;
            }
        }
        // Reached only when no row of the list carries the key.
        FAIL() << name << " does not offer " << key;
    }
    double Cost(qint64 key, const char* field) const
    {
        return DocumentTable(QStringLiteral("PROJECT_COSTS"))
            .Lookup(QStringLiteral("ID_PROJECT_COSTS"), key, QLatin1String(field))
            .toDouble();
    }
};

TEST_F(BudgetFlow, TypedBudgetSurvivesSaveReopenAndExport)
{
    // The answer to the name prompt that the new request asks for.
    prompts.AnswerText(QStringLiteral("Rozpočet školení"));
    window->Action(QStringLiteral("aNew"))->trigger();
    ASSERT_TRUE(window->DocumentShown());
    SelectPage("PROJECT");
    Type(QStringLiteral("PRJ_PROJECT_NAME"), QStringLiteral("Školení lektorů"));
    SelectPage("tsCOSTS");
    // Two items at 1500 give 3000 on item 1002, and the same 3000 is expected on 1001 and on 1037,
    // which sum over it.
    Type(QStringLiteral("tnePC_ITEMS_COUNT_1002"), QStringLiteral("2"));
    Type(QStringLiteral("tnePC_ITEM_COSTS_1002"), QStringLiteral("1500"));
    EXPECT_EQ(Cost(1002, "TOTAL_COSTS"), 3000);
    EXPECT_EQ(Cost(1001, "TOTAL_COSTS"), 3000);
    EXPECT_EQ(Cost(1037, "TOTAL_COSTS"), 3000);

    // A new item under "Cestovné", through the item dialog.
    Click(QStringLiteral("L_1005"));
    // The dialog is answered once its modal loop shows it; never found, the test fails
    // instead of waiting for ever.
    auto answered = std::make_shared<bool>(false);
    // Set once click() returns, so that no retry is queued after the dialog's loop has ended.
    auto done = std::make_shared<bool>(false);
    // The attempt holds only a weak pointer to itself, which avoids a reference cycle; each queued
    // retry holds a strong one, so the function lives while retries are pending. 500 tries at 20
    // ms give up after about ten seconds.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [answered, done, weak = std::weak_ptr(attempt)](int tries) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<TProjectCosts*>(top); dialog && dialog->isVisible()) {
                dialog->Component<QLineEdit>(QStringLiteral("teName"))->setText(QStringLiteral("Konference"));
                dialog->Component<QLineEdit>(QStringLiteral("teUnit"))->setText(QStringLiteral("osoba"));
                dialog->bOK->click();
                *answered = true;
                return;
            }
        }
        if (tries > 0 && !*done) {
            if (auto self = weak.lock())
                QTimer::singleShot(20, [self, tries] { (*self)(tries - 1); });
        }
    };
    // The zero timer fires inside the modal loop that the click below opens, because click()
    // returns only after the dialog closes.
    QTimer::singleShot(0, [attempt] { (*attempt)(500); });
    Form()->Component<QPushButton>(QStringLiteral("bPCaddRecord"))->click();
    *done = true;
    EXPECT_TRUE(*answered);
    // The new item under 1005 gets key 100001; 3 times 200 gives 600.
    ASSERT_NE(Form()->FindComponent(QStringLiteral("P_100001")), nullptr);
    Type(QStringLiteral("tnePC_ITEMS_COUNT_100001"), QStringLiteral("3"));
    Type(QStringLiteral("tnePC_ITEM_COSTS_100001"), QStringLiteral("200"));
    EXPECT_EQ(Cost(1005, "TOTAL_COSTS"), 600);

    window->Action(QStringLiteral("aSave"))->trigger();
    const QString path = window->LifeCycle().CurrentPath();
    ASSERT_TRUE(QFileInfo::exists(path));

    // Reopened, the page shows what was typed.
    TRequestSelect select(window->LifeCycle(), window.get());
    select.bEditClick();
    ASSERT_TRUE(window->DocumentShown());
    SelectPage("tsCOSTS");
    EXPECT_EQ(Form()->EditValue(QStringLiteral("tnePC_TOTAL_COSTS_1001")), 3000);
    EXPECT_EQ(Form()->EditValue(QStringLiteral("tnePC_ITEM_COSTS_100001")), 200);
    // 3600 is 3000 under 1001 plus the 600 of the new item.
    EXPECT_EQ(Form()->EditValue(QStringLiteral("tneTOTAL_COSTS")), 3600);
    auto* label = Form()->Component<QLabel>(QStringLiteral("L_100001"));
    ASSERT_NE(label, nullptr);
    // The label numbers the new item under its parent item.
    EXPECT_EQ(label->text(), QStringLiteral("2.3. Konference"));

    // Final save with the export.
    SelectPage("APPLICANT");
    Type(QStringLiteral("APL_SUBJECT_NAME"), QStringLiteral("Obec Lhota"));
    Type(QStringLiteral("APL_STREET"), QStringLiteral("Návesní 1"));
    // The contact address gets key 2 explicitly, because the main contact person below points to
    // it.
    AppendWithNextKey(QStringLiteral("ADDRESS"), QStringLiteral("ID_ADDRESS"), 2, 0);
    SetDocumentValue(QStringLiteral("ADDRESS.ID_SUBJECT"), 1);
    SetDocumentValue(QStringLiteral("ADDRESS.TYPE"), QStringLiteral("K"));
    SetDocumentValue(QStringLiteral("ADDRESS.STREET"), QStringLiteral("Kontaktní 5"));
    AppendWithNextKey(QStringLiteral("PERSONS"), QStringLiteral("ID_PERSON"), -1, 0);
    SetDocumentValue(QStringLiteral("PERSONS.ID_ADDRESS"), 2);
    SetDocumentValue(QStringLiteral("PERSONS.SURNAME"), QStringLiteral("Nováková"));
    SetDocumentValue(QStringLiteral("PERSONS.MAIN"), QStringLiteral("A"));
    // What the data check of the final save asks beyond that, but the programme page.
    FillWhatTheCheckAsksBesideTheProgramme(*Form());
    SelectPage("PROGRAM_");
    // Priority, then measure, then sub-measure, each chosen through its lookup.
    Pick("PRG_PRIORITY_NUMBER", 111);
    Pick("PRG_MEASURE_NAME", 1111);
    Pick("PRG_SUB_MEASURE_NUMBER", 11111);
    AddIndicatorOfEachKind();
    EnterActivityAndGoalGroup(*Form());
    window->Action(QStringLiteral("aSave"))->trigger();
    QTemporaryDir target;
    // The earlier answers are dropped; the export asks for a target folder and then for a
    // confirmation.
    prompts.Clear();
    prompts.AnswerText(target.path()).AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aExportTB"))->trigger();
    // On failure the text of the last prompt is printed, which is where a refused save would show
    // its reason.
    EXPECT_EQ(DocumentFile::ReadHeader(path).State, DocumentState::FinallySaved)
        << prompts.LastCall().text.toStdString();
    const QStringList exported = QDir(target.path()).entryList({ QStringLiteral("*.XML") }, QDir::Files);
    ASSERT_EQ(exported.size(), 1);
    TEncryptDocumentDotarixSorel cipher;
    // The key that decrypts the export is chosen by the key name in the request's header.
    const ExchangeKey key = ExchangeKeyForHeader(window->LifeCycle().Header().KeyName);
    cipher.AddKey(key.Name, key.Passphrase);
    const QList<QMap<QString, QString>> rows
        = ExportRows(cipher.DecryptEnvelope(Bytes(target.path() + u'/' + exported.front())),
            QStringLiteral("PROJECT_COSTS"));
    QMap<QString, QMap<QString, QString>> byKey;
    // Rows are keyed by ID_PROJECT_COSTS; a repeated key would keep only its last row.
    for (const auto& row : rows)
        byKey.insert(row.value(QStringLiteral("ID_PROJECT_COSTS")), row);
    ASSERT_TRUE(byKey.contains(QStringLiteral("100001")));
    EXPECT_EQ(byKey[QStringLiteral("100001")].value(QStringLiteral("NAME")), QStringLiteral("Konference"));
    EXPECT_EQ(byKey[QStringLiteral("100001")].value(QStringLiteral("PARENT_ITEM")), QStringLiteral("1005"));
    EXPECT_EQ(Number(byKey[QStringLiteral("100001")].value(QStringLiteral("TOTAL_COSTS"))), 600);
    EXPECT_EQ(Number(byKey[QStringLiteral("1002")].value(QStringLiteral("TOTAL_COSTS"))), 3000);
    // The sum over the whole budget, 3000 plus 600, is expected to reach the export too.
    EXPECT_EQ(Number(byKey[QStringLiteral("1037")].value(QStringLiteral("TOTAL_COSTS"))), 3600);

    // The finally saved request shows its budget without a way to change it.
    SelectPage("tsCOSTS");
    auto* price = Form()->Component<TNaxNumEdit>(QStringLiteral("tnePC_ITEM_COSTS_100001"));
    ASSERT_NE(price, nullptr);
    // After the final save the cost edits are read-only.
    EXPECT_TRUE(price->ReadOnly());
}

} // namespace
