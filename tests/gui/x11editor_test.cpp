// The editor in a real X11 window (run under Xvfb), attached to a window of the host's
// through the host-side frame and run loop of x11host.h: painting, taking clicks, and going
// away without a trace.
#include "definitions.h"
#include "editorfixture.h"

#include "vstgui/lib/controls/csegmentbutton.h"
#include "vstgui/lib/cvstguitimer.h"

#include <dirent.h>

#include "x11host.h" // last: it brings Xlib's macros

namespace quilm::test {
namespace {

using namespace VSTGUI;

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

struct SpyController : Controller
{
    std::vector<std::string> events;
    void editorAttached(Vst::EditorView*) override { events.push_back("attached"); }
    void editorRemoved(Vst::EditorView*) override { events.push_back("removed"); }
    void editorDestroyed(Vst::EditorView*) override { events.push_back("destroyed"); }
};

class X11Editor : public X11Host
{
protected:
    ControllerFixture<SpyController> host;

    IPlugView* attachEditor()
    {
        IPlugView* view = host.controller->createView("editor");
        view->setFrame(&hostFrame);
        EXPECT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
        return view;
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

TEST_F(X11Editor, AReleaseDuringARunLoopCallDestroysTheEditorWhenTheCallIsOver)
{
    const auto base = host.refCount();
    IPlugView* view = attachEditor();
    // The host removes the editor and drops its last reference from inside the timer call:
    // the editor, its views and its window last until the call has unwound, and then the
    // handlers are unregistered, inside the host's call since no later moment is left.
    auto closer = makeOwned<CVSTGUITimer>([&view](CVSTGUITimer* timer) {
        timer->stop();
        view->removed();
        view->release();
        view = nullptr;
    }, 1);
    hostFrame.run(50);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(host.controller->events, (std::vector<std::string>{"attached", "removed", "destroyed"}));
    EXPECT_EQ(host.refCount(), base);
    EXPECT_TRUE(children().empty());
    EXPECT_EQ(hostFrame.registrations(), 0u);
}

} // namespace
} // namespace quilm::test
