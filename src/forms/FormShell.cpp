#include "forms/FormShell.h"

#include "controls/ControlSettings.h"
#include "forms/WarningForm.h"
#include "platform/BusyCursor.h"

#include <QGuiApplication>

namespace dotarix {

FormShellHooks& FormShell()
{
    static FormShellHooks hooks;
    return hooks;
}

void ShowWarningDialog(const QString& caption, const QString& text, const QString& details)
{
    if (FormShell().showWarning) {
        FormShell().showWarning(caption, text, details);
        return;
    }
    QWidget* parent = FormShell().mainWindow ? FormShell().mainWindow() : nullptr;
    TWarningForm dialog(parent);
    dialog.SetCaption(caption);
    dialog.SetText(text);
    dialog.SetDetails(details);
    dialog.exec();
}

FormProgress::FormProgress()
{
    if (FormShell().showProgress)
        FormShell().showProgress();
}

FormProgress::~FormProgress()
{
    if (FormShell().hideProgress)
        FormShell().hideProgress();
}

void FormProgress::Step()
{
    ++position_;
    if (FormShell().setProgress)
        FormShell().setProgress(position_);
    if (position_ % 10 != 0)
        ProcessPendingEvents();
}

} // namespace dotarix
