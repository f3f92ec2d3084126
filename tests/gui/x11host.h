// The host's side of an editor under X11, for tests run under Xvfb: a window frame with a run
// loop that calls handlers the way Linux hosts do, and a fixture with a display and a window
// of the host's to attach editors to, and ways to look at and click into them.
#pragma once

#include "vstgui/lib/ccolor.h"
#include "vstgui/lib/cpoint.h"

#include "base/source/fobject.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <vector>

// Last: Xlib's macros (None, Bool, Status, ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quilm::test {

using namespace Steinberg;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;
using VSTGUI::CColor;
using VSTGUI::CPoint;

// The host's window frame and run loop in one object, as hosts give them to the editor. It
// keeps a reference on every registered handler, calls file-descriptor handlers only when told
// to (some hosts never do), and notes any unregistering done while it is calling a handler.
class HostFrame : public IPlugFrame, public IRunLoop
{
public:
    bool callFdHandlers = true;
    int unregisteredInsideCall = 0;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        using FUnknownPrivate::iidEqual;
        if (iidEqual(iid, IRunLoop::iid)) {
            *obj = static_cast<IRunLoop*>(this);
            return kResultOk;
        }
        if (iidEqual(iid, IPlugFrame::iid) || iidEqual(iid, FUnknown::iid)) {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API resizeView(IPlugView*, ViewRect*) override { return kResultFalse; }

    tresult PLUGIN_API registerEventHandler(IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        fds.push_back({IPtr<IEventHandler>(handler), fd});
        return kResultTrue;
    }
    tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) override
    {
        unregisteredInsideCall += calling;
        return erase(fds, handler);
    }
    tresult PLUGIN_API registerTimer(ITimerHandler* handler, Linux::TimerInterval ms) override
    {
        timers.push_back({IPtr<ITimerHandler>(handler), ms, now() + ms});
        return kResultTrue;
    }
    tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) override
    {
        unregisteredInsideCall += calling;
        return erase(timers, handler);
    }

    std::size_t registrations() const { return fds.size() + timers.size(); }

    // Runs the loop for about ms milliseconds.
    void run(int ms)
    {
        const uint64 end = now() + ms;
        while (now() < end) {
            std::vector<pollfd> polled;
            for (auto& f : fds)
                polled.push_back({f.fd, POLLIN, 0});
            ::poll(polled.data(), polled.size(), 2);
            auto fdCopy = fds; // calls may unregister: work on a copy, like careful hosts
            for (std::size_t i = 0; callFdHandlers && i < polled.size(); ++i)
                if (polled[i].revents & POLLIN)
                    call([&] { fdCopy[i].handler->onFDIsSet(fdCopy[i].fd); });
            auto timerCopy = timers;
            for (auto& t : timerCopy) {
                if (t.next <= now()) {
                    for (auto& real : timers)
                        if (real.handler == t.handler)
                            real.next = now() + t.interval;
                    call([&] { t.handler->onTimer(); });
                }
            }
        }
    }

private:
    struct Fd
    {
        IPtr<IEventHandler> handler;
        int fd;
    };
    struct Timer
    {
        IPtr<ITimerHandler> handler;
        uint64 interval, next;
    };
    static uint64 now()
    {
        using namespace std::chrono;
        return static_cast<uint64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    template <class List, class Handler>
    static tresult erase(List& list, Handler* handler)
    {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->handler == handler) {
                list.erase(it);
                return kResultTrue;
            }
        }
        return kResultFalse;
    }
    template <class F>
    void call(F f)
    {
        ++calling;
        f();
        --calling;
    }

    std::vector<Fd> fds;
    std::vector<Timer> timers;
    int calling = 0;
};

class X11Host : public ::testing::Test
{
protected:
    Display* display = nullptr;
    Window parent = 0;
    HostFrame hostFrame;

    // One connection for the whole test program. An X server resets itself whenever its last
    // client leaves, and refuses connections while it does: with the host's connection kept
    // open, as in a real host, the editors' own connections never meet a resetting server.
    static Display* hostDisplay()
    {
        static Display* const connection = XOpenDisplay(nullptr);
        return connection;
    }

    void SetUp() override
    {
        display = hostDisplay();
        if (!display)
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 400, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
    }
    void TearDown() override
    {
        if (display) {
            XDestroyWindow(display, parent);
            XSync(display, False);
        }
    }

    std::vector<Window> children()
    {
        XSync(display, False);
        Window root, parentOfParent, *list = nullptr;
        unsigned int count = 0;
        XQueryTree(display, parent, &root, &parentOfParent, &list, &count);
        std::vector<Window> result(list, list + count);
        if (list)
            XFree(list);
        return result;
    }

    CColor pixel(Window window, CPoint p)
    {
        XImage* image = XGetImage(display, window, static_cast<int>(p.x), static_cast<int>(p.y), 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return {};
        const unsigned long value = XGetPixel(image, 0, 0);
        auto channel = [value](unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return static_cast<uint8_t>(((value >> shift) & mask) * 255 / (mask ? mask : 1));
        };
        CColor color(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask));
        XDestroyImage(image);
        return color;
    }

    void sendClick(Window window, CPoint p)
    {
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow(display);
            event.xbutton.x = static_cast<int>(p.x);
            event.xbutton.y = static_cast<int>(p.y);
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = True;
            XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }
        XFlush(display);
    }
};

} // namespace quilm::test
