#pragma once

#include <functional>

namespace dotarix {

// Shows the hourglass for the lifetime of the guard and restores the previous
// cursor on every exit. Layers without a GUI use it too; the application installs
// the functions that really change the cursor (nothing happens until it does).
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    static void InstallHooks(std::function<void()> show, std::function<void()> restore);

private:
    bool active_;
};

// Lets pending window messages run during long loops (QCoreApplication::processEvents).
void ProcessPendingEvents();

} // namespace dotarix
