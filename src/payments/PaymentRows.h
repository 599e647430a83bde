#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace dotarix {

// The payment applications of the open document (PAYMENT_APPLICATION) and their
// attachments (APPENDIX rows carrying the payment's key), as the list window and the payment
// form work with them. Nothing here needs a window.

// One row of the list window.
struct PaymentListRow {
    double Id = 0;
    QString Number;
    QVariant Date; // Null when not filled in
    QVariant Hash; // Null while the payment application is in progress
};

// "ID_PAYMENT_APPLICATION=" + the key as a floating number in the default rendering.
QString PaymentFilter(double id);
// What the list's state column shows for a row: "Rozpracovaná" or "Finálně uložená".
QString PaymentStateText(const QVariant& hash);
// Every payment application of the document by key, with the table's filter off.
QList<PaymentListRow> ReadPaymentList();
// The key of a new payment application: the largest key of all rows (at least 0) plus one.
double NextPaymentId();
// Makes the row with the key current, filter off; false when there is none.
bool LocatePayment(double id);
// Deletes the payment application's attachments, then its row.
void DeletePayment(double id);
// Replaces the attachments of a new payment application by the ones its measure requires
// (code list DEF_PRILOHY, rows marked for payment applications). A document without a
// chosen measure gets none. Returns how many were made.
int BuildRequiredPaymentAttachments(double id);

// The account number as it is saved: the IBAN when one is given, else prefix "-" number.
QString PaymentAccountNumber(const QString& iban, const QString& prefix, const QString& number);
// The saved account number taken apart again for the edits: "prefix-number" of digits is
// the domestic form, anything else an IBAN.
struct AccountParts {
    QString Iban;
    QString Prefix;
    QString Number;
};
AccountParts SplitPaymentAccountNumber(const QString& saved);
// Whether the account currency asks for the domestic account form (CZK, any letter case).
bool IsDomesticCurrency(const QString& currency);

} // namespace dotarix
