/*
 * The main application form. Its load and save run the base form's data transfer plus extra steps
 * for transfer preferences, subjects, derived control states, the schedule and indicators. The
 * loading_ flag marks the phases that set derived states, and the modified flag is kept and put
 * back so that defaults do not count as user edits. Helpers read and write controls by component
 * name across several control kinds. Transfer preferences are stored as a bit mask in
 * ECDB.TRANS_PREF, one bit per code in TransPrefCodes.
 */
#include "content/MainForm.h"

#include "programme/ProgrammeFamilies.h"

#include "content/AddressDialog.h"
#include "content/ApplicantRows.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxNumEdit.h"
#include "document/AppState.h"
#include "document/DocumentAccess.h"
#include "engines/dataset/Dataset.h"
#include "forms/FieldBinding.h"
#include "forms/FormControls.h"
#include "forms/ScaleFormToScreen.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <cmath>

namespace dotarix {

TMainForm::TMainForm(QWidget* owner)
    : TDotarixForm(owner)
{
    // Attachments added on the application form belong to the project, not to the payment
    // application edited last.
    AppState::Instance().CurrentPaymentId = -1;
}

QTabWidget* TMainForm::PageControl() const
{
    return Component<QTabWidget>(QStringLiteral("pcGroups"));
}

void TMainForm::bAddress_APLClick(QObject*)
{
    ShowAddressDialog(*this, Component<QLineEdit>(QStringLiteral("eADDRESS_APL")), true, true);
}

void TMainForm::LoadData()
{
    // loading_ is reset on a normal exit and also when an exception is thrown, which is then
    // passed on.
    loading_ = true;
    try {
        TDotarixForm::LoadData();
        // Defaults filled in here are no change of the user's.
        const bool modified = Modified();
        LoadTransPref();
        LoadSubjects();
        ApplyDerivedStates();
        AfterLoadProgrammeStructure();
        RefreshKeyActivities();
        // Putting back the earlier flag undoes any modification the load steps set.
        SetModified(modified);
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
}

void TMainForm::AfterDefinition()
{
    // List visibility is applied first, and then derived states run under the same loading_ and
    // modified handling as LoadData.
    ApplyListVisibility();
    // A new document is never loaded, so its controls get their derived states here.
    loading_ = true;
    const bool modified = Modified();
    try {
        ApplyDerivedStates();
    } catch (...) {
        loading_ = false;
        throw;
    }
    SetModified(modified);
    loading_ = false;
}

void TMainForm::ApplyDerivedStates()
{
    ApplyCurrencyState();
    // The currency just applied is recorded as the settled one.
    settledCurrency_ = currency_;
    // The reason rules run for every box of every rule.
    for (const ReasonRule& rule : ReasonRules()) {
        for (const QString& box : rule.boxes)
            ApplyReasonRules(box);
    }
    // The handlers are called directly, with the form as sender, so that dependent controls match
    // the loaded values.
    STA_RECIPIENT_LAST_3_YEARSCheckChange(this);
    DSC_HAS_MEASURESCheckChange(this);
    MUL_HAS_EFFECTSCheckChange(this);
    techkPRJ_DIFF_PRJCheckChange(this);
    tchbPRJ_DSC_USE_JOINTCheckChange(this);
    tdblcOTHER_COUNTRY_RELATIONChange(this);
    APL_LEGALClick(this);
}

bool TMainForm::SaveData()
{
    // Financing is refilled before the base save; the remaining steps run only when the base save
    // succeeds.
    RefillFinancing2();
    if (!TDotarixForm::SaveData())
        return false;
    SettleApplicantRows();
    SaveTransPref();
    SaveSubjects();
    SaveScheduleAndIndicators();
    return true;
}

bool TMainForm::LoadingFinished()
{
    return AppState::Instance().LoadingFinished;
}

void TMainForm::SetLoadingFinished(bool finished)
{
    AppState::Instance().LoadingFinished = finished;
}

double TMainForm::EditValue(const QString& name) const
{
    QObject* control = FindComponent(name);
    if (auto* number = qobject_cast<TNaxNumEdit*>(control)) {
        // A numeric edit whose Value throws Error counts as 0; a missing or unknown control also
        // gives 0.
        try {
            return number->Value();
        } catch (const Error&) {
            return 0; // a half-typed number counts as nothing yet
        }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return ValueToNumber(TextToValue(edit->text()));
    if (auto* value = dynamic_cast<INaxDBValue*>(control))
        return ValueToNumber(value->GetDBValue());
    return 0;
}

void TMainForm::SetEditValue(const QString& name, double value)
{
    QObject* control = FindComponent(name);
    // Nothing is written when the control already holds the value.
    if (!control || EditValue(name) == value)
        return;
    if (auto* number = qobject_cast<TNaxNumEdit*>(control))
        number->SetValue(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(QLocale().toString(value, 'f', QLocale::FloatingPointShortest));
    else if (auto* dbValue = dynamic_cast<INaxDBValue*>(control))
        dbValue->SetDBValue(value);
}

bool TMainForm::ControlShown(const QString& name) const
{
    auto* widget = qobject_cast<QWidget*>(FindComponent(name));
    if (!widget)
        return false;
    // Every ancestor up to the form must be visible; one hidden parent makes the control count as
    // not shown.
    for (const QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (!IsControlVisible(w))
            return false;
    }
    return true;
}

bool TMainForm::IsChecked(const QString& name) const
{
    auto* box = Component<TNaxCheckBox>(name);
    return box && box->Checked();
}

void TMainForm::SetChecked(const QString& name, bool checked)
{
    if (auto* box = Component<TNaxCheckBox>(name))
        box->SetChecked(checked);
}

void TMainForm::SetRequired(const QString& name, bool required)
{
    // The value is stored as the dynamic property RequiredField on the control.
    if (QObject* control = FindComponent(name))
        control->setProperty("RequiredField", required);
}

void TMainForm::SetReadOnlyControl(const QString& name, bool readOnly)
{
    if (auto* control = dynamic_cast<INaxReadOnly*>(FindComponent(name)))
        control->SetReadOnly(readOnly);
}

void TMainForm::SetEnabledControl(const QString& name, bool enabled)
{
    if (auto* widget = qobject_cast<QWidget*>(FindComponent(name)))
        SetControlEnabled(widget, enabled);
}

QString TMainForm::ControlText(const QString& name) const
{
    QObject* control = FindComponent(name);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (auto* value = dynamic_cast<INaxDBValue*>(control))
        return value->GetDBValue().toString();
    return QString();
}

void TMainForm::SetControlText(const QString& name, const QString& text)
{
    QObject* control = FindComponent(name);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        memo->setPlainText(text);
    else if (auto* value = dynamic_cast<INaxDBValue*>(control))
        value->SetDBValue(text.isEmpty() ? QVariant() : QVariant(text));
}

const QStringList& TMainForm::TransPrefCodes()
{
    // Position in this list is the bit number in TRANS_PREF. Example: "CZ" at index 2 is bit value
    // 4, so a reordering would read stored masks differently.
    static const QStringList codes
        = { QStringLiteral("BEFR"), QStringLiteral("BENL"), QStringLiteral("CZ"), QStringLiteral("DK"),
              QStringLiteral("DE"), QStringLiteral("EE"), QStringLiteral("EL"), QStringLiteral("ES"),
              QStringLiteral("FR"), QStringLiteral("IE"), QStringLiteral("IT"), QStringLiteral("CY"),
              QStringLiteral("LV"), QStringLiteral("LT"), QStringLiteral("LU"), QStringLiteral("HU"),
              QStringLiteral("MT"), QStringLiteral("NL"), QStringLiteral("AT"), QStringLiteral("PL"),
              QStringLiteral("PT"), QStringLiteral("SI"), QStringLiteral("SK"), QStringLiteral("FI"),
              QStringLiteral("SE"), QStringLiteral("UKGB"), QStringLiteral("UKNI"), QStringLiteral("NO") };
    return codes;
}

namespace {

TNaxCheckBox* TransPrefBox(const TMainForm& form, const QString& code)
{
    return form.Component<TNaxCheckBox>(QStringLiteral("cbTRANS_PREF_") + code);
}

bool HasTransPrefBoxes(const TMainForm& form)
{
    // A monitoring configuration never handles the boxes.
    if (IsMonitoring(Config()))
        return false;
    for (const QString& code : TMainForm::TransPrefCodes()) {
        if (TransPrefBox(form, code))
            return true;
    }
    return false;
}

Dataset* EcdbTable()
{
    return AppState::Instance().DocumentDataList().Find(QStringLiteral("ECDB"));
}

} // namespace

void TMainForm::LoadTransPref()
{
    Dataset* ecdb = EcdbTable();
    if (!HasTransPrefBoxes(*this) || !ecdb || !ecdb->FindField(QStringLiteral("TRANS_PREF")))
        return;
    // With no ECDB row, every box is unchecked.
    const qint64 bits
        = ecdb->IsEmpty() ? 0 : GetDocumentValue(QStringLiteral("ECDB.TRANS_PREF")).toLongLong();
    const QStringList& codes = TransPrefCodes();
    for (int i = 0; i < codes.size(); ++i) {
        if (TNaxCheckBox* box = TransPrefBox(*this, codes.at(i)))
            box->SetChecked((bits >> i) & 1);
    }
}

void TMainForm::SaveTransPref()
{
    Dataset* ecdb = EcdbTable();
    if (!HasTransPrefBoxes(*this) || !ecdb || !ecdb->FindField(QStringLiteral("TRANS_PREF")))
        return;
    // A country whose box this definition lacks keeps its stored bit.
    qint64 bits = ecdb->IsEmpty() ? 0 : GetDocumentValue(QStringLiteral("ECDB.TRANS_PREF")).toLongLong();
    const QStringList& codes = TransPrefCodes();
    for (int i = 0; i < codes.size(); ++i) {
        if (TNaxCheckBox* box = TransPrefBox(*this, codes.at(i))) {
            if (box->Checked())
                bits |= qint64(1) << i;
            else
                bits &= ~(qint64(1) << i);
        }
    }
    // With no row and no bits set, nothing is stored; otherwise a row is appended first.
    if (ecdb->IsEmpty()) {
        if (bits == 0)
            return;
        // Without its row the choice would be dropped silently.
        AppendWithNextKey(*ecdb, QStringLiteral("ID_ECDB"), -1, 0);
    }
    SetDocumentValue(QStringLiteral("ECDB.TRANS_PREF"), bits);
}

void TMainForm::SetTitlePicture(const QImage& picture)
{
    auto* page = qobject_cast<QWidget*>(FindComponent(QStringLiteral("PROGRAM_")));
    // A missing page or null picture is ignored, and any earlier picture stays.
    if (!page || picture.isNull())
        return;
    // The label is made only once on the page. It ignores the mouse, and the event filter keeps it
    // sized to the page.
    if (!titlePicture_) {
        titlePicture_ = new QLabel(page);
        titlePicture_->setObjectName(QStringLiteral("TitlePicture"));
        titlePicture_->setScaledContents(true);
        titlePicture_->setAttribute(Qt::WA_TransparentForMouseEvents);
        page->installEventFilter(this);
    }
    titlePicture_->setPixmap(QPixmap::fromImage(picture));
    titlePicture_->setGeometry(page->rect());
    // It is lowered behind the page's other children so that it lies underneath them.
    titlePicture_->lower();
    titlePicture_->show();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // On each resize of the page, the label is stretched to the page's new rect.
    if (titlePicture_ && watched == titlePicture_->parent() && event->type() == QEvent::Resize)
        titlePicture_->setGeometry(static_cast<QWidget*>(watched)->rect());
    return TDotarixForm::eventFilter(watched, event);
}

bool TMainForm::DotarixFormCloseQuery(QObject*)
{
    // Closing is allowed only while AppState reports that the application is closing.
    return AppState::Instance().Closing;
}

bool TMainForm::CloseQuery()
{
    return DotarixFormCloseQuery(this);
}

} // namespace dotarix
