#include "runloopclient.h"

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

RunLoopClient::RunLoopClient(Target* target, Steinberg::Linux::IRunLoop* runLoop)
    : target(target), runLoop(runLoop)
{
}

RunLoopClient::~RunLoopClient() = default;

bool RunLoopClient::start(int fd, Steinberg::uint64 timerMilliseconds)
{
    handlerRegistered = runLoop->registerEventHandler(this, fd) == Steinberg::kResultTrue;
    timerRegistered = runLoop->registerTimer(this, timerMilliseconds) == Steinberg::kResultTrue;
    if (handlerRegistered && timerRegistered)
        return true;
    target = nullptr;
    unregister();
    return false;
}

void RunLoopClient::stop()
{
    target = nullptr;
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

void RunLoopClient::flushDeferred(bool evenInsideACall)
{
    if (gCallDepth > 0 && !evenInsideACall)
        return;
    auto clients = std::move(deferred());
    deferred().clear();
    for (auto& client : clients)
        client->unregister();
}

template <class Call>
void RunLoopClient::callTarget(Call call)
{
    if (!target)
        return; // stopped; some hosts still call until the handler is unregistered
    // The call may lead the host to remove or release the editor (an edit it reacts to), and
    // so to stop this client: keep it alive until the call is over. The target (the editor's
    // window) lasts until its call returns: the editor sets a window closed during a call aside.
    Steinberg::IPtr<RunLoopClient> self(this);
    ++gCallDepth;
    call(*target);
    --gCallDepth;
}

void PLUGIN_API RunLoopClient::onTimer()
{
    callTarget([](Target& t) { t.onRunLoopTimer(); });
}

void PLUGIN_API RunLoopClient::onFDIsSet(Steinberg::Linux::FileDescriptor)
{
    callTarget([](Target& t) { t.onRunLoopEvents(); });
}

} // namespace VSTGUI
