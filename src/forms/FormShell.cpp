/*
 * Routes the form engine's warnings, errors and progress through the hooks of one static
 * FormShellHooks. When a hook is empty, it falls back to TWarningForm, to a Prompts error box, or
 * to nothing.
 */
#include "forms/FormShell.h"

#include "controls/ControlSettings.h"
#include "forms/WarningForm.h"
#include "platform/BusyCursor.h"
#include "platform/Error.h"
#include "platform/Prompts.h"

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
    // Without a mainWindow hook the dialog has no parent.
    QWidget* parent = FormShell().mainWindow ? FormShell().mainWindow() : nullptr;
    TWarningForm dialog(parent);
    dialog.SetCaption(caption);
    dialog.SetText(text);
    dialog.SetDetails(details);
    dialog.exec();
}

void ReportError(const std::exception& error)
{
    const QString message = ErrorMessage(error);
    if (FormShell().showError) {
        FormShell().showError(message);
        return;
    }
    QString title = ControlSettings::Instance().ApplicationTitle();
    // An empty configured title falls back to the application display name; when there is no
    // current Prompts, the message is not shown.
    if (title.isEmpty())
        title = QGuiApplication::applicationDisplayName();
    if (Prompts* prompts = Prompts::CurrentOrNull())
        prompts->ErrorBox(title, message);
}

bool RunReported(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        ReportError(error);
        return false;
    }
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
    // Pending events run on every step except multiples of ten: positions 1 to 9 process events,
    // position 10 does not.
    if (position_ % 10 != 0)
        ProcessPendingEvents();
}

} // namespace dotarix
