#include "runloopclient.h"

#include "vstgui/plugin-bindings/vst3editor.h"

#include <vector>

namespace VSTGUI {
namespace {

// UI thread only, like the run loop itself.
int gCallDepth = 0;

std::vector<Steinberg::IPtr<RunLoopClient>>& deferred()
{
    static std::vector<Steinberg::IPtr<RunLoopClient>> clients;
    return clients;
}

} // namespace

RunLoopClient::RunLoopClient(VST3Editor* editor, Steinberg::Linux::IRunLoop* runLoop)
    : editor(editor), runLoop(runLoop)
{
}

RunLoopClient::~RunLoopClient() = default;

bool RunLoopClient::start(int fd, Steinberg::uint64 timerMilliseconds)
{
    handlerRegistered = runLoop->registerEventHandler(this, fd) == Steinberg::kResultTrue;
    timerRegistered = runLoop->registerTimer(this, timerMilliseconds) == Steinberg::kResultTrue;
    if (handlerRegistered && timerRegistered)
        return true;
    editor = nullptr;
    unregister();
    return false;
}

void RunLoopClient::stop()
{
    editor = nullptr;
    if (gCallDepth > 0)
        deferred().emplace_back(this);
    else
        unregister();
}

void RunLoopClient::unregister()
{
    if (!runLoop)
        return;
    if (handlerRegistered)
        runLoop->unregisterEventHandler(this);
    if (timerRegistered)
        runLoop->unregisterTimer(this);
    handlerRegistered = timerRegistered = false;
    runLoop = nullptr;
}

bool RunLoopClient::inCallback()
{
    return gCallDepth > 0;
}

void RunLoopClient::flushDeferred()
{
    if (gCallDepth > 0)
        return;
    auto clients = std::move(deferred());
    deferred().clear();
    for (auto& client : clients)
        client->unregister();
}

template <class Call>
void RunLoopClient::callEditor(Call call)
{
    if (!editor)
        return; // stopped; some hosts still call until the handler is unregistered
    // The call may lead the host to remove or release the editor (an edit it reacts to):
    // keep both objects alive until the call is over.
    Steinberg::IPtr<RunLoopClient> self(this);
    Steinberg::IPtr<VST3Editor> target(editor);
    ++gCallDepth;
    call(*target);
    target->onRunLoopCallDone();
    --gCallDepth;
}

void PLUGIN_API RunLoopClient::onTimer()
{
    callEditor([](VST3Editor& e) { e.onRunLoopTimer(); });
}

void PLUGIN_API RunLoopClient::onFDIsSet(Steinberg::Linux::FileDescriptor)
{
    callEditor([](VST3Editor& e) { e.onWindowEvents(); });
}

} // namespace VSTGUI
