// Repeating UI-thread timers. A running timer sits in a process-wide list; whoever drives the
// UI thread (an open editor's run-loop timer, or a test) calls Timers::fireDue with the time.
// A timer keeps running whether or not any view or window is attached.
#pragma once

#include "vstguibase.h"

#include <cstddef>
#include <functional>

namespace VSTGUI {

class CVSTGUITimer : public CBaseObject
{
public:
    using CallbackFunc = std::function<void(CVSTGUITimer*)>;

    // fireTime: period in milliseconds (0 counts as 1); doStart: start at once.
    CVSTGUITimer(CallbackFunc&& callback, uint32_t fireTime = 100, bool doStart = true);
    ~CVSTGUITimer() noexcept override;

    // Start: first call one period from now. False when already running.
    bool start();
    // No further calls. False when not running.
    bool stop();
    bool isRunning() const { return running; }
    uint32_t getFireTime() const { return fireTime; }
    // Takes effect from the next start (a running timer is restarted).
    void setFireTime(uint32_t milliseconds);

private:
    friend struct TimerList;
    CallbackFunc callback;
    uint32_t fireTime = 100; // ms, >= 1
    uint64_t due = 0;        // ms on the Timers::now() clock
    uint64_t serial = 0;     // new at each start: tells a restarted timer from a stale entry
    bool running = false;
};

namespace Timers {
// Milliseconds on a steady clock.
uint64_t now();
// Calls every running timer whose time has come, at most once each, and schedules its next call
// one period later (or one period after nowMs when it has fallen behind: missed calls are not
// made up). Callbacks may start, stop, create or release timers. Returns how many were called.
std::size_t fireDue(uint64_t nowMs);
// How many timers are running (for tests and for the driver's bookkeeping).
std::size_t runningCount();
} // namespace Timers

} // namespace VSTGUI
