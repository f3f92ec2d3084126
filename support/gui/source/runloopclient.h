// The editor window's handlers in the host's run loop (private to the editor layer, Linux): a
// timer and a handler for the window's display connection, both passed on to a Target (the
// editor's X11 window, platformwindow_x11.cpp).
//
// Hosts keep their own references on registered handlers and some of them break when a handler
// is unregistered while the run loop is calling one, so stop() called from inside a call only
// cuts the handler off from its target, and the unregistering waits for flushDeferred(), which
// the editor calls where no run-loop call is on the stack (PlatformWindow::settle). Only an editor
// destroyed inside a call unregisters there: nothing would be left to do it later, and a handler
// left registered would be called after the module is gone.
#pragma once

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"

namespace VSTGUI {

class RunLoopClient : public Steinberg::FObject,
                      public Steinberg::Linux::ITimerHandler,
                      public Steinberg::Linux::IEventHandler
{
public:
    // What the run loop's calls reach.
    class Target
    {
    public:
        virtual void onRunLoopTimer() = 0;
        virtual void onRunLoopEvents() = 0; // the file descriptor is readable

    protected:
        ~Target() = default;
    };

    RunLoopClient(Target* target, Steinberg::Linux::IRunLoop* runLoop);
    ~RunLoopClient() override;

    // Registers the timer (period in ms) and the handler for fd; false, with nothing left
    // registered, when the run loop refuses either.
    bool start(int fd, Steinberg::uint64 timerMilliseconds);
    // No further calls reach the target; unregisters now, or later when inside a run-loop call.
    void stop();

    // Unregisters the handlers that stop() had to leave registered. Inside a call only when
    // evenInsideACall.
    static void flushDeferred(bool evenInsideACall);

    void PLUGIN_API onTimer() override;
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;

    OBJ_METHODS(RunLoopClient, FObject)
    DEFINE_INTERFACES
        DEF_INTERFACE(Steinberg::Linux::ITimerHandler)
        DEF_INTERFACE(Steinberg::Linux::IEventHandler)
    END_DEFINE_INTERFACES(FObject)
    REFCOUNT_METHODS(FObject)

private:
    template <class Call>
    void callTarget(Call call);
    void unregister();

    Target* target;
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> runLoop;
    bool timerRegistered = false;
    bool handlerRegistered = false;
};

} // namespace VSTGUI
