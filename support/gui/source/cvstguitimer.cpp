#include "vstgui/lib/cvstguitimer.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace VSTGUI {

// The running timers of the process. UI thread only, like everything in the editor layer.
struct TimerList
{
    static std::vector<CVSTGUITimer*>& running()
    {
        static std::vector<CVSTGUITimer*> list;
        return list;
    }
    static void add(CVSTGUITimer* timer) { running().push_back(timer); }
    static void remove(CVSTGUITimer* timer)
    {
        auto& list = running();
        list.erase(std::remove(list.begin(), list.end(), timer), list.end());
    }
    static std::size_t fireDue(uint64_t nowMs)
    {
        // Callbacks may stop, release or create timers, including the one being called. Work
        // on a list of the due timers by address and serial number, call each only while it is
        // still running (a timer that was released has left the running list), and hold a
        // reference during its call.
        std::vector<std::pair<CVSTGUITimer*, uint64_t>> due;
        for (auto* timer : running())
            if (timer->due <= nowMs)
                due.emplace_back(timer, timer->serial);
        std::size_t fired = 0;
        for (auto [timer, serial] : due) {
            if (!isRunning(timer, serial) || timer->due > nowMs)
                continue;
            timer->due += timer->fireTime;
            if (timer->due <= nowMs)
                timer->due = nowMs + timer->fireTime; // fell behind: skip the missed calls
            ++fired;
            SharedPointer<CVSTGUITimer> hold(timer);
            if (timer->callback)
                timer->callback(timer);
        }
        return fired;
    }
    static bool isRunning(const CVSTGUITimer* timer, uint64_t serial)
    {
        for (auto* t : running())
            if (t == timer)
                return t->serial == serial;
        return false;
    }
    static uint64_t nextSerial()
    {
        static uint64_t serial = 0;
        return ++serial;
    }
};

CVSTGUITimer::CVSTGUITimer(CallbackFunc&& callback, uint32_t fireTime, bool doStart)
    : callback(std::move(callback)), fireTime(std::max<uint32_t>(fireTime, 1))
{
    if (doStart)
        start();
}

CVSTGUITimer::~CVSTGUITimer() noexcept
{
    stop();
}

bool CVSTGUITimer::start()
{
    if (running)
        return false;
    due = Timers::now() + fireTime;
    serial = TimerList::nextSerial();
    TimerList::add(this);
    running = true;
    return true;
}

bool CVSTGUITimer::stop()
{
    if (!running)
        return false;
    TimerList::remove(this);
    running = false;
    return true;
}

void CVSTGUITimer::setFireTime(uint32_t milliseconds)
{
    fireTime = std::max<uint32_t>(milliseconds, 1);
    if (running) {
        stop();
        start();
    }
}

namespace Timers {

uint64_t now()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::size_t fireDue(uint64_t nowMs)
{
    return TimerList::fireDue(nowMs);
}

std::size_t runningCount()
{
    return TimerList::running().size();
}

} // namespace Timers
} // namespace VSTGUI
