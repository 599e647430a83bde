/*
 * Finds required controls left empty on a form and reports them. SearchContainer and SearchControl
 * walk the form depth-first in visual order, checking each control before its own children, and
 * either stop at the first failing control or, given a list, collect every one.
 * CheckRequiredFields warns with a message built from the control's own text or its label, then
 * focuses the control, first switching to its tab page when that page is hidden.
 */
#include "forms/RequiredFieldCheck.h"

#include "controls/NaxContracts.h"
#include "controls/NaxForm.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

namespace dotarix {

namespace {

const QString kMissingRequired = QStringLiteral("Nevyplněná povinná položka!");

// The controls directly inside a container, by the same rules as the form's walks.
QList<QWidget*> DirectChildControls(QWidget* container)
{
    QList<QWidget*> all;
    ForEachChildControl(container, [&all](QWidget* control) { all.append(control); });
    const QSet<QWidget*> inside(all.begin(), all.end());
    QList<QWidget*> direct;
    for (QWidget* control : all) {
        QWidget* parent = control->parentWidget();
        while (parent && parent != container && !inside.contains(parent))
            parent = parent->parentWidget();
        if (parent == container)
            direct.append(control);
    }
    return direct;
}

bool IsReadOnly(QWidget* control)
{
    if (auto* readOnly = dynamic_cast<INaxReadOnly*>(control))
        return readOnly->GetReadOnly();
    return false;
}

bool Fails(TNaxForm& form, QWidget* control)
{
    // A hidden control never fails, whatever its value.
    if (!IsControlVisible(control))
        return false;
    auto* required = dynamic_cast<INaxRequiredField*>(control);
    if (!required || !required->GetRequiredField() || !required->IsEmpty())
        return false;
    // A read-only empty required field fails only when the form asks for read-only fields to be
    // validated.
    return form.CheckValidateForReadOnlyFields() || !IsReadOnly(control);
}

// With `all` set the walk does not stop at a failure: every failing control is appended
// and the walk goes on, in the same order.
QWidget* SearchContainer(TNaxForm& form, QWidget* container, QList<QWidget*>* all = nullptr);

QWidget* SearchControl(TNaxForm& form, QWidget* control, QList<QWidget*>* all)
{
    // The control is checked before its children, so an outer failing control is found ahead of
    // inner ones.
    if (Fails(form, control)) {
        if (!all)
            return control;
        all->append(control);
    }
    return SearchContainer(form, control, all);
}

QWidget* SearchContainer(TNaxForm& form, QWidget* container, QList<QWidget*>* all)
{
    if (auto* pages = qobject_cast<QTabWidget*>(container)) {
        // Pages are taken in tab order whichever page is current, and hidden tabs are skipped.
        for (int i = 0; i < pages->count(); ++i) {
            if (!pages->isTabVisible(i))
                continue;
            if (QWidget* found = SearchControl(form, pages->widget(i), all))
                return found;
        }
        return nullptr;
    }
    QList<QWidget*> children = DirectChildControls(container);
    // Visual order: by top, then by left.
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        if (a->y() != b->y())
            return a->y() < b->y();
        return a->x() < b->x();
    });
    for (QWidget* child : children) {
        if (!IsControlVisible(child))
            continue;
        if (QWidget* found = SearchControl(form, child, all))
            return found;
    }
    return nullptr;
}

bool CanTakeFocus(const QWidget* control)
{
    return control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

} // namespace

void BringIntoView(QWidget* control)
{
    // Climbs to the window, selecting on the way each page whose stacked widget belongs to a
    // QTabWidget, so every level of nested tabs shows the control.
    for (QWidget* widget = control; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget());
        auto* pages = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (pages && pages->indexOf(widget) >= 0)
            pages->setCurrentWidget(widget);
    }
}

void FocusReportedControl(TNaxForm& form, QWidget* control)
{
    // A control that can take focus gets it at once; otherwise its pages are switched and the
    // check is tried again.
    if (CanTakeFocus(control)) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    BringIntoView(control);
    // On a hidden form isVisible is false for every control, so focus is set there without the
    // check.
    if (CanTakeFocus(control) || !form.isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

QWidget* FindMissingRequiredControl(TNaxForm& form)
{
    return SearchContainer(form, &form);
}

QList<QWidget*> FindMissingRequiredControls(TNaxForm& form)
{
    QList<QWidget*> all;
    // In collecting mode the walk's return value is always null, so the list is the only result.
    SearchContainer(form, &form, &all);
    return all;
}

QString MissingRequiredMessage(QWidget* control)
{
    // A custom empty text wins. Next comes the label's caption with a trailing colon dropped, so a
    // label "Název:" gives "Nevyplněná povinná položka! (Název)"; labels of other kinds supply
    // their Caption property. Without a label the bare text is used.
    auto* required = dynamic_cast<INaxRequiredField*>(control);
    if (!required)
        return kMissingRequired;
    if (!required->GetTextIfEmpty().isEmpty())
        return required->GetTextIfEmpty();
    QWidget* label = required->GetFieldLabel();
    if (!label)
        return kMissingRequired;
    QString caption;
    if (auto* text = qobject_cast<QLabel*>(label))
        caption = text->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(label))
        caption = button->text();
    else if (auto* group = qobject_cast<QGroupBox*>(label))
        caption = group->title();
    else
        caption = label->property("Caption").toString();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return kMissingRequired + QLatin1String(" (") + caption + QLatin1Char(')');
}

bool CheckRequiredFields(TNaxForm& form)
{
    // Only the first missing control in walk order is reported.
    QWidget* missing = FindMissingRequiredControl(form);
    if (!missing)
        return true;
    form.ShowWarning(MissingRequiredMessage(missing));
    FocusReportedControl(form, missing);
    return false;
}

} // namespace dotarix
