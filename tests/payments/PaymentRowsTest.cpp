/*
 * Exercises the payment application helpers on a document that PaymentDocument sets up per test.
 * AttachmentsOf and AddAttachment read and write the APPENDIX table directly, tying rows to a
 * payment by ID_PAYMENT_APPLICATION, with a null owner meaning a project attachment. The tests
 * cover key allocation, cascading deletion of attachments, list display, building required
 * attachments from the measure's definitions, and the account number round trip.
 */
#include "PaymentTestSupport.h"

#include "payments/PaymentRows.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dotarix::test {
namespace {

// Definition keys of the attachments owned by one payment; a null payment selects rows whose owner
// is also null. The table's filter is turned off first so that every row is seen. Keys are sorted
// numerically so results can be compared with a fixed list.
QList<QVariant> AttachmentsOf(const QVariant& payment)
{
    Dataset& appendices = DocumentTable(QStringLiteral("APPENDIX"));
    appendices.SetFiltered(false);
    QList<QVariant> definitions;
    for (appendices.First(); !appendices.Eof(); appendices.Next()) {
        const QVariant owner = appendices.FieldByName(QStringLiteral("ID_PAYMENT_APPLICATION"))->Value();
        // A null owner matches only a null payment, and non-null owners are compared as doubles,
        // so 2 and 2.0 count as the same payment.
        if (owner.isNull() == payment.isNull() && (owner.isNull() || owner.toDouble() == payment.toDouble()))
            definitions << appendices.FieldByName(QStringLiteral("ID_DEF_APPENDIX"))->Value();
    }
    std::sort(definitions.begin(), definitions.end(),
        [](const QVariant& a, const QVariant& b) { return a.toDouble() < b.toDouble(); });
    return definitions;
}

// Appends an APPENDIX row with the next free key, then names it and sets its owner; a null payment
// makes it a project attachment.
void AddAttachment(const QVariant& payment, const QString& name)
{
    AppendWithNextKey(QStringLiteral("APPENDIX"), QStringLiteral("ID_APPENDIX"), -1, 0);
    SetDocumentValue(QStringLiteral("APPENDIX.NAME"), name);
    SetDocumentValue(QStringLiteral("APPENDIX.ID_PAYMENT_APPLICATION"), payment);
}

// Keys are one above the highest remaining: after 1, 2 and 3 the next is 4; deleting 3 makes it 3
// again; deleting 1 leaves 2 as highest, so it stays 3.
TEST(PaymentRows, NewKeysStartAtOneAndReuseTheHighestAfterItWasDeleted)
{
    PaymentDocument doc;
    ASSERT_TRUE(doc.created);
    EXPECT_EQ(NextPaymentId(), 1);
    for (double id : { 1.0, 2.0, 3.0 })
        PaymentDocument::AddPayment(id);
    EXPECT_EQ(NextPaymentId(), 4);
    DeletePayment(3);
    EXPECT_EQ(NextPaymentId(), 3);
    DeletePayment(1);
    EXPECT_EQ(NextPaymentId(), 3);
    ASSERT_EQ(ReadPaymentList().size(), 1);
    EXPECT_EQ(ReadPaymentList().front().Id, 2);
}

// Four attachments, one per owner plus an extra for payment 2; deleting payment 2 must take both
// of its rows and leave the project's and payment 1's.
TEST(PaymentRows, DeletingAPaymentTakesItsAttachmentsOnly)
{
    PaymentDocument doc;
    PaymentDocument::AddPayment(1);
    PaymentDocument::AddPayment(2);
    AddAttachment(QVariant(), QStringLiteral("projekt"));
    AddAttachment(1.0, QStringLiteral("platba 1"));
    AddAttachment(2.0, QStringLiteral("platba 2"));
    AddAttachment(2.0, QStringLiteral("platba 2b"));
    DeletePayment(2);
    EXPECT_EQ(AttachmentsOf(2.0).size(), 0);
    EXPECT_EQ(AttachmentsOf(1.0).size(), 1);
    EXPECT_EQ(AttachmentsOf(QVariant()).size(), 1);
    EXPECT_FALSE(LocatePayment(2));
    EXPECT_TRUE(LocatePayment(1));
}

// A payment with no hash is shown as in progress and one with a hash as finally saved; the list
// exposes the hash only for deciding this text.
TEST(PaymentRows, ListShowsTheStateNeverTheHash)
{
    PaymentDocument doc;
    PaymentDocument::AddPayment(1);
    PaymentDocument::AddPayment(2, QStringLiteral("A1B2C3"));
    const QList<PaymentListRow> rows = ReadPaymentList();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).Number, QStringLiteral("ZP-1"));
    EXPECT_EQ(PaymentStateText(rows.at(0).Hash), QStringLiteral("Rozpracovaná"));
    EXPECT_EQ(PaymentStateText(rows.at(1).Hash), QStringLiteral("Finálně uložená"));
    EXPECT_EQ(PaymentFilter(2), QStringLiteral("ID_PAYMENT_APPLICATION=2"));
    EXPECT_EQ(PaymentFilter(2.5), QStringLiteral("ID_PAYMENT_APPLICATION=2.5"));
}

TEST(PaymentRows, RequiredAttachmentsComeFromTheMeasuresPaymentDefinitions)
{
    PaymentDocument doc;
    Dataset* definitions = AppState::Instance().StaticDataList().Find(QStringLiteral("DEF_PRILOHY"));
    ASSERT_NE(definitions, nullptr);
    // A filter on another measure is set beforehand, so the test can see that building leaves the
    // shared definition list's filter as it was.
    definitions->SetFilter(QStringLiteral("ID_OPATRENI = 1112"));
    definitions->SetFiltered(true);

    // No measure chosen: nothing to build, no malformed filter, the shared list untouched.
    AddAttachment(1.0, QStringLiteral("dřívější"));
    EXPECT_EQ(BuildRequiredPaymentAttachments(1), 0);
    EXPECT_EQ(AttachmentsOf(1.0).size(), 0) << "earlier rows of the payment go";
    EXPECT_EQ(definitions->Filter(), QStringLiteral("ID_OPATRENI = 1112"));
    EXPECT_TRUE(definitions->Filtered());

    // With the measure set, the definitions for payment applications of that measure become rows
    // of payment 1, while rows of other payments and of the project are left alone.
    SetDocumentValue(QStringLiteral("PROJECT_MEASURE.ID_MEASURE"), 1111);
    AddAttachment(QVariant(), QStringLiteral("projekt"));
    AddAttachment(2.0, QStringLiteral("jiná platba"));
    EXPECT_EQ(BuildRequiredPaymentAttachments(1), 2);
    EXPECT_EQ(AttachmentsOf(1.0), (QList<QVariant> { 111105, 111106 }));
    EXPECT_EQ(AttachmentsOf(2.0).size(), 1);
    EXPECT_EQ(AttachmentsOf(QVariant()).size(), 1);
    EXPECT_EQ(definitions->Filter(), QStringLiteral("ID_OPATRENI = 1112"));

    Dataset& appendices = DocumentTable(QStringLiteral("APPENDIX"));
    ASSERT_TRUE(appendices.Locate(QStringLiteral("ID_DEF_APPENDIX"), 111105));
    EXPECT_EQ(appendices.FieldByName(QStringLiteral("NAME"))->AsString(),
        QStringLiteral("Soupiska účetních dokladů"));
    EXPECT_EQ(appendices.FieldByName(QStringLiteral("ORDER"))->AsInteger(), 5);
    EXPECT_EQ(
        appendices.FieldByName(QStringLiteral("PATH"))->AsString(), QStringLiteral("soupiska-dokladu.rtf"));
    EXPECT_FALSE(appendices.FieldByName(QStringLiteral("DATA"))->IsNull());
    EXPECT_TRUE(appendices.FieldByName(QStringLiteral("TEMP_VALIDITY"))->AsBoolean());
    EXPECT_TRUE(appendices.FieldByName(QStringLiteral("TEMP_FILE_REQUIRED"))->IsNull());

    // Built again, the payment's rows are replaced, not doubled.
    EXPECT_EQ(BuildRequiredPaymentAttachments(1), 2);
    EXPECT_EQ(AttachmentsOf(1.0).size(), 2);
}

// Round trip of the saved account number: prefix and number are joined with '-', even when the
// prefix is empty, and an IBAN is kept as typed, spaces included.
TEST(PaymentRows, AccountNumberIsSavedAndTakenApartAgain)
{
    struct Case {
        const char* iban;
        const char* prefix;
        const char* number;
        const char* saved;
    };
    const Case cases[] = {
        { "", "000019", "1234567899", "000019-1234567899" },
        { "", "", "1234567899", "-1234567899" },
        { "CZ6508000000192000145399", "", "", "CZ6508000000192000145399" },
        { "DE89 3704 0044 0532 0130 00", "", "", "DE89 3704 0044 0532 0130 00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        const QString saved = PaymentAccountNumber(
            QString::fromLatin1(c.iban), QString::fromLatin1(c.prefix), QString::fromLatin1(c.number));
        EXPECT_EQ(saved, QString::fromLatin1(c.saved));
        const AccountParts parts = SplitPaymentAccountNumber(saved);
        EXPECT_EQ(parts.Iban, QString::fromLatin1(c.iban));
        EXPECT_EQ(parts.Prefix, QString::fromLatin1(c.prefix));
        EXPECT_EQ(parts.Number, QString::fromLatin1(c.number));
    }
    // A leading space and lower case still count as the domestic currency, while an empty string
    // or a foreign code do not.
    EXPECT_TRUE(IsDomesticCurrency(QStringLiteral(" czk")));
    EXPECT_FALSE(IsDomesticCurrency(QString()));
    EXPECT_FALSE(IsDomesticCurrency(QStringLiteral("EUR")));
}

} // namespace
} // namespace dotarix::test
