/*
 * Tests the payment application form TPlatbaForm. The tests cover building it in each programme
 * family, the currency choosing between an IBAN and a domestic prefix/number account, padding and
 * checking those parts, the full data check, saving, copying the applicant's bank data, and the
 * attachment tab with the final state. Each test opens the form on a fresh PaymentDocument and
 * types into edits directly. It calls the exit handlers (NaxEdit1Exit, eABOExit) itself where
 * leaving an edit matters. Prompt answers are queued before the action that raises them, and the
 * prompt calls are counted afterwards.
 */
#include "PaymentTestSupport.h"
#include "support/LayoutCheck.h"

#include "controls/NaxContracts.h"
#include "payments/PaymentRows.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDate>
#include <QDir>
#include <QTabWidget>

namespace dotarix::test {
namespace {

// Writes through the control's INaxDBValue interface, as loading from the document would. A failed
// lookup ends only this helper, so the calling test goes on with one value missing.
void SetValue(TPlatbaForm& form, const char* name, const QVariant& value)
{
    auto* control = dynamic_cast<INaxDBValue*>(form.FindComponent(QLatin1String(name)));
    ASSERT_NE(control, nullptr) << name;
    control->SetDBValue(value);
}

// Everything the generic check requires of the claim besides the account.
void FillClaim(TPlatbaForm& form)
{
    // The application number typed here is what a save stores as
    // PAYMENT_APPLICATION.APPLICATION_NO ("ZP-1").
    SetValue(form, "CLA_CONTRACT_NUMBER", QStringLiteral("S-7/2006"));
    SetValue(form, "CLA_APPLICATION_NUMBER", QStringLiteral("ZP-1"));
    SetValue(form, "CLA_APPLICATION_DATE", QDate(2006, 11, 3));
    SetValue(form, "CLA_AMOUNT", 125000.5);
}

// Types the currency and leaves the edit.
void LeaveCurrency(PaymentDocument& doc, const QString& currency)
{
    doc.Edit("NaxEdit1")->setText(currency);
    // setText alone does not run the form's currency logic. It runs only in the exit handler,
    // which is called directly here instead of moving the focus.
    doc.form->NaxEdit1Exit(doc.Edit("NaxEdit1"));
}

TEST(PlatbaForm, BuildsInEveryFamilyThatPrintsPayments)
{
    const char* const families[] = { "jpd2/JPD2.opini", "oprlz-jpd3/OPRLZ-GP.opini", "equal/EQUAL.opini",
        "srop/SROP.opini", "kraj-jc/KRAJ_JC.opini", "opi/OPI.opini", "i3a/I3A-Sasko.opini" };
    for (const char* opini : families) {
        SCOPED_TRACE(opini);
        // A fresh document per family. Its destructor resets AppState, so the id check below is
        // not affected by the previous family.
        PaymentDocument doc(QString::fromLatin1(opini));
        ASSERT_TRUE(doc.created);
        TPlatbaForm& form = doc.Open(OpenMode::New);
        for (const char* name : { "pcGroups", "CLAIM", "CLA_APPENDIX", "CLA_PROJECT_NAME", "CLA_APPLICANT",
                 "CLA_CONTRACT_NUMBER", "CLA_APPLICATION_NUMBER", "CLA_APPLICATION_DATE",
                 "CLA_VARIABLE_SYMBOL", "CLA_CONSTANT_SYMBOL", "CLA_SPECIFIC_SYMBOL", "CLA_AMOUNT",
                 "CLA_ACCOUNT_NUMBER", "CLA_BANK_NAME", "CLA_BANK_CODE", "CLA_REASONS", "NaxEdit1",
                 "lACCOUNT_CURRENCY", "eIBAN", "eABO1", "eABO2", "bCopyBankData", "APPENDIX_GRID",
                 "APPENDIX_NEW", "APPENDIX_EDIT", "APPENDIX_DELETE", "APPENDIX_VIEW" })
            EXPECT_NE(form.FindComponent(QLatin1String(name)), nullptr) << name;
        EXPECT_EQ(form.LoadErrorLog(), QString());
        // LayoutProblems is evaluated a second time only to build the failure message.
        EXPECT_TRUE(LayoutProblems(&form).isEmpty()) << LayoutProblems(&form).join(u'\n').toStdString();
        // A new document without payments gives the form key 1. With payments 1 and 2 it gives 3,
        // as in FirstSaveMakesTheRowAndReopeningShowsTheAccountAgain.
        EXPECT_EQ(AppState::Instance().CurrentPaymentId, 1);
    }
    // Monitoring reports have no payment applications and no payment form.
    PaymentDocument monitoring(QStringLiteral("monitoring/MONITORING.opini"));
    EXPECT_EQ(AppState::Instance().WindowDefinitionList().Find(QStringLiteral("PlatbaForm")), nullptr);
}

TEST(PlatbaForm, CurrencyDecidesTheAccountForm)
{
    // Each case gives the typed currency, the edit text after leaving it, whether a warning prompt
    // is expected, whether the IBAN mode is on, and which prefilled account parts end up empty.
    struct Case {
        const char* typed;
        const char* shown;
        bool warned;
        bool ibanRequired;
        bool aboCleared;
        bool ibanCleared;
    };
    // Lower case becomes upper case. CZK switches to the domestic account and empties the IBAN.
    // EUR and an empty currency switch to IBAN and empty the prefix. An unknown currency warns and
    // keeps IBAN mode, but empties nothing.
    const Case cases[] = {
        { "eur", "EUR", false, true, true, false }, { "czk", "CZK", false, false, false, true },
        { "", "", false, true, true, false }, // no currency counts as a foreign one
        { "USD", "USD", true, true, false, false },
        { "CZJ", "CZJ", true, true, false, false }, // a typo keeps what was entered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PaymentDocument doc;
        doc.Open(OpenMode::New);
        // All account edits are prefilled so the clearing done by the exit handler can be seen.
        doc.Edit("eABO1")->setText(QStringLiteral("000019"));
        doc.Edit("eABO2")->setText(QStringLiteral("1234567899"));
        doc.Edit("eIBAN")->setText(QStringLiteral("CZ6508000000192000145399"));
        // The Ok reply is queued only where a warning is expected, and the call count is checked
        // against the same flag.
        if (c.warned)
            doc.prompts.AnswerButton(PromptButton::Ok);
        LeaveCurrency(doc, QString::fromLatin1(c.typed));
        EXPECT_EQ(doc.Edit("NaxEdit1")->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(doc.prompts.Calls().size(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(doc.prompts.LastCall().caption, QStringLiteral("Měna účtu není platná"));
            EXPECT_EQ(doc.prompts.LastCall().text, QStringLiteral("Měna účtu může být pouze CZK nebo EUR"));
        }
        // The two modes are mirror images. In IBAN mode eIBAN is required and editable, while
        // eABO1 is not required and eABO2 is read-only and cannot take the focus. The domestic
        // mode is the reverse.
        EXPECT_EQ(doc.Required("eIBAN"), c.ibanRequired);
        EXPECT_EQ(doc.Required("eABO1"), !c.ibanRequired);
        EXPECT_EQ(doc.Edit("eIBAN")->isReadOnly(), !c.ibanRequired);
        EXPECT_EQ(doc.Edit("eABO2")->isReadOnly(), c.ibanRequired);
        EXPECT_EQ(doc.Edit("eABO2")->focusPolicy() == Qt::NoFocus, c.ibanRequired);
        EXPECT_EQ(doc.Edit("eABO1")->text().isEmpty(), c.aboCleared);
        EXPECT_EQ(doc.Edit("eIBAN")->text().isEmpty(), c.ibanCleared);
    }
}

TEST(PlatbaForm, DomesticAccountPartsArePaddedAndChecked)
{
    struct Case {
        const char* prefix;
        const char* number;
        const char* prefixShown;
        const char* numberShown;
        bool valid;
    };
    // The prefix is left-padded with zeros to six digits and the number to ten ("19" becomes
    // "000019", "7" becomes "0000000007"). An all-zero number, or the padded "7" under a zero
    // prefix, is rejected. A prefix with no number raises no prompt.
    const Case cases[] = {
        { "19", "1234567899", "000019", "1234567899", true },
        { "0019", "1234567899", "000019", "1234567899", true },
        { "000000", "0000000000", "000000", "0000000000", false },
        { "000000", "7", "000000", "0000000007", false },
        { "12", "", "000012", "", true }, // one part alone is not checked yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        PaymentDocument doc;
        doc.Open(OpenMode::New);
        // CZK is left first so the domestic edits are editable.
        LeaveCurrency(doc, QStringLiteral("CZK"));
        doc.Edit("eABO1")->setText(QString::fromLatin1(c.prefix));
        // Leaving the prefix pads it before the number is typed. Leaving the number then checks
        // both parts together.
        doc.form->eABOExit(doc.Edit("eABO1"));
        doc.Edit("eABO2")->setText(QString::fromLatin1(c.number));
        if (!c.valid)
            doc.prompts.AnswerButton(PromptButton::Ok);
        doc.form->eABOExit(doc.Edit("eABO2"));
        EXPECT_EQ(doc.Edit("eABO1")->text().trimmed(), QString::fromLatin1(c.prefixShown));
        EXPECT_EQ(doc.Edit("eABO2")->text().trimmed(), QString::fromLatin1(c.numberShown));
        EXPECT_EQ(doc.prompts.Calls().size(), c.valid ? 0 : 1);
        if (!c.valid) {
            EXPECT_EQ(doc.prompts.LastCall().text,
                QStringLiteral("Vyplněné číslo účtu není platné (musí být ve formátu ABO)"));
        }
    }
}

TEST(PlatbaForm, DataCheckOfTheAccount)
{
    struct Case {
        const char* currency;
        const char* iban;
        const char* prefix;
        const char* number;
        bool valid;
        const char* lastMessage; // the message the check ends with, when it fails
    };
    // A 24-character Czech IBAN passes with or without spaces, and so does a shorter Norwegian
    // one. The Czech ones with 23 and 25 characters fail, and the German one fails too.
    const Case cases[] = {
        { "CZK", "", "", "1234567899", true, nullptr }, // the prefix becomes 000000
        { "CZK", "", "19", "1234567899", true, nullptr },
        { "EUR", "CZ65 0800 0000 1920 0014 5399", "", "", true, nullptr },
        { "EUR", "NO9386011117947", "", "", true, nullptr },
        { "EUR", "CZ650800000019200014539", "", "", false,
            "Vyplněné číslo účtu \"CZ650800000019200014539\" není platné (musí být ve formátu IBAN)." },
        { "EUR", "CZ65080000001920001453991", "", "", false,
            "Vyplněné číslo účtu \"CZ65080000001920001453991\" není platné (musí být ve formátu IBAN)." },
        { "EUR", "DE89370400440532013001", "", "", false,
            "Vyplněné číslo účtu \"DE89370400440532013001\" není platné (musí být ve formátu IBAN)." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.iban) + c.number);
        PaymentDocument doc;
        TPlatbaForm& form = doc.Open(OpenMode::New);
        // The claim is filled first, so only the account can make the check fail.
        FillClaim(form);
        // The currency is left before the account parts are typed, because its exit handler
        // empties one of the parts.
        LeaveCurrency(doc, QString::fromLatin1(c.currency));
        // The parts are set without their exit handlers, so any padding here is done by Validate
        // itself.
        doc.Edit("eIBAN")->setText(QString::fromLatin1(c.iban));
        doc.Edit("eABO1")->setText(QString::fromLatin1(c.prefix));
        doc.Edit("eABO2")->setText(QString::fromLatin1(c.number));
        if (!c.valid)
            doc.prompts.AnswerButton(PromptButton::Ok);
        EXPECT_EQ(form.Validate(), c.valid);
        if (c.valid) {
            EXPECT_TRUE(doc.prompts.Calls().isEmpty()) << doc.prompts.LastCall().text.toStdString();
        } else {
            ASSERT_FALSE(doc.prompts.Calls().isEmpty());
            EXPECT_EQ(doc.prompts.LastCall().caption, QStringLiteral("Číslo účtu není platné"));
            EXPECT_EQ(doc.prompts.LastCall().text, QString::fromUtf8(c.lastMessage));
        }
    }
    // Only the number: the check fills the prefix.
    PaymentDocument doc;
    TPlatbaForm& form = doc.Open(OpenMode::New);
    FillClaim(form);
    LeaveCurrency(doc, QStringLiteral("CZK"));
    doc.Edit("eABO2")->setText(QStringLiteral("1234567899"));
    EXPECT_TRUE(form.Validate());
    EXPECT_EQ(doc.Edit("eABO1")->text().trimmed(), QStringLiteral("000000"));
}

TEST(PlatbaForm, AForeignCurrencyFailsTheCheckAfterItsOwnWarning)
{
    PaymentDocument doc;
    TPlatbaForm& form = doc.Open(OpenMode::New);
    FillClaim(form);
    // The currency edit is never left, so the exit warning is raised by Validate itself. The form
    // check then adds its own message, which ends with "!".
    doc.Edit("NaxEdit1")->setText(QStringLiteral("usd"));
    doc.Edit("eIBAN")->setText(QStringLiteral("DE89370400440532013000"));
    // AnswerButton returns the prompts, so both replies are queued in one chain.
    doc.prompts.AnswerButton(PromptButton::Ok).AnswerButton(PromptButton::Ok);
    EXPECT_FALSE(form.Validate());
    ASSERT_EQ(doc.prompts.Calls().size(), 2);
    EXPECT_EQ(doc.prompts.Calls().at(0).caption, QStringLiteral("Měna účtu není platná"));
    EXPECT_EQ(doc.prompts.Calls().at(1).caption, QStringLiteral("Nesprávně vyplněné pole"));
    EXPECT_EQ(doc.prompts.Calls().at(1).text, QStringLiteral("Měna účtu může být pouze CZK nebo EUR!"));
}

TEST(PlatbaForm, FirstSaveMakesTheRowAndReopeningShowsTheAccountAgain)
{
    PaymentDocument doc;
    PaymentDocument::AddPayment(1);
    PaymentDocument::AddPayment(2);
    TPlatbaForm& form = doc.Open(OpenMode::New);
    // With payments 1 and 2 present, the new form takes key 3.
    EXPECT_EQ(AppState::Instance().CurrentPaymentId, 3);
    FillClaim(form);
    LeaveCurrency(doc, QStringLiteral("CZK"));
    doc.Edit("eABO1")->setText(QStringLiteral("000019"));
    doc.Edit("eABO2")->setText(QStringLiteral("1234567899"));
    // The first save appends the row and switches the form to Edit, so later saves update that
    // row.
    ASSERT_TRUE(form.SaveData());
    EXPECT_EQ(form.FormMode(), OpenMode::Edit);
    // The document cursor is moved to the saved row before its fields are read.
    ASSERT_TRUE(LocatePayment(3));
    // The account is stored as prefix and number joined by a hyphen, with ACCOUNT_ID_STATE 0 for
    // the CZK account.
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.ACCOUNT_NO")).toString(),
        QStringLiteral("000019-1234567899"));
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.ACCOUNT_ID_STATE")).toInt(), 0);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.ID_SUBJECT")).toInt(), 1);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.APPLICATION_NO")).toString(),
        QStringLiteral("ZP-1"));
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.ACCOUNT_CURRENCY")).toString(),
        QStringLiteral("CZK"));
    // A second save edits the same row.
    ASSERT_TRUE(form.SaveData());
    EXPECT_EQ(ReadPaymentList().size(), 3);

    // Opened again on its row: the account is back in its edits, so saving keeps it.
    ASSERT_TRUE(LocatePayment(3));
    TPlatbaForm& again = doc.Open(OpenMode::Edit);
    EXPECT_EQ(AppState::Instance().CurrentPaymentId, 3);
    EXPECT_EQ(doc.Edit("eABO1")->text().trimmed(), QStringLiteral("000019"));
    EXPECT_EQ(doc.Edit("eABO2")->text().trimmed(), QStringLiteral("1234567899"));
    // The saved CZK currency brings back the domestic mode on load.
    EXPECT_FALSE(doc.Edit("eABO1")->isReadOnly());
    EXPECT_TRUE(doc.Edit("eIBAN")->isReadOnly());
    ASSERT_TRUE(again.SaveData());
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.ACCOUNT_NO")).toString(),
        QStringLiteral("000019-1234567899"));

    // Without any account nothing is written as one.
    doc.Edit("eABO1")->clear();
    doc.Edit("eABO2")->clear();
    ASSERT_TRUE(again.SaveData());
    EXPECT_TRUE(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.ACCOUNT_NO")).isNull());
    EXPECT_TRUE(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.ACCOUNT_ID_STATE")).isNull());
}

TEST(PlatbaForm, HeadingsAndTheApplicantsBankData)
{
    PaymentDocument doc;
    SetDocumentValue(QStringLiteral("PROJECT.NAME_CZ"), QStringLiteral("Obnova návsi"));
    // The subject table is filtered to applicant 1 so its bank data can be written. The filter is
    // then changed to 7 but left on, and the form must still show applicant 1 and put back this
    // filter.
    Dataset& subjects = DocumentTable(QStringLiteral("SUBJECT"));
    subjects.SetFilter(QStringLiteral("ID_SUBJECT=1"));
    subjects.SetFiltered(true);
    SetDocumentValue(QStringLiteral("SUBJECT.SUBJECT_NAME"), QStringLiteral("Obec Lhota"));
    SetDocumentValue(QStringLiteral("SUBJECT.ACCOUNT_CURRENCY"), QStringLiteral("CZK"));
    SetDocumentValue(QStringLiteral("SUBJECT.ACCOUNT_ABO1"), QStringLiteral("000019"));
    SetDocumentValue(QStringLiteral("SUBJECT.ACCOUNT_ABO2"), QStringLiteral("1234567899"));
    SetDocumentValue(QStringLiteral("SUBJECT.BANK_CODE"), QStringLiteral("0800"));
    SetDocumentValue(QStringLiteral("SUBJECT.BANK_NAME"), QStringLiteral("Spořitelna"));
    subjects.SetFilter(QStringLiteral("ID_SUBJECT=7"));

    TPlatbaForm& form = doc.Open(OpenMode::New);
    EXPECT_EQ(doc.Edit("CLA_PROJECT_NAME")->text(), QStringLiteral("Obnova návsi"));
    EXPECT_EQ(doc.Edit("CLA_APPLICANT")->text(), QStringLiteral("Obec Lhota"));
    // The copy takes the currency, both account parts, the bank code and the bank name. The copied
    // CZK turns on the domestic mode, so eABO2 becomes required.
    form.Component<QAbstractButton>(QStringLiteral("bCopyBankData"))->click();
    EXPECT_EQ(doc.Edit("NaxEdit1")->text(), QStringLiteral("CZK"));
    EXPECT_EQ(doc.Edit("eABO1")->text().trimmed(), QStringLiteral("000019"));
    EXPECT_EQ(doc.Edit("eABO2")->text().trimmed(), QStringLiteral("1234567899"));
    EXPECT_EQ(doc.Edit("CLA_BANK_CODE")->text(), QStringLiteral("0800"));
    EXPECT_EQ(doc.Edit("CLA_BANK_NAME")->text(), QStringLiteral("Spořitelna"));
    EXPECT_TRUE(doc.Required("eABO2"));
    // The applicant table is left as it was found.
    EXPECT_EQ(subjects.Filter(), QStringLiteral("ID_SUBJECT=7"));
    EXPECT_TRUE(subjects.Filtered());
}

TEST(PlatbaForm, AttachmentTabAndTheFinalState)
{
    PaymentDocument doc;
    // The measure is set before the form opens, so the attachment grid is built for it.
    SetDocumentValue(QStringLiteral("PROJECT_MEASURE.ID_MEASURE"), 1111);
    TPlatbaForm& form = doc.Open(OpenMode::New);
    auto button = [&form](const char* name) { return form.Component<QAbstractButton>(QLatin1String(name)); };
    // The grid is filled once the attachment tab is current and the events have been processed.
    form.PageControl()->setCurrentWidget(form.Component<QWidget>(QStringLiteral("CLA_APPENDIX")));
    QCoreApplication::processEvents();
    Dataset& appendices = DocumentTable(QStringLiteral("APPENDIX"));
    EXPECT_EQ(appendices.RecordCount(), 2) << "the grid shows the payment's required attachments";
    EXPECT_TRUE(button("APPENDIX_NEW")->isEnabled());
    EXPECT_TRUE(button("APPENDIX_EDIT")->isEnabled());
    EXPECT_TRUE(button("APPENDIX_DELETE")->isEnabled());

    // Required ones may be deleted here.
    doc.prompts.AnswerButton(PromptButton::Yes);
    button("APPENDIX_DELETE")->click();
    EXPECT_EQ(appendices.RecordCount(), 1);
    EXPECT_EQ(doc.prompts.LastCall().text, QStringLiteral("Skutečně chcete smazat záznam?"));

    // MakeFinal switches the form to View. Adding and deleting attachments stop, viewing them
    // stays possible, and the claim edits become read-only.
    form.MakeFinal();
    EXPECT_EQ(form.FormMode(), OpenMode::View);
    EXPECT_TRUE(form.FinallySaved());
    EXPECT_FALSE(button("APPENDIX_NEW")->isEnabled());
    EXPECT_FALSE(button("APPENDIX_DELETE")->isEnabled());
    EXPECT_TRUE(button("APPENDIX_VIEW")->isEnabled());
    EXPECT_TRUE(doc.Edit("CLA_APPLICATION_NUMBER")->isReadOnly());
    form.PageControl()->setCurrentWidget(form.Component<QWidget>(QStringLiteral("CLAIM")));
    // Saves a picture of the claim tab to the temp folder. It is not compared.
    form.grab().save(QDir::temp().filePath(QStringLiteral("dotarix-payment-form.png")));
}

} // namespace
} // namespace dotarix::test
