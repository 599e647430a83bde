#pragma once

#include <functional>

class QWidget;

namespace dotarix {

using ChangeNotificationProc = std::function<void(QWidget* control)>;

// Every data-aware control calls this after its value changed, by the user or by code.
void ChangeNotification(QWidget* control);

// Installs a new procedure and returns the previous one so the caller can chain it.
// An empty procedure restores the default.
ChangeNotificationProc SetChangeNotification(ChangeNotificationProc proc);

// The start-up procedure: the window the control sits in (the control itself when it is
// one), when it is a TNaxForm, is told that its data changed. A form docked into another
// window is not a window, so its changes go to the window it is docked in.
void DefaultChangeNotification(QWidget* control);

} // namespace dotarix
