// The editor's window on Linux: an X11Window embedded in the host's window, its events and the
// editor's tick delivered by the host's run loop (RunLoopClient).
#include "platformwindow.h"

#include "runloopclient.h"
#include "x11window.h"

#include "vstgui/plugin-bindings/vst3editor.h"

namespace VSTGUI {
namespace {

class X11PlatformWindow final : public PlatformWindow, public RunLoopClient::Target
{
public:
    // The editor owns this object through its window member, or through retiredWindow when
    // closeContent ran during a platform call.
    explicit X11PlatformWindow(VST3Editor& editor) : editor(editor) {}
    ~X11PlatformWindow() override
    {
        // runLoopClient is null when open failed or was never called; stop() cuts the target off
        // at once but unregisters only later if a run-loop call is on the stack.
        if (runLoopClient)
            runLoopClient->stop();
    }

    bool open(unsigned long parent, Steinberg::Linux::IRunLoop* runLoop, int width, int height)
    {
        X11Window::Callbacks callbacks;
        // Each X11 event goes straight to the editor; an expose repaints its rectangle at once
        // through invalidRect.
        callbacks.expose = [this](const CRect& r) { invalidRect(r); };
        callbacks.mouseDown = [this](const CPoint& p, const CButtonState& b) { editor.onPlatformMouseDown(p, b); };
        callbacks.mouseMoved = [this](const CPoint& p, const CButtonState& b) { editor.onPlatformMouseMoved(p, b); };
        callbacks.mouseUp = [this](const CPoint& p, const CButtonState& b) { editor.onPlatformMouseUp(p, b); };
        window = X11Window::create(parent, width, height, std::move(callbacks));
        if (!window)
            return false;
        // This object is the target of both the display-connection handler and the timer; a failed
        // start has already left nothing registered, and clearing the pointer keeps the destructor
        // from calling stop on it.
        runLoopClient = Steinberg::owned(new RunLoopClient(this, runLoop));
        if (runLoopClient->start(window->getFileDescriptor(), kPlatformTickMs))
            return true;
        runLoopClient = nullptr;
        return false;
    }

    void invalidRect(const CRect& rect) override
    {
        // Painting is synchronous: the editor's frame draws the rectangle into the context that
        // window->paint provides.
        window->paint(rect, [&](CDrawContext* context) { editor.drawContent(context, rect); });
    }

    // Some hosts never call the file-descriptor handler: the tick drains the events too.
    void onRunLoopTimer() override
    {
        // While call is alive, closeContent sets the editor's frame and this window aside instead
        // of destroying them, so processEvents below never runs on a deleted window.
        PlatformCall call(editor);
        window->processEvents();
        editor.onPlatformTick();
    }
    void onRunLoopEvents() override
    {
        PlatformCall call(editor);
        window->processEvents();
        editor.onPlatformEventsDone();
    }

private:
    VST3Editor& editor;
    std::unique_ptr<X11Window> window;
    Steinberg::IPtr<RunLoopClient> runLoopClient;
};

} // namespace

const char* PlatformWindow::platformType()
{
    return Steinberg::kPlatformTypeX11EmbedWindowID;
}

std::unique_ptr<PlatformWindow> PlatformWindow::create(VST3Editor& editor, void* parent,
                                                       Steinberg::IPlugFrame* frame, int width, int height)
{
    // The host's frame must offer IRunLoop; without it or without a parent no window is made.
    Steinberg::FUnknownPtr<Steinberg::Linux::IRunLoop> runLoop(frame);
    if (!parent || !runLoop)
        return nullptr;
    auto window = std::make_unique<X11PlatformWindow>(editor);
    if (!window->open(reinterpret_cast<unsigned long>(parent), runLoop, width, height))
        return nullptr;
    return window;
}

void PlatformWindow::settle()
{
    RunLoopClient::flushDeferred(false);
}

void PlatformWindow::settleNow()
{
    RunLoopClient::flushDeferred(true);
}

} // namespace VSTGUI
