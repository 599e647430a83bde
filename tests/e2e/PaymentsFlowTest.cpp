// A payment application made through the real main window from a finally saved application:
// listed, created, filled, saved, finally saved and exported, then unlocked for editing.
#include "ApplicationFill.h"
#include "MainWindowFixture.h"

#include "exchange/EncryptDocumentDotarixSorel.h"
#include "exchange/EncryptDocumentKeys.h"
#include "payments/PaymentRows.h"
#include "payments/PaymentSelect.h"
#include "payments/PlatbaForm.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace dotarix;
using namespace dotarix::test;

namespace {

// Returns the whole file, or an empty array when it cannot be opened.
QByteArray FileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Expects exactly one *.XML file in the folder and decrypts the first one listed with the key
// named keyName. EXPECT_EQ lets the test go on after a wrong count. With no file, the empty result
// makes the callers' contains checks fail instead of stopping the test here.
QString DecryptedExport(const QString& folder, const QString& keyName)
{
    const QStringList exported = QDir(folder).entryList({ QStringLiteral("*.XML") }, QDir::Files);
    EXPECT_EQ(exported.size(), 1);
    if (exported.isEmpty())
        return QString();
    TEncryptDocumentDotarixSorel cipher;
    const ExchangeKey key = ExchangeKeyForHeader(keyName);
    cipher.AddKey(key.Name, key.Passphrase);
    return cipher.DecryptEnvelope(FileContent(folder + u'/' + exported.front()));
}

// Writes a value through the named control's INaxDBValue interface. A missing control fails the
// test through ASSERT_NE, which returns only from this helper, so the caller carries on.
void SetValue(TDotarixForm& form, const char* name, const QVariant& value)
{
    auto* control = dynamic_cast<INaxDBValue*>(form.FindComponent(QLatin1String(name)));
    ASSERT_NE(control, nullptr) << name;
    control->SetDBValue(value);
}

// Uses MainWindowFixture without setting activateWindow. Leaving an edit therefore does not run
// the form's checks by itself, which is why FillAndSave calls the exit handlers directly.
class PaymentsFlow : public MainWindowFixture {
protected:
    // A new application of the bundled programme, filled as the data check asks and finally
    // saved through the window.
    void FinallySavedApplication()
    {
        // The name is queued before aNew is triggered, so the new document's text prompt takes it.
        prompts.AnswerText(QStringLiteral("Platby projektu"));
        window->Action(QStringLiteral("aNew"))->trigger();
        auto* application = qobject_cast<TMainForm*>(window->DockedForm());
        ASSERT_NE(application, nullptr);
        application->PageControl()->setCurrentWidget(
            application->Component<QWidget>(QStringLiteral("PROJECT")));
        application->Component<QLineEdit>(QStringLiteral("PRJ_PROJECT_NAME"))
            ->setText(QStringLiteral("Obnova návsi"));
        application->PageControl()->setCurrentWidget(
            application->Component<QWidget>(QStringLiteral("APPLICANT")));
        application->Component<QLineEdit>(QStringLiteral("APL_SUBJECT_NAME"))
            ->setText(QStringLiteral("Obec Lhota"));
        application->Component<QLineEdit>(QStringLiteral("APL_STREET"))->setText(QStringLiteral("Návesní 1"));
        FillWhatTheCheckAsks(*application);
        // The application is saved first and then exported. The folder prompt gets a temporary
        // folder and the confirmation gets Ok; that folder is removed when this helper returns, so
        // only the resulting header state is checked.
        window->Action(QStringLiteral("aSave"))->trigger();
        QTemporaryDir applicationExport;
        prompts.Clear();
        prompts.AnswerText(applicationExport.path()).AnswerButton(PromptButton::Ok);
        window->Action(QStringLiteral("aExportTB"))->trigger();
        // The helper must end with the header in FinallySaved and the payments action enabled. On
        // failure, the last prompt's text tells why.
        ASSERT_EQ(window->LifeCycle().Header().State, DocumentState::FinallySaved)
            << prompts.LastCall().text.toStdString();
        ASSERT_TRUE(window->Action(QStringLiteral("aPayments"))->isEnabled());
    }

    // The payment application's number, date, amount and a domestic account, then saved.
    static void FillAndSave(TPlatbaForm& payment, TMainWindow& window)
    {
        auto edit
            = [&payment](const char* name) { return payment.Component<QLineEdit>(QLatin1String(name)); };
        SetValue(payment, "CLA_CONTRACT_NUMBER", QStringLiteral("S-7/2006"));
        SetValue(payment, "CLA_APPLICATION_NUMBER", QStringLiteral("ZP-2006-01"));
        SetValue(payment, "CLA_APPLICATION_DATE", QDate(2006, 11, 3));
        SetValue(payment, "CLA_AMOUNT", 125000.5);
        // setText alone does not run the leave-edit checks, so each exit handler is called after
        // its setText: currency first, then the two account parts.
        edit("NaxEdit1")->setText(QStringLiteral("czk"));
        payment.NaxEdit1Exit(edit("NaxEdit1"));
        // The prefix "19" and number "1234567899" reappear in the export as "000019-1234567899":
        // the prefix is padded to six digits and joined with a hyphen.
        edit("eABO1")->setText(QStringLiteral("19"));
        payment.eABOExit(edit("eABO1"));
        edit("eABO2")->setText(QStringLiteral("1234567899"));
        payment.eABOExit(edit("eABO2"));
        payment.grab().save(QDir::temp().filePath(QStringLiteral("dotarix-payment-new.png")));
        // The edits must have enabled Save before it is triggered.
        ASSERT_TRUE(window.Action(QStringLiteral("aSave"))->isEnabled());
        window.Action(QStringLiteral("aSave"))->trigger();
    }
};

TEST_F(PaymentsFlow, NewPaymentSavedFinallySavedExportedAndUnlocked)
{
    FinallySavedApplication();

    // Platby: the empty list offers a new payment application only.
    QStringList offered;
    // The list runner records which of the five buttons are enabled, in this fixed order, then
    // clicks bNew.
    window->PaymentListRunner = [&offered](TPaymentSelect& list) {
        for (const char* name : { "bEdit", "bNew", "bDelete", "bView", "bProjectView" })
            if (list.Button(QLatin1String(name))->isEnabled())
                offered << QLatin1String(name);
        list.Button(QStringLiteral("bNew"))->click();
    };
    window->Action(QStringLiteral("aPaymentsTB"))->trigger();
    // With no payment application yet, only bNew and bProjectView may be enabled.
    EXPECT_EQ(offered, (QStringList { "bNew", "bProjectView" }));
    auto* payment = qobject_cast<TPlatbaForm*>(window->DockedForm());
    ASSERT_NE(payment, nullptr);
    EXPECT_TRUE(window->PaymentFormDocked());
    EXPECT_EQ(payment->FormMode(), OpenMode::New);
    // The first payment application gets id 1 as the current payment.
    EXPECT_EQ(AppState::Instance().CurrentPaymentId, 1);
    EXPECT_TRUE(window->Action(QStringLiteral("aExport"))->isEnabled());
    EXPECT_TRUE(window->Action(QStringLiteral("aCheck"))->isEnabled());
    EXPECT_FALSE(window->Action(QStringLiteral("aUnlock"))->isEnabled());
    auto edit = [payment](const char* name) { return payment->Component<QLineEdit>(QLatin1String(name)); };
    // The project name and applicant are carried over from the application filled in
    // FinallySavedApplication.
    EXPECT_EQ(edit("CLA_PROJECT_NAME")->text(), QStringLiteral("Obnova návsi"));
    EXPECT_EQ(edit("CLA_APPLICANT")->text(), QStringLiteral("Obec Lhota"));

    // Filled and saved.
    FillAndSave(*payment, *window);
    // After saving, the same form stays docked and moves from New to Edit. The row is then found
    // by id 1, and the header counts one payment.
    EXPECT_EQ(window->DockedForm(), payment) << "a finally saved document keeps its payment form on save";
    EXPECT_EQ(payment->FormMode(), OpenMode::Edit);
    ASSERT_TRUE(LocatePayment(1));
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.APPLICATION_NO")).toString(),
        QStringLiteral("ZP-2006-01"));
    EXPECT_EQ(window->LifeCycle().Header().PaymentCount, 1);

    // The data check passes; the final save stamps and exports this payment application.
    prompts.Clear();
    QTemporaryDir paymentExport;
    prompts.AnswerText(paymentExport.path()).AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aExportTB"))->trigger();
    const QString xml = DecryptedExport(paymentExport.path(), window->LifeCycle().Header().KeyName);
    // On failure, the first 2000 characters of the XML are printed.
    EXPECT_TRUE(xml.contains(QStringLiteral("ZP-2006-01"))) << xml.left(2000).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("000019-1234567899")));
    ASSERT_TRUE(LocatePayment(1));
    // The final save stamps a six-character HASH, switches the form to View with read-only fields,
    // disables aCheck and enables aUnlock.
    const QString hash = GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.HASH")).toString();
    EXPECT_EQ(hash.size(), 6);
    EXPECT_EQ(payment->FormMode(), OpenMode::View);
    EXPECT_TRUE(edit("CLA_APPLICATION_NUMBER")->isReadOnly());
    EXPECT_FALSE(window->Action(QStringLiteral("aCheck"))->isEnabled());
    EXPECT_TRUE(window->Action(QStringLiteral("aUnlock"))->isEnabled());

    // The list shows it finally saved; viewing it keeps the hash.
    QString state;
    // Column 2 of the first grid row holds the state text; bView then opens the payment again.
    window->PaymentListRunner = [&state](TPaymentSelect& list) {
        state = list.Grid()->item(0, 2)->text();
        list.Button(QStringLiteral("bView"))->click();
    };
    window->Action(QStringLiteral("aPayments"))->trigger();
    EXPECT_EQ(state, QStringLiteral("Finálně uložená"));
    payment = qobject_cast<TPlatbaForm*>(window->DockedForm());
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->FormMode(), OpenMode::View);
    EXPECT_TRUE(window->Action(QStringLiteral("aUnlock"))->isEnabled());

    // Unlocked: the payment form again, editable, with the account as saved.
    prompts.Clear();
    // The unlock asks for confirmation, which is answered Yes.
    prompts.AnswerButton(PromptButton::Yes);
    window->Action(QStringLiteral("aUnlock"))->trigger();
    // Unlocking docks an editable payment form with its saved values, clears the HASH and the
    // finally-saved flag, and leaves the project header FinallySaved.
    payment = qobject_cast<TPlatbaForm*>(window->DockedForm());
    ASSERT_NE(payment, nullptr);
    EXPECT_EQ(payment->FormMode(), OpenMode::Edit);
    EXPECT_FALSE(payment->FinallySaved());
    EXPECT_EQ(edit("eABO2")->text().trimmed(), QStringLiteral("1234567899"));
    EXPECT_EQ(edit("CLA_APPLICATION_NUMBER")->text(), QStringLiteral("ZP-2006-01"));
    ASSERT_TRUE(LocatePayment(1));
    EXPECT_TRUE(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.HASH")).isNull());
    EXPECT_EQ(window->LifeCycle().Header().State, DocumentState::FinallySaved)
        << "the project stays submitted";

    // Printed with the payment template while the payment form is docked.
    QString previewTitle;
    // Polls every 10 ms for any modal widget, records its title and closes it, so the preview
    // shown by printing cannot block the test. It is armed before the trigger, and a non-empty
    // title proves a preview appeared.
    auto* closer = new QTimer(qApp);
    QObject::connect(closer, &QTimer::timeout, [closer, &previewTitle] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            previewTitle = modal->windowTitle();
            modal->close();
            closer->stop();
            closer->deleteLater();
        }
    });
    closer->start(10);
    window->Action(QStringLiteral("aPrintTB"))->trigger();
    EXPECT_FALSE(previewTitle.isEmpty()) << "the print preview was shown";
    // Printing keeps the payment form docked and the current payment at 1.
    EXPECT_EQ(window->DockedForm(), payment);
    EXPECT_EQ(AppState::Instance().CurrentPaymentId, 1);

    // Back to the project application from the list.
    window->PaymentListRunner
        = [](TPaymentSelect& list) { list.Button(QStringLiteral("bProjectView"))->click(); };
    window->Action(QStringLiteral("aPayments"))->trigger();
    EXPECT_NE(qobject_cast<TMainForm*>(window->DockedForm()), nullptr);
    EXPECT_EQ(AppState::Instance().CurrentPaymentId, -1);
}

// A carrier application exists only for its payment applications: its own final save is
// refused, theirs goes through from the window.
TEST_F(PaymentsFlow, PaymentsOfACarrierApplicationAreFinallySaved)
{
    FinallySavedApplication();
    // Setting KindMarker to "DummyPayment" after the application's final save makes the rest of
    // this test run on a carrier application.
    window->LifeCycle().Header().KindMarker = QStringLiteral("DummyPayment");
    // No buttons are checked this time; the runner goes straight to bNew.
    window->PaymentListRunner = [](TPaymentSelect& list) { list.Button(QStringLiteral("bNew"))->click(); };
    window->Action(QStringLiteral("aPaymentsTB"))->trigger();
    auto* payment = qobject_cast<TPlatbaForm*>(window->DockedForm());
    ASSERT_NE(payment, nullptr);
    FillAndSave(*payment, *window);

    prompts.Clear();
    QTemporaryDir paymentExport;
    prompts.AnswerText(paymentExport.path()).AnswerButton(PromptButton::Ok);
    window->Action(QStringLiteral("aExportTB"))->trigger();
    // The payment's six-character HASH and the single XML file show that its final save went
    // through. A failure prints the last prompt's caption.
    ASSERT_TRUE(LocatePayment(1));
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.HASH")).toString().size(), 6)
        << prompts.LastCall().caption.toStdString();
    EXPECT_EQ(QDir(paymentExport.path()).entryList({ QStringLiteral("*.XML") }, QDir::Files).size(), 1);
}

} // namespace
