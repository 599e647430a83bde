/*
 * Implements the definition-driven form. RunConstruction sets the building flag while a construct
 * step reads the definition named after the class, binds the declared members, attaches lookups
 * and calls AfterDefinition. Keyed forms then get their key and mode, load their controls, and
 * become read-only in View mode. Components and event handlers are kept in hashes keyed by
 * lower-case names, and FireEvent invokes a stored handler under RunReported. closeEvent and done
 * both go through RunCloseQuery, and closeApproved_ stops a close that was already answered from
 * asking again.
 */
#include "forms/DotarixForm.h"

#include "document/AppState.h"
#include "forms/DefinitionReader.h"
#include "forms/FieldBinding.h"
#include "forms/FormHandlers.h"
#include "forms/FormShell.h"
#include "forms/LookupAttachment.h"
#include "forms/ReaderError.h"
#include "forms/RequiredFieldCheck.h"
#include "store/ObjectStreamReader.h"

#include <QBuffer>
#include <QCloseEvent>

namespace dotarix {

namespace {

// Shown by ReportLoadErrors together with the collected load error log.
const QString kOldVersionWarning = QStringLiteral(
    "Otevřená žádost pochází ze staré, již nepodporované, verze aplikace. Žádost bude proto otevřena "
    "pouze pro čtení.");

// Marks the process as building a form for the duration of a construction.
class BuildingFlag {
public:
    // Keeps the previous value so a nested construction restores it instead of clearing it.
    BuildingFlag()
        : previous_(AppState::Instance().BuildingForm)
    {
        AppState::Instance().BuildingForm = true;
    }
    ~BuildingFlag() { AppState::Instance().BuildingForm = previous_; }

private:
    bool previous_;
};

} // namespace

TDotarixForm::TDotarixForm(QWidget* owner)
    : TNaxForm(owner)
{
}

TDotarixForm::~TDotarixForm() = default;

QString TDotarixForm::ClassName() const
{
    // For example, dotarix::TDotarixDetail gives TDotarixDetail; a name without :: is returned
    // whole.
    QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

QString TDotarixForm::DefinitionName() const
{
    // Drops the first character, so TDotarixDetail looks up the definition DotarixDetail.
    return ClassName().mid(1);
}

void TDotarixForm::RunConstruction(TDotarixForm& form, const std::function<void(TDotarixForm&)>& construct)
{
    // The flag's destructor restores the previous value on both normal exit and exception.
    BuildingFlag building;
    try {
        construct(form);
    } catch (...) {
        // Create allocated the form with new, so a failing step frees it here and rethrows; the
        // caller never receives it.
        delete &form;
        throw;
    }
}

void TDotarixForm::ConstructPlain()
{
    const QString name = DefinitionName();
    QBuffer* stream = AppState::Instance().WindowDefinitionList().FindBuffer(name);
    // A class with no buffer of its definition name cannot be built at all.
    if (!stream)
        throw ReaderError::DefinitionNotFound(name);
    ReadDefinition(ObjectStreamReader::ReadObject(stream->data()));
    SetWindowCode(QString()); // the class name, whatever the definition said
    // Lookups are attached before AfterDefinition, so detail dialogs size themselves with the
    // lookups already in place.
    PrepareLookups();
    AfterDefinition();
}

void TDotarixForm::ConstructWithKey(double key, OpenMode mode)
{
    ConstructPlain();
    SetRecordKey(key);
    SetFormMode(mode);
    // Defaults to -1; the Create overload taking aux overwrites it after this returns.
    SetAuxiliaryValue(-1);
    // A New form has no stored record, so nothing is loaded.
    if (mode == OpenMode::Edit || mode == OpenMode::View)
        LoadData();
    // Tests FormMode() rather than mode, because ReportLoadErrors can switch an Edit form to View,
    // which then becomes read-only too.
    if (FormMode() == OpenMode::View)
        SetFormReadOnly();
}

void TDotarixForm::ReadDefinition(const ObjectNode& root)
{
    DefinitionReader(*this).Read(root);
    // Members are bound only after the reader has created the components they name.
    BindMembers();
}

void TDotarixForm::BindMembers()
{
    for (const Member& member : members_) {
        QObject* component = FindComponent(member.name);
        // A declared name with no component is skipped; a component of the wrong type makes bind
        // return false and fails the read.
        if (component && !member.bind(component))
            throw ReaderError::InvalidPropertyValue();
    }
}

void TDotarixForm::PrepareLookups()
{
    FormProgress progress;
    ControlList unused;
    // The walk's control list is not used; each visible control is passed to AttachLookup with the
    // form cast back to TDotarixForm.
    ForEachVisibleControl(this, unused, [&progress](TNaxForm* form, QWidget* control, ControlList&) {
        progress.Step();
        AttachLookup(*static_cast<TDotarixForm*>(form), control);
        return 0;
    });
}

void TDotarixForm::LoadData()
{
    // Cleared first so each load reports only its own failures, which AppendLoadError adds to.
    loadErrorLog_.clear();
    {
        FormProgress progress;
        ControlList unused;
        ForEachVisibleControl(this, unused, [&progress](TNaxForm* form, QWidget* control, ControlList&) {
            progress.Step();
            LoadControl(*static_cast<TDotarixForm*>(form), control);
            return 0;
        });
    }
    // Reported after the progress scope has ended.
    if (!loadErrorLog_.isEmpty())
        ReportLoadErrors();
}

void TDotarixForm::ReportLoadErrors()
{
    QString caption = AppState::Instance().Configuration().AppName;
    ShowWarningDialog(caption, kOldVersionWarning, loadErrorLog_);
    // Switching to View here is what makes ConstructWithKey set the form read-only.
    SetFormMode(OpenMode::View);
    if (FormShell().disableFinalSave)
        FormShell().disableFinalSave();
}

bool TDotarixForm::SaveData()
{
    {
        FormProgress progress;
        ControlList unused;
        ForEachVisibleControl(this, unused, [&progress](TNaxForm*, QWidget* control, ControlList&) {
            progress.Step();
            SaveControl(control);
            return 0;
        });
    }
    // Reached only if no SaveControl throws, so an exception leaves the form marked modified.
    // Otherwise the method returns true.
    SetModified(false);
    return true;
}

bool TDotarixForm::Validate()
{
    return CheckRequiredFields(*this);
}

void TDotarixForm::AppendLoadError(const QString& message)
{
    // Each message is preceded by CR LF, so a non-empty log starts with a line break.
    loadErrorLog_ += QLatin1String("\r\n") + message;
}

QObject* TDotarixForm::FindComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    // QPointer yields null for a destroyed component, so its name counts as free again.
    return components_.value(name.toLower()).data();
}

void TDotarixForm::AddComponent(QObject* component)
{
    const QString name = component->objectName();
    if (name.isEmpty())
        return;
    // Names are compared in lower case, so "OK" and "ok" collide.
    if (FindComponent(name))
        throw ReaderError::DuplicateName(name);
    components_.insert(name.toLower(), component);
}

QList<QObject*> TDotarixForm::Components() const
{
    QList<QObject*> result;
    for (const QPointer<QObject>& component : components_) {
        if (component)
            result.append(component);
    }
    return result;
}

void TDotarixForm::SetEventHandler(QObject* component, const QString& event, const QMetaMethod& handler)
{
    // Setting the same component and event again replaces the earlier handler.
    events_.insert({ component, event.toLower() }, handler);
}

QMetaMethod TDotarixForm::EventHandler(QObject* component, const QString& event) const
{
    return events_.value({ component, event.toLower() });
}

bool TDotarixForm::FireEvent(QObject* component, const QString& event)
{
    const QMetaMethod handler = EventHandler(component, event);
    // A handler without the Notify shape is not run, and the event counts as not fired.
    if (!handler.isValid() || !HandlerFits(handler, HandlerShape::Notify))
        return false;
    RunReported([&] { InvokeNotify(this, handler, component); });
    return true;
}

bool TDotarixForm::CloseQuery()
{
    const QMetaMethod handler = EventHandler(this, QStringLiteral("OnCloseQuery"));
    // A form without an OnCloseQuery handler may always close.
    if (!handler.isValid())
        return true;
    bool canClose = true;
    // canClose starts true, so an invocation that does not return a value leaves closing allowed.
    handler.invoke(this, Qt::DirectConnection, Q_RETURN_ARG(bool, canClose), Q_ARG(QObject*, this));
    return canClose;
}

void TDotarixForm::FormClose(TCloseAction& action)
{
    TNaxForm::FormClose(action);
    FireEvent(this, QStringLiteral("OnClose"));
}

void TDotarixForm::showEvent(QShowEvent* event)
{
    TNaxForm::showEvent(event);
    FireEvent(this, QStringLiteral("OnShow"));
}

void TDotarixForm::closeEvent(QCloseEvent* event)
{
    // A close that is already approved by an outer close skips the question.
    if (!closeApproved_ && !RunCloseQuery()) {
        event->ignore();
        return;
    }
    // The dialog's own close handling ends in done(); the question was answered already.
    const bool wasApproved = closeApproved_;
    // Set while the base handling runs, because it ends in done(), which would otherwise query
    // again; restored afterwards for later closes.
    closeApproved_ = true;
    TNaxForm::closeEvent(event);
    closeApproved_ = wasApproved;
}

void TDotarixForm::done(int result)
{
    // accept(), reject() and the base close all arrive here; a refused query returns without
    // setting a result, and the dialog stays open.
    if (!closeApproved_ && !RunCloseQuery())
        return;
    const bool wasApproved = closeApproved_;
    closeApproved_ = true;
    TNaxForm::done(result);
    closeApproved_ = wasApproved;
}

bool TDotarixForm::RunCloseQuery()
{
    // A question answered inside the query (saving, for one) must not ask again.
    if (closeQueryRunning_)
        return true;
    // Closing comes from the user interface; a failure (a save that failed) keeps the form
    // open and is reported.
    closeQueryRunning_ = true;
    // Starts false, so a query that fails inside RunReported keeps the form open.
    bool canClose = false;
    RunReported([&] { canClose = CloseQuery(); });
    closeQueryRunning_ = false;
    return canClose;
}

} // namespace dotarix
