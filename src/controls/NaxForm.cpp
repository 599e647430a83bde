/*
 * Walks a form's widget tree and handles the form's close sequence. ChildControls gives a widget's
 * direct child controls. It skips windows, scroll bars, splitter handles, a tab widget's bar and a
 * scroll area's frame parts, and never looks inside leaf controls such as views, combos, edits,
 * buttons and labels. The name lookup, the visible-control walk and the read-only and editable
 * switches all build on it. Closing, by closeEvent or done, runs OnClose once, and a queued notice
 * then tells the owner form and frees the form on caFree.
 */
#include "controls/NaxForm.h"

#include "controls/ControlSettings.h"
#include "controls/Nax2AbstractComboBox.h"
#include "controls/NaxHelp.h"
#include "controls/NaxRadioGroup.h"
#include "controls/RadioGroup.h"
#include "platform/Prompts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace dotarix {

namespace {

QTabWidget* TabWidgetOfPage(const QWidget* page)
{
    // A tab page's parent is the tab widget's inner QStackedWidget, whose parent is the tab
    // widget; anything else gives null.
    const QWidget* stack = page ? page->parentWidget() : nullptr;
    if (!qobject_cast<const QStackedWidget*>(stack))
        return nullptr;
    return qobject_cast<QTabWidget*>(stack->parentWidget());
}

// Composite widgets whose inner parts are not controls of the form.
bool IsLeafControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QCalendarWidget*>(widget)
        || qobject_cast<const TNax2AbstractComboBox*>(widget) || qobject_cast<const QLabel*>(widget)
        || qobject_cast<const TRadioGroup*>(widget);
}

bool IsInnerPart(const QWidget* widget)
{
    if (widget->isWindow() || qobject_cast<const QScrollBar*>(widget)
        || qobject_cast<const QSplitterHandle*>(widget))
        return true;
    const QWidget* parent = widget->parentWidget();
    if (qobject_cast<const QTabBar*>(widget) && qobject_cast<const QTabWidget*>(parent))
        return true;
    // The scroll bar containers and corner of a scroll area; its viewport holds content.
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(parent))
        return widget != area->viewport();
    return false;
}

QList<QWidget*> ChildControls(const QWidget* container)
{
    QList<QWidget*> result;
    // A leaf control has no child controls, whatever widgets it holds.
    if (!container || IsLeafControl(container))
        return result;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !IsInnerPart(widget))
            result.append(widget);
    }
    return result;
}

template <typename Meta> bool IsExactly(const QWidget* widget)
{
    // Matches the exact class only, so a subclass of QFrame or QGroupBox is not kept.
    return widget->metaObject() == &Meta::staticMetaObject;
}

// Controls a read-only form leaves alone: containers, labels and browsing grids.
bool KeptByReadOnlyForm(const QWidget* widget)
{
    // Checked first, so a radio group is always set read-only whatever the later tests would
    // match.
    if (qobject_cast<const TRadioGroup*>(widget))
        return false;
    if (qobject_cast<const QLabel*>(widget) || widget->inherits("dotarix::TNaxDBGrid")
        || qobject_cast<const QTabWidget*>(widget) || qobject_cast<const TNaxForm*>(widget)
        || TabWidgetOfPage(widget))
        return true;
    return IsExactly<QWidget>(widget) || IsExactly<QFrame>(widget) || IsExactly<QGroupBox>(widget)
        || IsExactly<QStackedWidget>(widget) || IsExactly<QScrollArea>(widget)
        || IsExactly<QSplitter>(widget);
}

} // namespace

bool IsControlVisible(const QWidget* control)
{
    if (QTabWidget* tabs = TabWidgetOfPage(control)) {
        const int index = tabs->indexOf(const_cast<QWidget*>(control));
        // The stack hides every page but the current one, so a page's own hidden state says
        // nothing; the tab's visibility decides. A page without a tab counts as visible.
        return index < 0 || tabs->isTabVisible(index);
    }
    return !control->isHidden();
}

void ForEachChildControl(QWidget* container, const std::function<void(QWidget*)>& visit)
{
    for (QWidget* child : ChildControls(container)) {
        visit(child);
        // Depth first, parent before children, hidden controls included.
        ForEachChildControl(child, visit);
    }
}

TNaxForm::TNaxForm(QWidget* owner)
    : QDialog(owner)
    , owner_(owner)
{
}

TNaxForm::TNaxForm(QWidget* owner, double key, OpenMode mode)
    : TNaxForm(owner)
{
    recordKey_ = key;
    formMode_ = mode;
}

TNaxForm::TNaxForm(QWidget* owner, double key, OpenMode mode, int aux)
    : TNaxForm(owner, key, mode)
{
    auxiliaryValue_ = aux;
}

TNaxForm::TNaxForm(QWidget* owner, double key, OpenMode mode, const QString& code)
    : TNaxForm(owner, key, mode)
{
    windowCode_ = code;
}

TNaxForm::~TNaxForm() = default;

void TNaxForm::DataChanged(QObject* sender)
{
    modified_ = true;
    if (OnDataChanged)
        OnDataChanged(sender);
    emit DataChangedSignal(sender);
}

QString TNaxForm::WindowCode() const
{
    if (!windowCode_.isEmpty())
        return windowCode_;
    QString name = QString::fromLatin1(metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    // Drops the namespace, so "ns::TForm1" gives "TForm1".
    return colons >= 0 ? name.mid(colons + 2) : name;
}

int TNaxForm::ForEachVisibleControl(QWidget* container, ControlList& list, const ControlStep& step)
{
    for (QWidget* child : ChildControls(container)) {
        if (!IsControlVisible(child))
            continue;
        // The first non-zero result stops the whole walk and is returned.
        if (const int result = step(this, child, list))
            return result;
        if (const int result = ForEachVisibleControl(child, list, step))
            return result;
    }
    return 0;
}

QWidget* TNaxForm::FindControlByName(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    std::function<QWidget*(const QWidget*)> search = [&](const QWidget* container) -> QWidget* {
        for (QWidget* child : ChildControls(container)) {
            // Case-insensitive and depth first; the first match wins, and hidden controls are
            // searched too.
            if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return child;
            if (QWidget* found = search(child))
                return found;
        }
        return nullptr;
    };
    return search(this);
}

void TNaxForm::SetControlsReadOnly(const ControlList& controls)
{
    for (QWidget* control : controls) {
        if (!control)
            continue;
        // Controls with their own read-only mode use it; all others are disabled.
        if (auto* readOnly = dynamic_cast<INaxReadOnly*>(control))
            readOnly->SetReadOnly(true);
        else
            control->setEnabled(false);
    }
}

void TNaxForm::SetFormReadOnly(const ControlList& except)
{
    ControlList unused;
    ForEachVisibleControl(this, unused, [&except](TNaxForm*, QWidget* control, ControlList&) {
        // Returning 0 still walks into the control's children, so those of an excepted container
        // are still made read-only. Hidden controls are left alone.
        if (except.contains(control) || KeptByReadOnlyForm(control))
            return 0;
        if (auto* readOnly = dynamic_cast<INaxReadOnly*>(control))
            readOnly->SetReadOnly(true);
        else
            control->setEnabled(false);
        return 0;
    });
}

void TNaxForm::SetFormEditable(const ControlList& except)
{
    ControlList unused;
    ForEachVisibleControl(this, unused, [&except](TNaxForm*, QWidget* control, ControlList&) {
        // No KeptByReadOnlyForm test here, so containers and labels are enabled as well.
        if (except.contains(control))
            return 0;
        if (auto* readOnly = dynamic_cast<INaxReadOnly*>(control))
            readOnly->SetReadOnly(false);
        else
            control->setEnabled(true);
        return 0;
    });
}

void TNaxForm::ShowWarning(const QString& text)
{
    QString title = ControlSettings::Instance().ApplicationTitle();
    if (title.isEmpty())
        title = QGuiApplication::applicationDisplayName();
    Prompts::Current().Warning(title, text);
}

void TNaxForm::ShowHelpContents()
{
    HelpRequest request;
    request.kind = HelpRequest::Kind::Contents;
    request.context = HelpCommandContents;
    // The form's own help file comes first, then the application's.
    request.helpFile = helpFile_.isEmpty() ? ControlSettings::Instance().ApplicationHelpFile() : helpFile_;
    SendHelpRequest(request);
}

bool TNaxForm::RequestHelp(QWidget* control)
{
    // An OnHelp handler that returns true takes over the request. Otherwise help is resolved for
    // the control, or the form when there is none.
    if (OnHelp && OnHelp(control))
        return true;
    return SendHelpRequest(TNaxHelp::Resolve(control ? control : this));
}

void TNaxForm::keyPressEvent(QKeyEvent* event)
{
    // Only a bare F1; F1 with a modifier goes to the dialog.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        RequestHelp(focusWidget());
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TNaxForm::FormClose(TCloseAction& action)
{
    if (OnClose)
        OnClose(action);
}

void TNaxForm::CloseChildForm(TNaxForm* form, const TNaxPostData& data)
{
    if (OnCloseChildForm)
        OnCloseChildForm(form, data);
    emit ChildFormClosed(form, data);
}

bool TNaxForm::RunCloseHandling(TCloseAction& action)
{
    // The default is caFree. OnClose may change it, and caNone cancels the close.
    action = TCloseAction::caFree;
    FormClose(action);
    return action != TCloseAction::caNone;
}

void TNaxForm::closeEvent(QCloseEvent* event)
{
    // QDialog's own close handling can come back through done or closeEvent; while closing_ is set
    // those calls go straight to QDialog, so OnClose runs only once.
    if (closing_) {
        QDialog::closeEvent(event);
        return;
    }
    TCloseAction action;
    if (!RunCloseHandling(action)) {
        event->ignore();
        return;
    }
    closing_ = true;
    QDialog::closeEvent(event);
    closing_ = false;
    if (action == TCloseAction::caMinimize) {
        // A minimized form stays open and no close notice is posted.
        event->ignore();
        showMinimized();
        return;
    }
    PostCloseNotice(action);
}

void TNaxForm::done(int result)
{
    if (closing_) {
        QDialog::done(result);
        return;
    }
    TCloseAction action;
    if (!RunCloseHandling(action))
        return;
    closing_ = true;
    QDialog::done(result);
    closing_ = false;
    PostCloseNotice(action);
}

void TNaxForm::PostCloseNotice(TCloseAction action)
{
    const TNaxPostData data { formMode_, recordKey_, 0, auxiliaryValue_, QString() };
    QPointer<TNaxForm> self(this);
    // Null unless the owner is a TNaxForm, in which case the child notice is skipped.
    QPointer<TNaxForm> ownerForm(qobject_cast<TNaxForm*>(owner_.data()));
    // Posted, so the owner hears of it only after this form's close handling is over;
    // a freed form goes only after its owner was told.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, ownerForm, data, action]() {
            // Either form may be destroyed before the queued call runs; the QPointers turn that
            // into a skipped step.
            if (ownerForm && self)
                ownerForm->CloseChildForm(self, data);
            if (action == TCloseAction::caFree && self)
                self->deleteLater();
        },
        Qt::QueuedConnection);
}

} // namespace dotarix
