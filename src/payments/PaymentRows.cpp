/*
 * Reads and changes payment applications and their appendices in the document's tables. A payment
 * is identified by a numeric key, which is written as text into the dataset filters used to find,
 * delete and rebuild its rows. The required appendices are copied from a static definition table
 * selected by the project's measure and submeasure. Account numbers are converted between one
 * saved string and IBAN or prefix-number parts.
 */
#include "payments/PaymentRows.h"

#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "store/TableAccess.h"

#include <QRegularExpression>

#include <algorithm>

namespace dotarix {

namespace {

const QString kPayments = QStringLiteral("PAYMENT_APPLICATION");
const QString kPaymentKey = QStringLiteral("ID_PAYMENT_APPLICATION");
const QString kAppendix = QStringLiteral("APPENDIX");

bool IsNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Keys are written into filters as floating numbers in the default rendering: 1, 2.5.
QString KeyText(double key)
{
    return QString::number(key, 'g', 15);
}

// A missing table and an inactive one both give null.
Dataset* ActiveTable(TNaxClientDatasetList& list, const QString& name)
{
    Dataset* table = list.Find(name);
    return table && table->Active() ? table : nullptr;
}

// A single value of a one-row document table; Null when the table is missing or empty.
QVariant OptionalDocumentValue(const QString& table, const QString& field)
{
    Dataset* rows = ActiveTable(AppState::Instance().DocumentDataList(), table);
    if (!rows || !rows->FindField(field))
        return QVariant();
    // Switches the table's filter off as a side effect, so the value comes from its first row
    // overall.
    rows->SetFiltered(false);
    if (rows->IsEmpty())
        return QVariant();
    rows->First();
    return rows->FieldByName(field)->Value();
}

} // namespace

// Id 7 gives "ID_PAYMENT_APPLICATION=7", and 2.5 gives "ID_PAYMENT_APPLICATION=2.5".
QString PaymentFilter(double id)
{
    return kPaymentKey + QLatin1Char('=') + KeyText(id);
}

// A null or empty hash gives the in-progress text; any other hash gives the finally-saved text.
QString PaymentStateText(const QVariant& hash)
{
    return IsNullValue(hash) || hash.toString().isEmpty() ? QStringLiteral("Rozpracovaná")
                                                          : QStringLiteral("Finálně uložená");
}

QList<PaymentListRow> ReadPaymentList()
{
    QList<PaymentListRow> rows;
    Dataset& payments = DocumentTable(kPayments);
    // The filter is switched off so every payment is listed.
    payments.SetFiltered(false);
    for (payments.First(); !payments.Eof(); payments.Next()) {
        PaymentListRow row;
        row.Id = payments.FieldByName(kPaymentKey)->Value().toDouble();
        const QVariant number = payments.FieldByName(QStringLiteral("APPLICATION_NO"))->Value();
        row.Number = IsNullValue(number) ? QString() : number.toString();
        row.Date = payments.FieldByName(QStringLiteral("APPLICATION_DATE"))->Value();
        row.Hash = payments.FieldByName(QStringLiteral("HASH"))->Value();
        rows << row;
    }
    // In the order they were made, whatever the table's row order.
    std::stable_sort(rows.begin(), rows.end(),
        [](const PaymentListRow& a, const PaymentListRow& b) { return a.Id < b.Id; });
    return rows;
}

double NextPaymentId()
{
    return MaxKeyValue(kPayments, kPaymentKey, 0) + 1;
}

bool LocatePayment(double id)
{
    Dataset& payments = DocumentTable(kPayments);
    payments.SetFiltered(false);
    // Searches unfiltered, so a payment outside the table's current filter is still found.
    return payments.Locate(kPaymentKey, id);
}

void DeletePayment(double id)
{
    // The appendices go first, then the payment row. Each table is left unfiltered afterwards
    // rather than narrowed to this payment.
    DeleteRows(kAppendix, PaymentFilter(id));
    DocumentTable(kAppendix).SetFiltered(false);
    DeleteRows(kPayments, PaymentFilter(id));
    DocumentTable(kPayments).SetFiltered(false);
}

// Deletes the payment's appendices, then adds one for each definition matching the measure, the
// submeasure and PRO_ZAD_FAK = 'A'. It returns how many were added. The old appendices are removed
// even when the function returns 0.
int BuildRequiredPaymentAttachments(double id)
{
    auto& state = AppState::Instance();
    Dataset& appendices = DocumentTable(kAppendix);
    DeleteRows(appendices, kPaymentKey + QStringLiteral(" = ") + KeyText(id));
    appendices.SetFiltered(false);

    const QVariant measure
        = OptionalDocumentValue(QStringLiteral("PROJECT_MEASURE"), QStringLiteral("ID_MEASURE"));
    Dataset* definitions = ActiveTable(state.StaticDataList(), QStringLiteral("DEF_PRILOHY"));
    // Without a measure no definition applies, and a filter with an empty key would not parse.
    if (IsNullValue(measure) || !definitions)
        return 0;
    const QVariant subMeasure
        = OptionalDocumentValue(QStringLiteral("PROJECT_SUBMEASURE"), QStringLiteral("ID_SUBMEASURE"));

    // The definitions are collected as plain rows; the static table's filter is restored when the
    // block ends, before any appendix is written.
    QList<QVariantList> required;
    {
        ScopedFilterRestore restore(*definitions);
        definitions->SetFiltered(false);
        // With measure 3 and no submeasure, the filter is "(ID_OPATRENI = 3) AND (PRO_ZAD_FAK =
        // 'A') AND (ID_PODOPATRENI IS NULL )".
        definitions->SetFilter(QStringLiteral("(ID_OPATRENI = ") + KeyText(measure.toDouble())
            + QStringLiteral(") AND (PRO_ZAD_FAK = 'A') AND ")
            + (IsNullValue(subMeasure) ? QStringLiteral("(ID_PODOPATRENI IS NULL )")
                                       : QStringLiteral("(ID_PODOPATRENI = ") + KeyText(subMeasure.toDouble())
                        + QLatin1Char(')')));
        definitions->SetFiltered(true);
        for (definitions->First(); !definitions->Eof(); definitions->Next()) {
            QVariantList row;
            // This order is what the row.at(0) to row.at(4) reads below rely on.
            for (const char* name : { "ID_DEF_PRILOHY", "CISLO", "NAZEV_C", "PRILOHA", "FYZICKE_JMENO" })
                row << definitions->FieldByName(QLatin1String(name))->Value();
            required << row;
        }
    }
    for (const QVariantList& row : std::as_const(required)) {
        AppendWithNextKey(appendices, QStringLiteral("ID_APPENDIX"), -1, 0);
        appendices.Edit();
        try {
            appendices.FieldByName(QStringLiteral("ID_DEF_APPENDIX"))->SetValue(row.at(0));
            appendices.FieldByName(QStringLiteral("ORDER"))->SetValue(row.at(1));
            appendices.FieldByName(QStringLiteral("NAME"))->SetValue(row.at(2));
            appendices.FieldByName(QStringLiteral("DATA"))->SetValue(row.at(3));
            appendices.FieldByName(QStringLiteral("PATH"))->SetValue(row.at(4));
            appendices.FieldByName(kPaymentKey)->SetValue(id);
            appendices.FieldByName(QStringLiteral("TEMP_VALIDITY"))->SetValue(true);
        } catch (...) {
            appendices.Cancel();
            throw;
        }
        PostOrCancel(appendices);
    }
    return int(required.size());
}

// A non-blank IBAN is returned as given, untrimmed. Otherwise the result is "prefix-number", e.g.
// "19-123456", or "-123456" with no prefix.
QString PaymentAccountNumber(const QString& iban, const QString& prefix, const QString& number)
{
    if (!iban.trimmed().isEmpty())
        return iban;
    return prefix + QLatin1Char('-') + number;
}

AccountParts SplitPaymentAccountNumber(const QString& saved)
{
    // Matches up to 6 digits, a dash and up to 10 digits, with optional surrounding spaces. "
    // 19-4567 " splits into "19" and "4567", and "-" alone gives two empty parts. Anything else is
    // kept, trimmed, as an IBAN.
    static const QRegularExpression domestic(QStringLiteral("^\\s*(\\d{0,6})-(\\d{0,10})\\s*$"));
    AccountParts parts;
    const QRegularExpressionMatch match = domestic.match(saved);
    if (match.hasMatch()) {
        parts.Prefix = match.captured(1);
        parts.Number = match.captured(2);
    } else {
        parts.Iban = saved.trimmed();
    }
    return parts;
}

bool IsDomesticCurrency(const QString& currency)
{
    // Case and surrounding spaces are ignored, so " czk" counts as domestic.
    return currency.trimmed().toUpper() == QLatin1String("CZK");
}

} // namespace dotarix
