#include "forms/EventWiring.h"

#include "controls/Nax2AbstractComboBox.h"
#include "controls/Nax2DateEdit.h"
#include "controls/NaxCheckBox.h"
#include "controls/NaxCheckBoxGrid.h"
#include "controls/NaxDBGrid.h"
#include "controls/NaxDBLookupComboBox.h"
#include "controls/NaxMaskEdit.h"
#include "controls/NaxRadioGroup.h"
#include "forms/DefinitionReader.h"
#include "forms/DotarixForm.h"
#include "forms/FormHandlers.h"
#include "forms/FormShell.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>

namespace dotarix {

namespace {

// Raises the widget-level events of one component: focus entering and leaving the
// component as a whole (its inner editors and buttons count as the component), the mouse
// over it, double and plain clicks.
class WidgetEventRelay : public QObject {
public:
    enum Event : unsigned { Enter = 1, Exit = 2, DblClick = 4, MouseEnter = 8, MouseLeave = 16, Click = 32 };

    WidgetEventRelay(TDotarixForm& form, QWidget* component)
        : QObject(component)
        , form_(&form)
        , component_(component)
    {
        setObjectName(QStringLiteral("_dotarix_event_relay"));
        Watch(component);
        const QList<QWidget*> inner = component->findChildren<QWidget*>();
        for (QWidget* widget : inner) {
            if (widget->focusPolicy() != Qt::NoFocus)
                Watch(widget);
        }
        if (auto* area = qobject_cast<QAbstractScrollArea*>(component))
            Watch(area->viewport());
    }

    static WidgetEventRelay* Of(TDotarixForm& form, QWidget* component)
    {
        if (auto* relay = component->findChild<WidgetEventRelay*>(
                QStringLiteral("_dotarix_event_relay"), Qt::FindDirectChildrenOnly))
            return relay;
        return new WidgetEventRelay(form, component);
    }

    void Enable(Event event) { events_ |= event; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (!inside_) {
                inside_ = true;
                Fire(Enter, "OnEnter");
            }
            break;
        case QEvent::FocusOut: {
            // A popup of the control or another window taking the focus is no exit: the
            // focus comes back to the same place.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (!inside_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
                break;
            QWidget* now = QApplication::focusWidget();
            if (now && component_ && (now == component_ || component_->isAncestorOf(now)))
                break;
            inside_ = false;
            Fire(Exit, "OnExit");
            break;
        }
        case QEvent::MouseButtonDblClick:
            Fire(DblClick, "OnDblClick");
            break;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* widget = qobject_cast<QWidget*>(watched);
            if (mouse->button() == Qt::LeftButton && widget
                && widget->rect().contains(mouse->position().toPoint()))
                Fire(Click, "OnClick");
            break;
        }
        case QEvent::Enter:
            if (watched == component_)
                Fire(MouseEnter, "OnMouseEnter");
            break;
        case QEvent::Leave:
            if (watched == component_)
                Fire(MouseLeave, "OnMouseLeave");
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Watch(QWidget* widget) { widget->installEventFilter(this); }

    void Fire(Event event, const char* name)
    {
        if (!(events_ & event) || !form_ || !component_)
            return;
        if (event != Exit) {
            form_->FireEvent(component_, QLatin1String(name));
            return;
        }
        // An exit check that sends the focus back to its control makes the control the user
        // moved to lose it again; its own exit check must not answer, or two invalid
        // neighbours would take the focus from each other for ever.
        if (exitRunning_)
            return;
        exitRunning_ = true;
        try {
            form_->FireEvent(component_, QLatin1String(name));
        } catch (...) {
            exitRunning_ = false;
            throw;
        }
        exitRunning_ = false;
    }

    static inline bool exitRunning_ = false;

    QPointer<TDotarixForm> form_;
    QPointer<QWidget> component_;
    unsigned events_ = 0;
    bool inside_ = false;
};

// Connects once per component and event, so that an inherited entry naming the event again
// does not run the handler twice.
bool FirstWiring(QObject* component, const QString& lower)
{
    const QByteArray mark = "_dotarix_wired_" + lower.toLatin1();
    if (component->property(mark.constData()).toBool())
        return false;
    component->setProperty(mark.constData(), true);
    return true;
}

// A page control raises OnChanging and then OnChange for every change of its page; one
// connection serves both so that their order does not depend on the definition's.
void WirePageChange(TDotarixForm& form, QTabWidget* tabs)
{
    if (!FirstWiring(tabs, QStringLiteral("pagechange")))
        return;
    QPointer<TDotarixForm> guarded(&form);
    QObject::connect(tabs, &QTabWidget::currentChanged, &form, [guarded, tabs] {
        // Pages added while the definition is read are no change of the user's.
        if (!guarded || guarded->property(kReadingDefinition).toBool())
            return;
        guarded->FireEvent(tabs, QStringLiteral("OnChanging"));
        guarded->FireEvent(tabs, QStringLiteral("OnChange"));
    });
}

bool WireFormEvent(TDotarixForm& form, const QString& lower, const QMetaMethod& handler)
{
    QPointer<TDotarixForm> guarded(&form);
    if (lower == QLatin1String("onshow") || lower == QLatin1String("onclose")
        || lower == QLatin1String("onclosequery"))
        return true; // raised by the form itself
    if (lower == QLatin1String("ondestroy"))
        return true; // a form being destroyed has no derived part left to run a handler on
    if (lower == QLatin1String("ondatachanged")) {
        // The sender is the control whose change is being reported.
        form.OnDataChanged = [guarded, handler](QObject* sender) {
            if (guarded)
                RunReported([&] { InvokeNotify(guarded, handler, sender); });
        };
        return true;
    }
    if (lower == QLatin1String("onclosechildform")) {
        form.OnCloseChildForm = [guarded, handler](TNaxForm* child, const TNaxPostData&) {
            if (guarded)
                RunReported([&] { InvokeNotify(guarded, handler, child); });
        };
        return true;
    }
    return false;
}

} // namespace

bool WireNotifyEvent(TDotarixForm& form, QObject* component, const QString& event, const QMetaMethod& handler)
{
    const QString lower = event.toLower();
    if (component == &form)
        return WireFormEvent(form, lower, handler);

    QPointer<TDotarixForm> guarded(&form);
    auto fire = [guarded, component, event] {
        if (guarded)
            guarded->FireEvent(component, event);
    };
    auto* widget = qobject_cast<QWidget*>(component);

    if (lower == QLatin1String("onclick")) {
        if (auto* button = qobject_cast<QAbstractButton*>(component)) {
            // Buttons raise their OnClick through the form's event table, so a definition's
            // handler replaces the one a built-in button came with instead of adding to it.
            WireClick(form, button);
        } else if (auto* radio = qobject_cast<TNaxRadioGroup*>(component)) {
            radio->OnClick = [fire](TNaxRadioGroup*) { fire(); };
        } else if (auto* check = qobject_cast<TNaxCheckBox*>(component)) {
            // The box's one change hook raises both of its events.
            check->OnCheckChange = [guarded, check](TNaxCheckBox*) {
                if (!guarded)
                    return;
                guarded->FireEvent(check, QStringLiteral("OnClick"));
                guarded->FireEvent(check, QStringLiteral("OnCheckChange"));
            };
        } else if (auto* lookup = qobject_cast<TNaxDBLookupComboBox*>(component)) {
            // A lookup's click is the user's pick of a row, by mouse or keyboard; a key set
            // by code (loading a document, another handler) is none.
            if (FirstWiring(component, lower))
                QObject::connect(lookup, &QComboBox::activated, &form, fire);
        } else if (widget) {
            WidgetEventRelay::Of(form, widget)->Enable(WidgetEventRelay::Click);
        } else {
            return false;
        }
        return true;
    }
    if (lower == QLatin1String("oncheckchange")) {
        auto* check = qobject_cast<TNaxCheckBox*>(component);
        if (!check)
            return false;
        check->OnCheckChange = [guarded, check](TNaxCheckBox*) {
            if (!guarded)
                return;
            guarded->FireEvent(check, QStringLiteral("OnClick"));
            guarded->FireEvent(check, QStringLiteral("OnCheckChange"));
        };
        return true;
    }
    if (lower == QLatin1String("onexecute")) {
        auto* action = qobject_cast<QAction*>(component);
        if (!action)
            return false;
        if (FirstWiring(component, lower))
            QObject::connect(action, &QAction::triggered, &form, fire);
        return true;
    }
    if (lower == QLatin1String("onchange") || lower == QLatin1String("onchanging")) {
        if (auto* tabs = qobject_cast<QTabWidget*>(component)) {
            WirePageChange(form, tabs);
            return true;
        }
        if (lower == QLatin1String("onchanging"))
            return false;
        if (component->metaObject()->indexOfSignal("DBValueChanged()") < 0)
            return false;
        if (FirstWiring(component, lower))
            ConnectSignal(component, "DBValueChanged()", fire);
        return true;
    }
    if (lower == QLatin1String("onvalidateerror")) {
        if (auto* date = qobject_cast<TNax2DateEdit*>(component))
            date->OnValidateError = [fire](TNax2DateEdit*) { fire(); };
        else if (auto* mask = qobject_cast<TNaxMaskEdit*>(component))
            mask->OnValidateError = [fire](TNaxMaskEdit*) { fire(); };
        else
            return false;
        return true;
    }
    if (lower == QLatin1String("onchangecell")) {
        auto* grid = qobject_cast<TNaxCheckBoxGrid*>(component);
        if (!grid)
            return false;
        grid->OnChangeCell = [fire](TNaxCheckBoxGrid*, int, int) { fire(); };
        return true;
    }
    if (lower == QLatin1String("oncloseup")) {
        if (!qobject_cast<TNaxDBLookupComboBox*>(component)
            && !qobject_cast<TNax2AbstractComboBox*>(component))
            return false;
        if (FirstWiring(component, lower))
            ConnectSignal(component, "ClosedUp()", fire);
        return true;
    }
    if (lower == QLatin1String("ontitleclick")) {
        auto* grid = qobject_cast<TNaxCustomDBGrid*>(component);
        if (!grid)
            return false;
        grid->OnTitleClick = [fire](TNaxCustomDBGrid*, int) { fire(); };
        return true;
    }
    if (lower == QLatin1String("onsearchtextchange")) {
        auto* grid = qobject_cast<TNaxDBGrid*>(component);
        if (!grid)
            return false;
        grid->OnSearchTextChange = [fire](TNaxDBGrid*) { fire(); };
        return true;
    }
    if (!widget)
        return false;
    static const QHash<QString, WidgetEventRelay::Event> widgetEvents = {
        { QStringLiteral("onenter"), WidgetEventRelay::Enter },
        { QStringLiteral("onexit"), WidgetEventRelay::Exit },
        { QStringLiteral("ondblclick"), WidgetEventRelay::DblClick },
        { QStringLiteral("onmouseenter"), WidgetEventRelay::MouseEnter },
        { QStringLiteral("onmouseleave"), WidgetEventRelay::MouseLeave },
    };
    const auto it = widgetEvents.find(lower);
    if (it == widgetEvents.end())
        return false;
    WidgetEventRelay::Of(form, widget)->Enable(it.value());
    return true;
}

} // namespace dotarix
