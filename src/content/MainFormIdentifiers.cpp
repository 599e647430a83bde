/*
 * Validates the applicant's identifier edits as they are left and reports the result on the edit.
 * It keeps the bank-account edits consistent with the entered currency: a domestic currency opens
 * the two account-number parts and locks the IBAN, and a foreign one does the opposite.
 * eCURRENCYExit also clears the account when the currency crosses between domestic and foreign,
 * comparing against settledCurrency_, which it updates. Short names are filled from the full names
 * when left empty.
 */
#include "content/MainForm.h"

#include "content/ValidatorsOnExit.h"
#include "document/AppState.h"

#include <QLineEdit>

namespace dotarix {

namespace {

const QString kCzk = QStringLiteral("CZK");

// Senders that are not line edits are ignored; the check's result is always reported, valid or
// not.
void CheckEdit(QObject* sender, ValidationResult (*check)(const QString&))
{
    if (auto* edit = qobject_cast<QLineEdit*>(sender))
        ReportOnEdit(edit, check(ValueForCheck(edit)));
}

} // namespace

void TMainForm::CheckOrientNo(QObject* sender)
{
    CheckEdit(sender, CheckHouseNumber);
}

void TMainForm::CheckPIN(QObject* sender)
{
    CheckEdit(sender, CheckBirthNumber);
}

void TMainForm::CheckBIN(QObject* sender)
{
    CheckEdit(sender, CheckCompanyNumber);
}

void TMainForm::CheckTIN(QObject* sender)
{
    CheckEdit(sender, CheckTaxNumber);
}

void TMainForm::CheckPhone(QObject* sender)
{
    CheckEdit(sender, CheckPhoneNumber);
}

void TMainForm::CheckCurrency(QObject* sender)
{
    CheckEdit(sender, dotarix::CheckCurrency);
}

void TMainForm::eIBANExit(QObject* sender)
{
    LeaveIban(qobject_cast<QLineEdit*>(sender));
}

void TMainForm::eABOExit(QObject* sender)
{
    // The part edits are passed along with the sender, so the account can be judged from both
    // parts.
    LeaveAccountPart(qobject_cast<QLineEdit*>(sender), Component<QLineEdit>(QStringLiteral("eABO1")),
        Component<QLineEdit>(QStringLiteral("eABO2")));
}

void TMainForm::ApplyCurrencyState()
{
    auto* currency = Component<QLineEdit>(QStringLiteral("eCURRENCY"));
    if (!currency)
        return;
    // Only for the EQUAL programmes does an empty currency default to CZK; elsewhere it stays
    // empty, which counts as foreign.
    if (currency->text().trimmed().isEmpty()
        && Config().IsOPName({ QStringLiteral("EQUAL"), QStringLiteral("EQUAL-TA") }))
        currency->setText(kCzk);
    const bool domestic = currency->text().trimmed().compare(kCzk, Qt::CaseInsensitive) == 0;
    // Kept trimmed and upper-cased, so later comparisons with kCzk can be exact.
    currency_ = currency->text().trimmed().toUpper();
    // In view mode the currency is still recorded, but the read-only states are left as the view
    // set them.
    if (FormMode() == OpenMode::View)
        return;
    SetReadOnlyControl(QStringLiteral("eABO1"), !domestic);
    SetReadOnlyControl(QStringLiteral("eABO2"), !domestic);
    SetReadOnlyControl(QStringLiteral("eIBAN"), domestic);
    for (const char* name : { "eABO1", "eABO2", "eIBAN" }) {
        // Read-only edits are passed over by the tab key.
        if (auto* edit = Component<QLineEdit>(QLatin1String(name)))
            edit->setFocusPolicy(edit->isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
    }
}

void TMainForm::eCURRENCYChange(QObject*)
{
    // Skipped while loading, so filling the form does not rearrange the account edits.
    if (!loading_)
        ApplyCurrencyState();
}

void TMainForm::eCURRENCYExit(QObject* sender)
{
    auto* currency = qobject_cast<QLineEdit*>(sender);
    if (!currency)
        return;
    // Compared with the currency as the field was entered: typing applies each keystroke.
    const QString before = settledCurrency_;
    const QString upper = currency->text().toUpper();
    if (upper != currency->text())
        currency->setText(upper);
    ApplyCurrencyState();
    settledCurrency_ = currency_;
    // Changing between the domestic and a foreign currency makes the entered account void.
    if (!before.isEmpty() && (before == kCzk) != (currency_ == kCzk)) {
        for (const char* name : { "eIBAN", "eABO1", "eABO2" })
            SetControlText(QLatin1String(name), QString());
    }
    ReportOnEdit(currency, dotarix::CheckCurrency(ValueForCheck(currency)));
}

void TMainForm::APL_SUBJECT_NAMEExit(QObject*)
{
    const QString name = ControlText(QStringLiteral("APL_SUBJECT_NAME"));
    // Fills the short name only where the form has one, the name is given and the short name is
    // still empty. It takes the first 10 characters.
    if (!FindComponent(QStringLiteral("APL_SUBJECT_NAME_SHORT")) || name.isEmpty()
        || !ControlText(QStringLiteral("APL_SUBJECT_NAME_SHORT")).isEmpty())
        return;
    SetControlText(QStringLiteral("APL_SUBJECT_NAME_SHORT"), name.left(10));
}

void TMainForm::PRJ_PROJECT_NAMEExit(QObject*)
{
    const QString name = ControlText(QStringLiteral("PRJ_PROJECT_NAME"));
    // Unlike the applicant's, a project name is copied whole, and only when it fits in 50
    // characters; a longer one leaves the short name empty.
    if (!FindComponent(QStringLiteral("PRJ_PROJECT_NAME_SHORT")) || name.isEmpty() || name.size() > 50
        || !ControlText(QStringLiteral("PRJ_PROJECT_NAME_SHORT")).isEmpty())
        return;
    SetControlText(QStringLiteral("PRJ_PROJECT_NAME_SHORT"), name);
}

} // namespace dotarix
