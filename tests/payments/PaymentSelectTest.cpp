/*
 * Tests the window that lists a document's payment applications and lets the user pick one. Each
 * test builds a fresh PaymentDocument, adds payment rows with AddPayment, and only then constructs
 * TPaymentSelect, because the list reads the rows that exist when it is created. The tests check
 * which buttons are enabled for the current row, which PaymentChoice a close or a double click
 * leaves, and how deleting asks through the scripted prompts.
 */
#include "PaymentTestSupport.h"

#include "payments/PaymentSelect.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTableWidget>

namespace dotarix::test {
namespace {

// Collects the enabled buttons in the fixed order bEdit, bNew, bDelete, bView, bProjectView, so
// every expected list must use that order. Button must find each of the five names, because its
// result is dereferenced unchecked.
QStringList EnabledButtons(const TPaymentSelect& list)
{
    QStringList names;
    for (const char* name : { "bEdit", "bNew", "bDelete", "bView", "bProjectView" })
        if (list.Button(QLatin1String(name))->isEnabled())
            names << QLatin1String(name);
    return names;
}

TEST(PaymentSelect, WithoutPaymentsOnlyNewAndTheProjectViewAreOffered)
{
    PaymentDocument doc;
    TPaymentSelect list;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Žádosti o platbu k finálně uložené žádosti o projekt"));
    EXPECT_EQ(list.Grid()->rowCount(), 0);
    EXPECT_EQ(EnabledButtons(list), (QStringList { "bNew", "bProjectView" }));
    EXPECT_EQ(list.Button(QStringLiteral("bEdit"))->text(), QStringLiteral("U&pravit"));
    EXPECT_EQ(
        list.Button(QStringLiteral("bProjectView"))->text(), QStringLiteral("Ná&hled žádosti o projekt"));
    // Closing without a choice views the project application.
    list.show();
    // The window is shown before reject so the close goes through a visible dialog. With no
    // payment picked, the choice falls back to ProjectView.
    list.reject();
    EXPECT_EQ(list.Choice(), PaymentChoice::ProjectView);
}

TEST(PaymentSelect, FinallySavedPaymentsCanOnlyBeViewed)
{
    PaymentDocument doc;
    // A payment without a hash is listed as in progress ("Rozpracovaná"). The second one, with a
    // hash, is listed as finally saved.
    PaymentDocument::AddPayment(1);
    PaymentDocument::AddPayment(2, QStringLiteral("A1B2C3"));
    TPaymentSelect list;
    ASSERT_EQ(list.Grid()->rowCount(), 2);
    EXPECT_EQ(list.Grid()->item(0, 2)->text(), QStringLiteral("Rozpracovaná"));
    EXPECT_EQ(list.Grid()->item(1, 2)->text(), QStringLiteral("Finálně uložená"));
    // Row 0, the draft, is current, so all five buttons are on.
    EXPECT_EQ(EnabledButtons(list), (QStringList { "bEdit", "bNew", "bDelete", "bView", "bProjectView" }));
    list.grab().save(QDir::temp().filePath(QStringLiteral("dotarix-payment-list.png")));

    // Moving in the list makes that payment the document's current row.
    list.Grid()->setCurrentCell(1, 0);
    EXPECT_EQ(GetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.ID_PAYMENT_APPLICATION")).toDouble(), 2);
    EXPECT_EQ(EnabledButtons(list), (QStringList { "bNew", "bView", "bProjectView" }));
    // A double click on it views it.
    emit list.Grid()->cellDoubleClicked(1, 0);
    EXPECT_EQ(list.Choice(), PaymentChoice::View);

    // A fresh list starts on row 0, the draft, so a double click there edits it instead of viewing
    // it.
    TPaymentSelect again;
    emit again.Grid()->cellDoubleClicked(0, 0);
    EXPECT_EQ(again.Choice(), PaymentChoice::Edit);
}

TEST(PaymentSelect, DeletingAsksAndKeepsTheWindowOpen)
{
    PaymentDocument doc;
    PaymentDocument::AddPayment(1);
    PaymentDocument::AddPayment(2);
    TPaymentSelect list;
    list.Grid()->setCurrentCell(1, 0);
    // Each AnswerButton queues the reply to the next prompt. Answering No leaves both rows and the
    // Deleted flag unset.
    doc.prompts.AnswerButton(PromptButton::No);
    list.Button(QStringLiteral("bDelete"))->click();
    EXPECT_EQ(list.Grid()->rowCount(), 2);
    EXPECT_FALSE(list.Deleted());

    doc.prompts.AnswerButton(PromptButton::Yes);
    list.Button(QStringLiteral("bDelete"))->click();
    EXPECT_EQ(doc.prompts.LastCall().caption, QStringLiteral("Smazat záznam?"));
    EXPECT_EQ(list.Grid()->rowCount(), 1);
    EXPECT_TRUE(list.Deleted());
    EXPECT_EQ(ReadPaymentList().size(), 1);
    // Only row 1 remains, so the next key is 1 + 1 = 2.
    EXPECT_EQ(NextPaymentId(), 2) << "the deleted highest key is given out again";

    // Deleting the last row leaves the window open and empty, with the same two buttons as a
    // document without payments.
    doc.prompts.AnswerButton(PromptButton::Yes);
    list.Button(QStringLiteral("bDelete"))->click();
    EXPECT_EQ(EnabledButtons(list), (QStringList { "bNew", "bProjectView" }));
}

} // namespace
} // namespace dotarix::test
