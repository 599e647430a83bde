/*
 * Implements the payment application form: it loads and saves the current PAYMENT_APPLICATION row,
 * applies the account and currency rules, and fills the headings from other tables. The row is
 * chosen by AppState::CurrentPaymentId. The first non-spontaneous show of a new form sets that key
 * and prepares the required attachments, LoadData takes the key from a loaded row, and SaveData
 * appends the row on the first save and filters the table to it. The three account edits are not
 * bound to data: LoadData splits the saved number into them, and SaveData joins them into
 * CLA_ACCOUNT_NUMBER before the generic save. The currency edit decides, through
 * ApplyCurrencyRule, which account form is required and editable.
 */
#include "payments/PlatbaForm.h"

#include "payments/PaymentRows.h"

#include "content/ValidatorsOnExit.h"
#include "controls/NaxMemo.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "engines/dataset/Field.h"
#include "forms/FormClasses.h"
#include "forms/MemoDetailForm.h"
#include "forms/ScaleFormToScreen.h"
#include "platform/Error.h"
#include "platform/Prompts.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>

namespace dotarix {

namespace {

const QString kPayments = QStringLiteral("PAYMENT_APPLICATION");

// Invalid and null variants count the same, so both read as empty text through ValueText.
bool IsNullValue(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

QString ValueText(const QVariant& value)
{
    return IsNullValue(value) ? QString() : value.toString();
}

} // namespace

TPlatbaForm::TPlatbaForm(QWidget* owner)
    : TDotarixForm(owner)
{
}

QTabWidget* TPlatbaForm::PageControl() const
{
    return Component<QTabWidget>(QStringLiteral("pcGroups"));
}

QLineEdit* TPlatbaForm::Edit(const char* name) const
{
    return Component<QLineEdit>(QLatin1String(name));
}

// A missing edit gives empty text, so the checks below treat an absent control as not filled in.
QString TPlatbaForm::Text(const char* name) const
{
    const QLineEdit* edit = Edit(name);
    return edit ? ValueForCheck(edit) : QString();
}

void TPlatbaForm::SetText(const char* name, const QString& text)
{
    if (QLineEdit* edit = Edit(name))
        edit->setText(text);
}

void TPlatbaForm::showEvent(QShowEvent* event)
{
    TDotarixForm::showEvent(event);
    // Shows that come from the window system, such as restoring a minimized window, are skipped;
    // only shows the program asks for refresh the form.
    if (event->spontaneous())
        return;
    if (!shown_) {
        shown_ = true;
        ScaleFormToScreen(this);
        if (FormMode() == OpenMode::New) {
            // The modified flag is saved here and restored after the attachments are built, so the
            // prepared attachments do not count as a change by the user.
            const bool modified = Modified();
            // The key is the largest existing key plus one. With keys 1 and 3 the new key is 4;
            // with no rows it is 1.
            AppState::Instance().CurrentPaymentId = qint64(NextPaymentId());
            try {
                // The attachments are made under the new key before the payment row exists; that
                // row is appended only at the first save.
                BuildRequiredPaymentAttachments(double(AppState::Instance().CurrentPaymentId));
            } catch (const std::exception& error) {
                // The form stays usable; the attachments can still be added by hand.
                Prompts::Current().ErrorBox(QStringLiteral("Povinné přílohy nelze připravit"),
                    QStringLiteral(
                        "Povinné přílohy žádosti o platbu se nepodařilo připravit z důvodu chyby: ")
                        + ErrorMessage(error));
            }
            SetModified(modified);
        }
    }
    // Headings and the attachment tab are refreshed on every program show, not only the first, so
    // they follow changes made elsewhere.
    FillHeadings();
    RefreshAttachmentTab();
}

void TPlatbaForm::FillHeadings()
{
    // Read past any filter of the tables, which stay as they are.
    const auto unfiltered = [](const QString& table, const QString& key, const QString& field) {
        Dataset* rows = AppState::Instance().DocumentDataList().Find(table);
        if (!rows || !rows->Active() || !rows->FindField(key) || !rows->FindField(field))
            return QString();
        const bool filtered = rows->Filtered();
        rows->SetFiltered(false);
        const QVariant value = rows->Lookup(key, 1, field);
        rows->SetFiltered(filtered);
        return ValueText(value);
    };
    // Setting the heading texts would otherwise mark the form as modified.
    const bool modified = Modified();
    if (auto* name = Edit("CLA_PROJECT_NAME"))
        name->setText(
            unfiltered(QStringLiteral("PROJECT"), QStringLiteral("ID_PROJECT"), QStringLiteral("NAME_CZ")));
    if (auto* applicant = Edit("CLA_APPLICANT"))
        applicant->setText(unfiltered(
            QStringLiteral("SUBJECT"), QStringLiteral("ID_SUBJECT"), QStringLiteral("SUBJECT_NAME")));
    SetModified(modified);
}

void TPlatbaForm::LoadData()
{
    TDotarixForm::LoadData();
    Dataset& payments = DocumentTable(kPayments);
    // With no row loaded, CurrentPaymentId and the account edits keep what they had.
    if (payments.IsEmpty())
        return;
    // The key field holds a floating value, and the state keeps it as an integer.
    AppState::Instance().CurrentPaymentId
        = qint64(payments.FieldByName(QStringLiteral("ID_PAYMENT_APPLICATION"))->Value().toDouble());
    // Any non-empty hash text marks the payment as finally saved.
    finallySaved_ = !ValueText(payments.FieldByName(QStringLiteral("HASH"))->Value()).isEmpty();
    // The account edits are not bound: the saved number is taken apart again, so that saving
    // once more writes the same account and not an empty one.
    ShowAccount(ValueText(payments.FieldByName(QStringLiteral("ACCOUNT_NO"))->Value()));
    // The currency has already been loaded by the generic LoadData, so the rule can now choose
    // which account edits are required.
    ApplyCurrencyRule();
}

void TPlatbaForm::ShowAccount(const QString& saved)
{
    const AccountParts parts = SplitPaymentAccountNumber(saved);
    SetText("eIBAN", parts.Iban);
    SetText("eABO1", parts.Prefix);
    SetText("eABO2", parts.Number);
}

bool TPlatbaForm::SaveData()
{
    auto& state = AppState::Instance();
    Dataset& payments = DocumentTable(kPayments);
    const double id = double(state.CurrentPaymentId);
    if (FormMode() == OpenMode::New) {
        // The new row is appended with the filter off. The mode then switches to Edit, so a second
        // save does not append another row.
        payments.SetFiltered(false);
        AppendWithNextKey(kPayments, QStringLiteral("ID_PAYMENT_APPLICATION"), id, 0);
        SetFormMode(OpenMode::Edit);
    }
    // The table is narrowed to this payment's row and its cursor is put on it, so the generic save
    // writes into that row.
    ApplyFilter(kPayments, PaymentFilter(id));
    payments.First();

    // Nothing entered is no account: "-" alone would read as one.
    const QString iban = Text("eIBAN");
    const QString prefix = Text("eABO1");
    const QString number = Text("eABO2");
    // With all three edits empty the account stays empty. Otherwise the IBAN wins if given, and
    // prefix 19 with number 123 becomes "19-123".
    const QString account = iban.isEmpty() && prefix.isEmpty() && number.isEmpty()
        ? QString()
        : PaymentAccountNumber(iban, prefix, number);
    SetText("CLA_ACCOUNT_NUMBER", account);
    // The account state is null when there is no account and 0 otherwise.
    SetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.ACCOUNT_ID_STATE"),
        account.trimmed().isEmpty() ? QVariant() : QVariant(0));
    // The subject key is written only after a successful generic save.
    if (!TDotarixForm::SaveData())
        return false;
    SetDocumentValue(QStringLiteral("PAYMENT_APPLICATION.ID_SUBJECT"), 1);
    return true;
}

bool TPlatbaForm::Validate()
{
    // The currency is handled first: it is uppercased and the account form it does not use is
    // cleared, so the checks below see only the relevant edits.
    LeaveCurrency();
    QLineEdit* prefix = Edit("eABO1");
    QLineEdit* number = Edit("eABO2");
    // The domestic parts are checked on leaving only when either of them holds text.
    if (!(Text("eABO1") + Text("eABO2")).isEmpty()) {
        LeaveAccountPart(prefix);
        LeaveAccountPart(number);
    }
    // A number given with neither an IBAN nor a prefix gets a prefix of six zeros, so the domestic
    // check sees a complete pair.
    if (Text("eIBAN").isEmpty() && Text("eABO1").isEmpty() && !Text("eABO2").isEmpty())
        SetText("eABO1", QStringLiteral("000000"));

    // Each later check warns only while result is still true. So at most one warning appears per
    // call, and focus goes to the first failing edit.
    bool result = TDotarixForm::Validate();
    const QString caption = QStringLiteral("Číslo účtu není platné");
    if (QLineEdit* iban = Edit("eIBAN"); iban && !Text("eIBAN").isEmpty()) {
        // Spaces are removed before the IBAN check, so an IBAN typed in groups passes; the warning
        // shows the trimmed text as typed.
        const QString compact = Text("eIBAN").remove(QLatin1Char(' '));
        if (!IsIban(compact) && result) {
            iban->setFocus();
            Prompts::Current().Warning(caption,
                QStringLiteral("Vyplněné číslo účtu \"%1\" není platné (musí být ve formátu IBAN).")
                    .arg(Text("eIBAN").trimmed()));
            result = false;
        }
    }
    if (prefix && number && !(Text("eABO1").isEmpty() && Text("eABO2").isEmpty())) {
        if (!IsDomesticAccount(Text("eABO1"), Text("eABO2")) && result) {
            prefix->setFocus();
            Prompts::Current().Warning(caption,
                QStringLiteral("Vyplněné číslo účtu \"%1\" není platné (musí být ve formátu ABO).")
                    .arg((Text("eABO1") + QLatin1Char('-') + Text("eABO2")).trimmed()));
            result = false;
        }
    }
    const QString currency = Text("NaxEdit1");
    // An empty currency passes here; a non-empty one must satisfy IsCurrency.
    if (!currency.isEmpty() && !IsCurrency(currency) && result) {
        Prompts::Current().Warning(QStringLiteral("Nesprávně vyplněné pole"),
            QStringLiteral("Měna účtu může být pouze CZK nebo EUR!"));
        result = false;
    }
    return result;
}

void TPlatbaForm::ApplyCurrencyRule()
{
    const bool domestic = IsDomesticCurrency(Text("NaxEdit1"));
    const bool viewing = FormMode() == OpenMode::View;
    // chosen means the edit is required and editable. In view mode, required edits keep the
    // read-only state the form gave them, while the other edits are still made read-only,
    // unfocusable and coloured like a button.
    const auto apply = [this, viewing](const char* name, bool chosen) {
        QLineEdit* edit = Edit(name);
        if (!edit)
            return;
        edit->setProperty("RequiredField", chosen);
        if (chosen && viewing)
            return;
        // Controls with their own read-only interface use it; a plain QLineEdit uses setReadOnly.
        if (auto* readOnly = dynamic_cast<INaxReadOnly*>(edit))
            readOnly->SetReadOnly(!chosen);
        else
            edit->setReadOnly(!chosen);
        edit->setFocusPolicy(chosen ? Qt::StrongFocus : Qt::NoFocus);
        // An invalid QColor is stored for editable edits, and the palette's button colour for
        // locked ones.
        edit->setProperty("Color", chosen ? QColor() : edit->palette().color(QPalette::Button));
    };
    apply("eABO1", domestic);
    apply("eABO2", domestic);
    apply("eIBAN", !domestic);
}

bool TPlatbaForm::LeaveCurrency()
{
    QLineEdit* currency = Edit("NaxEdit1");
    if (!currency)
        return true;
    // For example "czk" becomes "CZK"; the text is set only when uppercasing changed it.
    const QString upper = currency->text().toUpper();
    if (upper != currency->text())
        currency->setText(upper);
    ApplyCurrencyRule();
    const ValidationResult check = dotarix::CheckCurrency(ValueForCheck(currency));
    // A mistyped currency keeps the account the user entered until the currency is right.
    if (check.ok) {
        if (IsDomesticCurrency(upper)) {
            SetText("eIBAN", QString());
        } else {
            SetText("eABO1", QString());
            SetText("eABO2", QString());
        }
    }
    return ReportOnEdit(currency, check);
}

bool TPlatbaForm::LeaveAccountPart(QLineEdit* part)
{
    // Both domestic parts go to the check, because prefix and number are valid only as a pair.
    return dotarix::LeaveAccountPart(part, Edit("eABO1"), Edit("eABO2"));
}

// Runs on every change of the currency text, so the editable account form follows the typing
// without leaving the edit.
void TPlatbaForm::NaxEdit1Change(QObject*)
{
    ApplyCurrencyRule();
}

void TPlatbaForm::NaxEdit1Exit(QObject*)
{
    LeaveCurrency();
}

// This reports on the currency only: it neither rewrites its case nor clears account edits.
void TPlatbaForm::CheckCurrency(QObject* sender)
{
    if (auto* edit = qobject_cast<QLineEdit*>(sender))
        ReportOnEdit(edit, dotarix::CheckCurrency(ValueForCheck(edit)));
}

void TPlatbaForm::eIBANExit(QObject* sender)
{
    LeaveIban(qobject_cast<QLineEdit*>(sender));
}

void TPlatbaForm::eABOExit(QObject* sender)
{
    LeaveAccountPart(qobject_cast<QLineEdit*>(sender));
}

// Copies the bank details of the subject row with key 1 into the edits. The table's filter text
// and Filtered flag are saved here and restored afterwards.
void TPlatbaForm::bCopyBankDataClick(QObject*)
{
    Dataset* subjects = AppState::Instance().DocumentDataList().Find(QStringLiteral("SUBJECT"));
    if (!subjects || !subjects->Active())
        return;
    const QString filter = subjects->Filter();
    const bool filtered = subjects->Filtered();
    try {
        subjects->SetFiltered(false);
        // The filter is off while its text changes and is switched on only afterwards.
        subjects->SetFilter(QStringLiteral("ID_SUBJECT=1"));
        subjects->SetFiltered(true);
        subjects->First();
        static const char* const kCopied[][2] = {
            { "ACCOUNT_IBAN", "eIBAN" },
            { "ACCOUNT_ABO1", "eABO1" },
            { "ACCOUNT_ABO2", "eABO2" },
            { "ACCOUNT_CURRENCY", "NaxEdit1" },
            { "BANK_NAME", "CLA_BANK_NAME" },
            { "BANK_CODE", "CLA_BANK_CODE" },
        };
        for (const auto& copied : kCopied) {
            const Field* field = subjects->FindField(QLatin1String(copied[0]));
            if (!field)
                continue;
            // An empty subject table clears the edits; a field that does not exist leaves its edit
            // as it is.
            SetText(copied[1], subjects->IsEmpty() ? QString() : ValueText(field->Value()));
        }
    } catch (const std::exception&) {
        // Copying is a convenience; what could not be copied is simply not there.
    }
    // The catch above only swallows errors, so the filter is always restored here, even after a
    // failed copy.
    subjects->SetFiltered(false);
    subjects->SetFilter(filter);
    subjects->SetFiltered(filtered);
    // The edits are not all bound, so the change is reported explicitly to mark the form modified.
    DataChanged(this);
}

void TPlatbaForm::CLA_REASONSDblClick(QObject* sender)
{
    auto* memo = qobject_cast<TNaxMemo*>(sender);
    // When the sender is not a memo, the CLA_REASONS memo is used.
    if (!memo)
        memo = Component<TNaxMemo>(QStringLiteral("CLA_REASONS"));
    // The detail window is read-only when the form is in View mode.
    ShowMemoDetail(this, FormMode() == OpenMode::View, memo);
}

bool TPlatbaForm::DotarixFormCloseQuery(QObject*)
{
    // The form agrees to close only while the application itself is closing; an ordinary close
    // request is refused.
    return AppState::Instance().Closing;
}

bool TPlatbaForm::CloseQuery()
{
    return DotarixFormCloseQuery(this);
}

void TPlatbaForm::pcGroupsChange(QObject*)
{
    RefreshAttachmentTab();
    const QTabWidget* pages = PageControl();
    // Opening the CLAIM tab reapplies the currency rule, and any error from it is ignored so
    // switching tabs still succeeds.
    if (pages && pages->currentWidget()
        && pages->currentWidget()->objectName().compare(QLatin1String("CLAIM"), Qt::CaseInsensitive) == 0) {
        try {
            ApplyCurrencyRule();
        } catch (const std::exception&) {
        }
    }
}

void TPlatbaForm::MakeFinal()
{
    // The mode switches to View first, so the following RefreshAttachmentTab disables New, Edit
    // and Delete. APPENDIX_VIEW is left out of the read-only list so attachments can still be
    // viewed.
    SetFormMode(OpenMode::View);
    finallySaved_ = true;
    ControlList kept;
    if (auto* view = qobject_cast<QWidget*>(FindComponent(QStringLiteral("APPENDIX_VIEW"))))
        kept << view;
    SetFormReadOnly(kept);
    RefreshAttachmentTab();
}

void TPlatbaForm::Refresh()
{
    RefreshAttachmentTab();
}

void RegisterPaymentForms()
{
    // The form class is registered under the same name as the C++ class.
    RegisterFormClass<TPlatbaForm>(QStringLiteral("TPlatbaForm"));
}

} // namespace dotarix
