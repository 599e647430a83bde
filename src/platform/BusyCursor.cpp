/*
 * A scoped busy-cursor guard driven by two process-wide hooks. The constructor calls the show
 * hook, and the destructor calls the restore hook, but only if a show hook was installed when the
 * guard was made.
 */
#include "platform/BusyCursor.h"

#include <QCoreApplication>

namespace dotarix {

namespace {
std::function<void()>& ShowHook()
{
    static std::function<void()> hook;
    return hook;
}
std::function<void()>& RestoreHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

BusyCursor::BusyCursor()
    : active_(static_cast<bool>(ShowHook()))
{
    if (active_)
        ShowHook()();
}

BusyCursor::~BusyCursor()
{
    // The restore runs only if this guard showed the cursor, and only if a restore hook is still
    // installed.
    if (active_ && RestoreHook())
        RestoreHook()();
}

void BusyCursor::InstallHooks(std::function<void()> show, std::function<void()> restore)
{
    ShowHook() = std::move(show);
    RestoreHook() = std::move(restore);
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

} // namespace dotarix
