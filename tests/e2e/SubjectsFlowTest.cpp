/*
 * Drives the main window end to end as a user would: it creates a document, fills in the
 * applicant, contact people, the tax administrator, a partner with a cost share, a bank account
 * and the other data the final save checks, then saves, reopens and exports it. Dialogs are
 * handled by arming OnNextModal before the click that opens them. TypeInto puts text in through
 * key events, and RowValue reads stored values straight from the document tables. After reopening,
 * both the tables and the form are checked, and the exported XML is decrypted with the document's
 * exchange key and searched for the entered texts.
 */
#include "ApplicationFill.h"
#include "MainWindowFixture.h"
#include "support/FakeDocumentView.h"
#include "support/ScriptedPrompts.h"
#include "support/TemporaryHome.h"

#include "app/MainWindow.h"
#include "content/MainForm.h"
#include "content/PartnerDialog.h"
#include "content/SubjectDialogs.h"
#include "controls/ControlSettings.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxNumEdit.h"
#include "document/DocumentAccess.h"
#include "document/DocumentLifeCycle.h"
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
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Runs `step` on the next modal dialog as soon as it is shown; `seen` tells it ran.
void OnNextModal(bool& seen, std::function<void(QWidget*)> step)
{
    // The flag is reset first, so a true value after the click can only come from this arming and
    // not from an earlier dialog.
    seen = false;
    // The timer is parented to the application so it outlives this call. It keeps firing inside
    // the modal dialog's own event loop, which is why the caller arms it before the click that
    // opens the dialog and can test `seen` as soon as the click returns.
    auto* timer = new QTimer(qApp);
    // `seen` is captured by reference, so the caller's flag must live until the dialog appears.
    QObject::connect(timer, &QTimer::timeout, [timer, step, &seen] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer is stopped and scheduled for deletion before `step` runs, so a dialog
            // opened from within `step` is not handled again by this timer.
            timer->stop();
            timer->deleteLater();
            seen = true;
            step(modal);
        }
    });
    // Polls every 5 ms for an active modal widget.
    timer->start(5);
}

void TypeInto(QWidget* form, const char* name, const QString& text)
{
    // A missing field fails the test with its name; the ASSERT only returns from this helper, so
    // the caller goes on.
    auto* edit = form->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setFocus();
    // Selecting everything first makes the typed text replace whatever the field already held.
    edit->selectAll();
    // Each character is sent as a key press that carries only its text, with Key_unknown, so the
    // edit inserts it through its normal key handling, including its validator and textEdited, as
    // a real keystroke would.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

QVariant RowValue(const char* table, const char* keyField, double key, const char* field)
{
    Dataset& t = DocumentTable(QLatin1String(table));
    // The filter is switched off so the lookup sees every row, not only the ones the form shows;
    // it stays off afterwards.
    t.SetFiltered(false);
    // Keys arrive as double because callers such as the shareKey check hold them that way; they
    // are cast to qint64 for the lookup, which returns `field` of the row whose `keyField`
    // matches.
    return t.Lookup(QLatin1String(keyField), qint64(key), QLatin1String(field));
}

// Fixture over the main window with the document form docked in it; activateWindow is set in the
// constructor, so it is already in place when gtest runs the fixture's SetUp.
class SubjectsFlow : public MainWindowFixture {
protected:
    SubjectsFlow() { activateWindow = true; }
    QWidget* Form() const { return window->DockedForm(); }
    void SelectPage(const char* name) const
    {
        // Pages are children of the tab widget pcGroups and are found by object name.
        auto* pages = Form()->findChild<QTabWidget*>(QStringLiteral("pcGroups"));
        pages->setCurrentWidget(Form()->findChild<QWidget*>(QLatin1String(name)));
    }
    QPushButton* Button(const char* name) const
    {
        return Form()->findChild<QPushButton*>(QLatin1String(name));
    }
};

} // namespace

TEST_F(SubjectsFlow, PeoplePartnerAndAccountThroughTheFormSaveReopenAndExport)
{
    // The new-document action asks for a text, so the scripted answer is queued before the action
    // is triggered.
    prompts.AnswerText(QStringLiteral("Partneři"));
    window->Action(QStringLiteral("aNew"))->trigger();
    ASSERT_TRUE(window->DocumentShown());
    SelectPage("PROJECT");
    TypeInto(Form(), "PRJ_PROJECT_NAME", QStringLiteral("Společně v regionu"));
    SelectPage("APPLICANT");
    TypeInto(Form(), "APL_SUBJECT_NAME", QStringLiteral("Obec Lhota"));

    // A contact person and the main contact.
    SelectPage("APPLICANT_PERSONS");
    // The dialog opened by bContactPersonNew is filled and confirmed from inside its own event
    // loop; ASSERT_TRUE(seen) afterwards proves that it appeared.
    bool seen = false;
    OnNextModal(seen, [](QWidget* modal) {
        TypeInto(modal, "teNAME", QStringLiteral("Jana"));
        TypeInto(modal, "teSURNAME", QStringLiteral("Dvořáková"));
        TypeInto(modal, "teEMAIL", QStringLiteral("jana@lhota.cz"));
        qobject_cast<TDotarixDetail*>(modal)->bOK->click();
    });
    Button("bContactPersonNew")->click();
    ASSERT_TRUE(seen);
    auto* contacts = Form()->findChild<TNaxCustomDBGrid*>(QStringLiteral("tdbgContactPerson"));
    ASSERT_NE(contacts, nullptr);
    // One entered person gives one grid row, and once a row exists the edit button is enabled.
    EXPECT_EQ(contacts->model()->rowCount(), 1);
    EXPECT_TRUE(Button("bContactPersonEdit")->isEnabled());
    auto* main = Form()->findChild<TNaxDBLookupComboBox*>(QStringLiteral("tdblMainContactPerson"));
    ASSERT_NE(main, nullptr);
    // Setting key 1 and emitting ClosedUp stands in for the user picking that person from the
    // drop-down; the check below shows the person's PERSONS row then carries MAIN = "A".
    main->SetKeyValue(1);
    emit main->ClosedUp();
    EXPECT_EQ(RowValue("PERSONS", "ID_PERSON", 1, "MAIN").toString(), QStringLiteral("A"));

    // A statutory representative and the tax administrator.
    OnNextModal(seen, [](QWidget* modal) {
        TypeInto(modal, "teNAME", QStringLiteral("Petr"));
        TypeInto(modal, "teSURNAME", QStringLiteral("Novák"));
        TypeInto(modal, "teFUNCTION", QStringLiteral("starosta"));
        qobject_cast<TDotarixDetail*>(modal)->bOK->click();
    });
    Button("APL_STATUTORY_NEW")->click();
    ASSERT_TRUE(seen);
    // The name confirmed in this dialog is expected to reappear in teTAX_ADMINISTRATOR on the
    // form.
    OnNextModal(seen, [](QWidget* modal) {
        TypeInto(modal, "teNAME", QStringLiteral("Finanční úřad v Lhotě"));
        qobject_cast<TDotarixDetail*>(modal)->bOK->click();
    });
    Button("bAdministrator")->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(Form()->findChild<QLineEdit*>(QStringLiteral("teTAX_ADMINISTRATOR"))->text(),
        QStringLiteral("Finanční úřad v Lhotě"));
    // A screenshot for looking at by hand; nothing checks it.
    Form()->grab().save(QStringLiteral("/tmp/dotarix-applicant-persons.png"));

    // A partner with its share of the costs.
    SelectPage("PARTNERS");
    // Set inside the dialog step to the first cost-share key, and used after reopening to find the
    // PARTNER_COSTS row.
    double shareKey = -1;
    OnNextModal(seen, [&shareKey](QWidget* modal) {
        auto* partner = qobject_cast<TPARTNER*>(modal);
        ASSERT_NE(partner, nullptr);
        TypeInto(modal, "PAR_SUBJECT_NAME", QStringLiteral("Spolek Lhoťan"));
        TypeInto(modal, "PAR_CONTACT_NAME", QStringLiteral("Karel"));
        TypeInto(modal, "PAR_CONTACT_SURNAME", QStringLiteral("Veselý"));
        TypeInto(modal, "PAR_ICO", QStringLiteral("00064581"));
        // The first row of the static HOSP_PRAV_FORMY list, read with its filter off, supplies the
        // key chosen in PAR_LEGAL.
        Dataset* forms = AppState::Instance().StaticDataList().Find(QStringLiteral("HOSP_PRAV_FORMY"));
        forms->SetFiltered(false);
        forms->First();
        partner->Component<TNaxDBLookupComboBox>(QStringLiteral("PAR_LEGAL"))
            ->SetKeyValue(forms->FieldByName(QStringLiteral("ID_HOSP_PRAV_FORMY"))->Value());
        ASSERT_FALSE(partner->CostShareKeys().isEmpty());
        shareKey = partner->CostShareKeys().first();
        // Each cost share has its own amount edit, named tnePC_TOTAL_COSTS_ followed by the
        // share's key.
        auto* amount = partner->Component<TNaxNumEdit>(
            QStringLiteral("tnePC_TOTAL_COSTS_%1").arg(partner->CostShareKeys().first()));
        amount->SetValue(12000);
        // DataChanged is called by hand after the programmatic SetValue, so the dialog takes in
        // the 12000 as it would a typed change.
        partner->DataChanged(amount);
        partner->bOK->click();
    });
    Button("PARTNER_NEW")->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(
        RowValue("SUBJECT", "ID_SUBJECT", 1001, "SUBJECT_NAME").toString(), QStringLiteral("Spolek Lhoťan"));
    Form()->grab().save(QStringLiteral("/tmp/dotarix-partners.png"));

    // The domestic account.
    SelectPage("APPLICANT_2");
    QApplication::setActiveWindow(window.get()); // back from the dialogs
    TypeInto(Form(), "eCURRENCY", QStringLiteral("czk"));
    // Prefix and number are typed bare. After reopening, the prefix reads 000019 and ACCOUNT_NO
    // reads 000019-2000145399, that is, the prefix padded to six digits and joined to the number
    // with a dash.
    TypeInto(Form(), "eABO1", QStringLiteral("19"));
    TypeInto(Form(), "eABO2", QStringLiteral("2000145399"));
    TypeInto(Form(), "APL_BANK_CODE", QStringLiteral("0800"));
    Form()->findChild<QLineEdit*>(QStringLiteral("eIBAN"))->setFocus();

    // What the data check of the final save asks beyond the people: personal costs of the
    // project that cover the partner's share, an activity, a goal group, the measure and an
    // indicator of each kind it offers, one option of each group, a key activity with a
    // ticked month and a place.
    SelectPage("PROGRAM_");
    // Priority 111 and measure 1111 are picked the same way as the main contact: first the key
    // value, then ClosedUp.
    for (const auto& [name, key] :
        { std::pair { "PRG_PRIORITY_NUMBER", 111 }, { "PRG_MEASURE_NUMBER", 1111 } }) {
        auto* lookup = Form()->findChild<TNaxDBLookupComboBox*>(QLatin1String(name));
        ASSERT_NE(lookup, nullptr) << name;
        lookup->SetKeyValue(key);
        emit lookup->ClosedUp();
    }
    SelectPage("tsCOSTS");
    // 8 items at 1500 each give 12000, the same sum as the partner's share entered above.
    TypeInto(Form(), "tnePC_ITEMS_COUNT_1002", QStringLiteral("8"));
    TypeInto(Form(), "tnePC_ITEM_COSTS_1002", QStringLiteral("1500"));
    EnterActivityAndGoalGroup(*qobject_cast<TMainForm*>(Form()));
    // Each pass appends an INDICATOR_VALUE row and then sets the indicator on that new current
    // row, so each SetDocumentValue must follow its own append.
    for (const int indicator : { 11002, 11004, 11006 }) { // output, result, impact
        AppendWithNextKey(QStringLiteral("INDICATOR_VALUE"), QStringLiteral("ID_INDICATOR_VALUE"), -1, 0);
        SetDocumentValue(QStringLiteral("INDICATOR_VALUE.ID_INDICATOR"), indicator);
    }
    // The new activity's key is kept so the timetable row can be linked to it.
    const double activity
        = AppendWithNextKey(QStringLiteral("KEY_ACTIVITY"), QStringLiteral("ID_KEY_ACTIVITY"), -1, 0);
    SetDocumentValue(QStringLiteral("KEY_ACTIVITY.NAME"), QStringLiteral("Setkání partnerů"));
    AppendWithNextKey(
        QStringLiteral("KEY_ACTIVITY_TIMETABLE"), QStringLiteral("ID_KEY_ACTIVITY_TIMETABLE"), -1, 0);
    SetDocumentValue(QStringLiteral("KEY_ACTIVITY_TIMETABLE.ID_KEY_ACTIVITY"), activity);
    SetDocumentValue(QStringLiteral("KEY_ACTIVITY_TIMETABLE.YEAR"), 1);
    // YEAR 1 and I = "A" make the ticked month the data check asks for.
    SetDocumentValue(QStringLiteral("KEY_ACTIVITY_TIMETABLE.I"), QStringLiteral("A"));
    AppendWithNextKey(QStringLiteral("PROJECT_NUTS"), QStringLiteral("ID_NUTS"), -1, 0);
    SetDocumentValue(QStringLiteral("PROJECT_NUTS.TEMP_NUTS_LEVEL"), QStringLiteral("Obec"));
    // Each impact check box listed here is ticked, and a missing one fails the test with its name.
    for (const char* box : { "EQG_NEUTRAL_IMPACT", "EQL_NEUTRAL_IMPACT", "INS_NEUTRAL_IMPACT",
             "LOI_NEUTRAL_IMPACT", "DEFENSIBLE_PROGRESS_NEUTRAL" }) {
        auto* check = Form()->findChild<TNaxCheckBox*>(QLatin1String(box));
        ASSERT_NE(check, nullptr) << box;
        check->SetChecked(true);
    }

    // aSave runs the final save with its data check. The file is then reopened from the path the
    // life cycle now holds, so everything below is read back from what was written.
    window->Action(QStringLiteral("aSave"))->trigger();
    const QString path = window->LifeCycle().CurrentPath();
    ASSERT_TRUE(window->LifeCycle().OpenDocument(path, false));
    ASSERT_TRUE(window->DocumentShown());

    EXPECT_EQ(RowValue("SUBJECT", "ID_SUBJECT", 1, "SURNAME").toString(), QStringLiteral("Dvořáková"))
        << "the main contact speaks for the applicant";
    EXPECT_EQ(
        RowValue("SUBJECT", "ID_SUBJECT", 1, "ACCOUNT_NO").toString(), QStringLiteral("000019-2000145399"));
    EXPECT_EQ(RowValue("SUBJECT", "ID_SUBJECT", 1, "ACCOUNT_ID_STATE").toInt(), 0);
    EXPECT_EQ(RowValue("SUBJECT", "ID_SUBJECT", 1001, "SURNAME").toString(), QStringLiteral("Veselý"));
    EXPECT_EQ(RowValue("ADDRESS", "ID_ADDRESS", 1001, "TYPE").toString(), QStringLiteral("S"));
    // PERSONS is searched by ID_ADDRESS here, so this finds the person row that points at address
    // 1001.
    EXPECT_EQ(RowValue("PERSONS", "ID_ADDRESS", 1001, "FUNCTION").toString(), QStringLiteral("starosta"));
    EXPECT_EQ(
        RowValue("ADDRESS", "ID_ADDRESS", 4, "NAME").toString(), QStringLiteral("Finanční úřad v Lhotě"));
    EXPECT_EQ(RowValue("PARTNER_COSTS", "ID_PARTNER_COSTS", shareKey, "ID_PARTNER").toInt(), 1001);
    EXPECT_DOUBLE_EQ(
        RowValue("PARTNER_COSTS", "ID_PARTNER_COSTS", shareKey, "TOTAL_COSTS").toDouble(), 12000);

    // The reopened form must show the same data: one statutory representative, the main contact
    // still on key 1, and the padded prefix.
    SelectPage("APPLICANT_PERSONS");
    EXPECT_EQ(
        Form()->findChild<TNaxCustomDBGrid*>(QStringLiteral("APL_STATUTORY_GRID"))->model()->rowCount(), 1);
    EXPECT_EQ(
        Form()->findChild<TNaxDBLookupComboBox*>(QStringLiteral("tdblMainContactPerson"))->KeyValue().toInt(),
        1);
    SelectPage("APPLICANT_2");
    EXPECT_EQ(Form()->findChild<QLineEdit*>(QStringLiteral("eABO1"))->text(), QStringLiteral("000019"));

    // The final save exports the people and the partner.
    QTemporaryDir target;
    // Earlier answers are dropped so the export gets the target directory first and then Ok.
    prompts.Clear();
    prompts.AnswerText(target.path()).AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aExportTB"))->trigger();
    const QStringList exported = QDir(target.path()).entryList({ QStringLiteral("*.XML") }, QDir::Files);
    // On failure, the message shows the text of the last prompt, if any prompt was raised.
    ASSERT_EQ(exported.size(), 1) << (prompts.Calls().isEmpty() ? std::string()
                                                                : prompts.LastCall().text.toStdString());
    TEncryptDocumentDotarixSorel cipher;
    // The exchange key is chosen by the key name in the reopened document's header, and its
    // passphrase opens the envelope.
    const ExchangeKey key = ExchangeKeyForHeader(window->LifeCycle().Header().KeyName);
    cipher.AddKey(key.Name, key.Passphrase);
    QFile file(target.path() + u'/' + exported.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = cipher.DecryptEnvelope(file.readAll());
    // Every entered name, the function and the formatted account number must appear in the
    // decrypted XML.
    for (const char* text :
        { "Spolek Lhoťan", "Veselý", "Dvořáková", "starosta", "Finanční úřad v Lhotě", "000019-2000145399" })
        EXPECT_TRUE(xml.contains(QString::fromUtf8(text))) << text;
}
