// The editor in a real X11 window (run under Xvfb): a small host-side IPlugFrame with an
// IRunLoop that calls the editor's handlers like a Linux host does, and the editor attached
// to a window of the host's, painting, taking clicks, and going away without a trace.
#include "definitions.h"
#include "editorfixture.h"

#include "vstgui/lib/controls/csegmentbutton.h"
#include "vstgui/lib/cvstguitimer.h"

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <poll.h>

// Last: Xlib's macros (None, Bool, Status, ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quilm::test {
namespace {

using namespace VSTGUI;
using namespace Steinberg;
using Steinberg::Linux::IEventHandler;
using Steinberg::Linux::IRunLoop;
using Steinberg::Linux::ITimerHandler;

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

struct SpyController : Controller
{
    std::vector<std::string> events;
    void editorAttached(Vst::EditorView*) override { events.push_back("attached"); }
    void editorRemoved(Vst::EditorView*) override { events.push_back("removed"); }
    void editorDestroyed(Vst::EditorView*) override { events.push_back("destroyed"); }
};

std::size_t openFileDescriptors()
{
    std::size_t count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

class X11Editor : public ::testing::Test
{
protected:
    Display* display = nullptr;
    Window parent = 0;
    HostFrame hostFrame;
    ControllerFixture<SpyController> host;

    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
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
            XCloseDisplay(display);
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

    IPlugView* attachEditor()
    {
        IPlugView* view = host.controller->createView("editor");
        view->setFrame(&hostFrame);
        EXPECT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
        return view;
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

TEST_F(X11Editor, AttachesPaintsTakesClicksAndLeavesNothingBehind)
{
    // Once with a host that calls the file-descriptor handler, once with one that never does.
    for (bool callFdHandlers : {true, false}) {
        SCOPED_TRACE(callFdHandlers ? "fd handler called" : "fd handler never called");
        hostFrame.callFdHandlers = callFdHandlers;
        host.controller->events.clear();
        host.handler.calls.clear();
        host.controller->setParamNormalized(kParamWaveform, 0);
        const auto base = host.refCount();

        IPlugView* view = attachEditor();
        EXPECT_EQ(host.controller->events, std::vector<std::string>{"attached"});
        EXPECT_EQ(hostFrame.registrations(), 2u);

        // One child window of the template's size, mapped, announcing XEmbed.
        auto windows = children();
        ASSERT_EQ(windows.size(), 1u);
        const Window child = windows[0];
        XWindowAttributes attributes;
        XGetWindowAttributes(display, child, &attributes);
        EXPECT_EQ(attributes.width, 720);
        EXPECT_EQ(attributes.height, 312);
        EXPECT_EQ(attributes.map_state, IsViewable);
        Atom xembedInfo = XInternAtom(display, "_XEMBED_INFO", False), type;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(display, child, xembedInfo, 0, 2, False, AnyPropertyType, &type, &format,
                                     &items, &left, &data),
                  Success);
        ASSERT_EQ(items, 2u);
        EXPECT_EQ(format, 32);
        EXPECT_EQ(reinterpret_cast<long*>(data)[1] & 1, 1) << "XEMBED_MAPPED";
        XFree(data);

        // Painted: the background, and the Waveform list with its first segment lit.
        hostFrame.run(100);
        auto* editor = dynamic_cast<VST3Editor*>(view);
        auto* waveform = controlWithTag<CSegmentButton>(editor->getFrame(), kParamWaveform);
        ASSERT_NE(waveform, nullptr);
        auto segment = [&](uint32_t i) {
            CRect r = waveform->getSegmentRect(i);
            const CPoint origin = waveform->localToFrame({0, 0});
            return r.offset(origin.x, origin.y);
        };
        EXPECT_EQ(pixel(child, {3, 3}), CColor(0x15, 0x15, 0x1B));
        const CColor lit = pixel(child, {segment(0).left + 4, segment(0).top + 4});
        const CColor unlit = pixel(child, {segment(2).left + 4, segment(2).top + 4});
        EXPECT_NE(lit, unlit);

        // A click on NOISE: an edit for the host, and the window shows it.
        sendClick(child, segment(2).getCenter());
        hostFrame.run(100);
        const std::vector<EditCall> expected{{EditCall::kBegin, kParamWaveform, 0},
                                             {EditCall::kPerform, kParamWaveform, 1.0},
                                             {EditCall::kEnd, kParamWaveform, 0}};
        EXPECT_EQ(host.handler.calls, expected);
        EXPECT_EQ(pixel(child, {segment(2).left + 4, segment(2).top + 4}), lit);
        EXPECT_EQ(pixel(child, {segment(0).left + 4, segment(0).top + 4}), unlit);

        EXPECT_EQ(view->removed(), kResultOk);
        EXPECT_EQ(hostFrame.registrations(), 0u);
        EXPECT_TRUE(children().empty());
        EXPECT_EQ(view->release(), 0u);
        EXPECT_EQ(host.controller->events, (std::vector<std::string>{"attached", "removed", "destroyed"}));
        EXPECT_EQ(host.refCount(), base) << "the editor's reference is gone";
        EXPECT_EQ(hostFrame.unregisteredInsideCall, 0);
    }
}

TEST_F(X11Editor, OpensAndClosesManyTimesAndSurvivesAReleaseWithoutRemoval)
{
    const auto base = host.refCount();
    attachEditor()->release(); // warm-up: libraries load their own files once
    const std::size_t files = openFileDescriptors();
    for (int i = 0; i < 25; ++i) {
        IPlugView* view = attachEditor();
        hostFrame.run(i % 5 == 0 ? 20 : 0);
        if (i % 2 == 0)
            view->removed();
        view->release(); // every other one without removed(), as some hosts do
        ASSERT_EQ(hostFrame.registrations(), 0u) << i;
        ASSERT_TRUE(children().empty()) << i;
    }
    EXPECT_EQ(openFileDescriptors(), files) << "every display connection closed";
    EXPECT_EQ(host.refCount(), base);
    EXPECT_EQ(hostFrame.unregisteredInsideCall, 0);
}

TEST_F(X11Editor, RefusesWhatItCannotAttachTo)
{
    HostFrame noRunLoopYet;
    struct Case
    {
        const char* what;
        IPlugFrame* frame;
        void* window;
        FIDString type;
    };
    const Case cases[] = {
        {"no frame from the host", nullptr, reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID},
        {"a window id that is no window", &hostFrame, reinterpret_cast<void*>(0x7ffffff0), kPlatformTypeX11EmbedWindowID},
        {"no window", &hostFrame, nullptr, kPlatformTypeX11EmbedWindowID},
        {"another platform", &hostFrame, reinterpret_cast<void*>(parent), kPlatformTypeHWND},
    };
    for (const Case& c : cases) {
        IPlugView* view = host.controller->createView("editor");
        view->setFrame(c.frame);
        EXPECT_EQ(view->attached(c.window, c.type), kResultFalse) << c.what;
        EXPECT_EQ(hostFrame.registrations(), 0u) << c.what;
        EXPECT_TRUE(children().empty()) << c.what;
        view->release();
    }
    EXPECT_EQ(host.controller->events, std::vector<std::string>(4, "destroyed"));
}

TEST_F(X11Editor, ARemovalDuringARunLoopCallUnregistersOnlyAfterIt)
{
    IPlugView* view = attachEditor();
    // A timer of the editor's views makes the host remove the editor (as a host may do in
    // answer to an edit), from inside the run loop's timer call.
    auto remover = makeOwned<CVSTGUITimer>([view](CVSTGUITimer* timer) {
        timer->stop();
        view->removed();
    }, 1);
    hostFrame.run(50);
    EXPECT_FALSE(remover->isRunning());
    EXPECT_EQ(hostFrame.unregisteredInsideCall, 0);
    EXPECT_TRUE(children().empty()) << "the window went once the call was over";
    EXPECT_EQ(host.controller->events, (std::vector<std::string>{"attached", "removed"}));
    hostFrame.run(20); // still registered: the calls reach nothing
    view->release();   // the next call from outside the loop unregisters
    EXPECT_EQ(hostFrame.registrations(), 0u);
    EXPECT_EQ(hostFrame.unregisteredInsideCall, 0);
}

} // namespace
} // namespace quilm::test
