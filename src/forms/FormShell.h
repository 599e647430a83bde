#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace dotarix {

// What the form engine needs from the main window, installed by the shell. Every hook
// may be empty; the engine then does without.
struct FormShellHooks {
    // The main window's progress bar: shown at 0, moved, hidden.
    std::function<void()> showProgress;
    std::function<void(int position)> setProgress;
    std::function<void()> hideProgress;
    // Disables the final-save commands (menu and tool bar) of the main window.
    std::function<void()> disableFinalSave;
    // The window detail dialogs centre on.
    std::function<QWidget*()> mainWindow;
    // Shows the warning dialog with an expandable details text, modally. Empty: the
    // engine's own TWarningForm.
    std::function<void(const QString& caption, const QString& text, const QString& details)> showWarning;
    // The application's general error message. Empty: an error box titled with the
    // application title.
    std::function<void(const QString& message)> showError;
};

FormShellHooks& FormShell();

// The warning dialog through the installed hook or TWarningForm.
void ShowWarningDialog(const QString& caption, const QString& text, const QString& details);

// Reports an error that reached a handler run from the user interface: exceptions must not
// unwind into the event loop.
void ReportError(const std::exception& error);
// Runs a handler and reports what it throws; false when it threw.
bool RunReported(const std::function<void()>& handler);

// Counts the controls a walk visits on the main window's progress bar and lets pending
// window messages run between steps.
class FormProgress {
public:
    FormProgress();
    ~FormProgress();
    FormProgress(const FormProgress&) = delete;
    FormProgress& operator=(const FormProgress&) = delete;

    void Step();
    int Position() const { return position_; }

private:
    int position_ = 0;
};

} // namespace dotarix
