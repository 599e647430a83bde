#pragma once

#include <exception>
#include <functional>

namespace dotarix {

// The application's general error message box: the error's text under the application name.
void ShowGeneralError(const std::exception& error);
// Runs a command; whatever it throws ends in the general error message box instead of the
// event loop.
void RunGuarded(const std::function<void()>& command);

} // namespace dotarix
