// The editor's handlers in the host's run loop (private to the editor layer): a timer and a
// handler for the window's display connection, both passed on to the editor.
//
// Hosts keep their own references on registered handlers and some of them break when a handler
// is unregistered while the run loop is calling one, so stop() called from inside a call only
// cuts the handler off from the editor, and the unregistering waits for flushDeferred(), which
// the editor calls where no run-loop call is on the stack.
#pragma once

#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"

namespace VSTGUI {

class VST3Editor;

class RunLoopClient : public Steinberg::FObject,
                      public Steinberg::Linux::ITimerHandler,
                      public Steinberg::Linux::IEventHandler
{
public:
    RunLoopClient(VST3Editor* editor, Steinberg::Linux::IRunLoop* runLoop);
    ~RunLoopClient() override;

    // Registers the timer (period in ms) and the handler for fd; false, with nothing left
    // registered, when the run loop refuses either.
    bool start(int fd, Steinberg::uint64 timerMilliseconds);
    // No further calls reach the editor; unregisters now, or later when inside a run-loop call.
    void stop();

    // True while one of the run loop's calls into an editor is running.
    static bool inCallback();
    // Unregisters the handlers that stop() had to leave registered. Does nothing inside a call.
    static void flushDeferred();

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
    void callEditor(Call call);
    void unregister();

    VST3Editor* editor;
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> runLoop;
    bool timerRegistered = false;
    bool handlerRegistered = false;
};

} // namespace VSTGUI
