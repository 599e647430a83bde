#include "controls/ChangeNotification.h"

#include "controls/NaxForm.h"

#include <QWidget>

namespace dotarix {

namespace {
ChangeNotificationProc& CurrentProc()
{
    static ChangeNotificationProc proc = DefaultChangeNotification;
    return proc;
}
} // namespace

void ChangeNotification(QWidget* control)
{
    // A copy, so a procedure that reinstalls itself does not pull the rug.
    const ChangeNotificationProc proc = CurrentProc();
    if (proc && control)
        proc(control);
}

ChangeNotificationProc SetChangeNotification(ChangeNotificationProc proc)
{
    ChangeNotificationProc previous = CurrentProc();
    CurrentProc() = proc ? std::move(proc) : ChangeNotificationProc(DefaultChangeNotification);
    return previous;
}

void DefaultChangeNotification(QWidget* control)
{
    // The walk ends at the control's own window: a dialog's parent is the window that
    // owns it, and a change in the dialog is the dialog's, not the owner's.
    if (auto* form = qobject_cast<TNaxForm*>(control ? control->window() : nullptr))
        form->DataChanged(control);
}

} // namespace dotarix
