#pragma once

#include <QString>

#include <utility>

namespace dotarix {

// Format and check-digit tests of the identifiers held by the application and payment forms.
// Pure and widget-free; the on-exit checks below build on them.
bool IsHouseNumber(const QString& s);
bool IsBirthNumber(const QString& s);
bool IsCompanyNumber(const QString& s);
bool IsTaxNumber(const QString& s);
bool IsPhoneNumber(const QString& s);
bool IsIban(const QString& s);
bool IsDomesticAccount(const QString& prefix, const QString& number);
bool IsCurrency(const QString& s);

// Domestic account part as stored: only its digits, left-padded with zeros to width (6 for the
// prefix, 10 for the number); empty when it has no digit. Longer digit runs are kept whole so the
// account check rejects them instead of leading digits being dropped unseen.
QString NormaliseAccountPart(const QString& text, int width);

// Outcome of an on-exit check: ok, or the caption and text of the warning to show.
struct ValidationResult {
    bool ok = true;
    QString caption;
    QString message;

    static ValidationResult Ok() { return {}; }
    static ValidationResult Fail(QString caption, QString message)
    {
        return { false, std::move(caption), std::move(message) };
    }
};

// The checks behind the forms' on-exit handlers. An empty value always passes: whether a field
// must be filled is the data check's business.
ValidationResult CheckHouseNumber(const QString& s);
ValidationResult CheckBirthNumber(const QString& s);
ValidationResult CheckCompanyNumber(const QString& s);
ValidationResult CheckTaxNumber(const QString& s);
ValidationResult CheckPhoneNumber(const QString& s);
ValidationResult CheckIban(const QString& s);
// Passes while either part is empty; the pair is only judged once both are filled.
ValidationResult CheckDomesticAccount(const QString& prefix, const QString& number);
ValidationResult CheckCurrency(const QString& s);

} // namespace dotarix
