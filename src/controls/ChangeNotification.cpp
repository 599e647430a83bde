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
    QWidget* top = control;
    while (top && top->parentWidget())
        top = top->parentWidget();
    if (auto* form = qobject_cast<TNaxForm*>(top))
        form->DataChanged(control);
}

} // namespace dotarix
