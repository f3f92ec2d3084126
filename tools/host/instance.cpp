/*
 * Builds and runs one plug-in instance. create takes the factory's processor class, creates and
 * initializes the component with the shared HostApplication, creates and initializes the
 * controller the component names, connects their connection points when both have one, and copies
 * the component's state into the controller. start sets the bus layout and process setup and
 * switches on activity and processing; process turns each Block into event and parameter inputs
 * for one process call; stop and the destructor undo only the steps the state flags record as
 * done.
 */
#include "instance.h"

#include "public.sdk/source/common/memorystream.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vstspeaker.h"

#include <cstring>

namespace quilm::host {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Both objects' connection points, or nulls when either lacks one.
struct ConnectionPoints
{
    FUnknownPtr<IConnectionPoint> component;
    FUnknownPtr<IConnectionPoint> controller;
};

ConnectionPoints connectionPoints(IComponent* component, IEditController* controller)
{
    // Either pointer is null when its object does not answer IConnectionPoint; both are dropped
    // then, so a caller tests only points.component.
    ConnectionPoints points {FUnknownPtr<IConnectionPoint>(component), FUnknownPtr<IConnectionPoint>(controller)};
    if (!points.component || !points.controller)
        return {};
    return points;
}

} // namespace

bool findClass(IPluginFactory& factory, const char* category, TUID cid)
{
    const int32 count = factory.countClasses();
    for (int32 i = 0; i < count; ++i)
    {
        PClassInfo info;
        // The category comparison stops at the field's fixed size, so an unterminated category
        // still compares within bounds; the first matching class wins.
        if (factory.getClassInfo(i, &info) == kResultOk
            && std::strncmp(info.category, category, PClassInfo::kCategorySize) == 0)
        {
            std::memcpy(cid, info.cid, sizeof(TUID));
            return true;
        }
    }
    return false;
}

std::unique_ptr<Instance> Instance::create(IPluginFactory& factory, std::string& error)
{
    TUID processorCid {};
    if (!findClass(factory, kVstAudioEffectClass, processorCid))
    {
        error = "the bundle has no audio module class";
        return nullptr;
    }
    return create(factory, processorCid, error);
}

std::unique_ptr<Instance> Instance::create(IPluginFactory& factory, const TUID processorCid, std::string& error)
{
    // Every early return below destroys this instance, and the destructor terminates only what the
    // flags say was initialized.
    std::unique_ptr<Instance> instance(new Instance);

    IComponent* component = nullptr;
    if (factory.createInstance(processorCid, IComponent::iid, reinterpret_cast<void**>(&component)) != kResultOk
        || !component)
    {
        error = "the factory does not create the processor class";
        return nullptr;
    }
    // owned adopts the reference createInstance returned rather than adding one, so the IPtr's
    // release balances it.
    instance->componentPtr = owned(component);
    instance->processorPtr = FUnknownPtr<IAudioProcessor>(component);
    if (!instance->processorPtr)
    {
        error = "the component has no IAudioProcessor";
        return nullptr;
    }
    if (component->initialize(&instance->hostApplication) != kResultOk)
    {
        error = "the processor's initialize failed";
        return nullptr;
    }
    // Set only after initialize succeeds, so a failed initialize is never paired with terminate.
    instance->componentInitialized = true;

    TUID controllerCid {};
    // getControllerClassId must answer kResultTrue; kResultOk is treated as failure here.
    if (component->getControllerClassId(controllerCid) != kResultTrue)
    {
        error = "the processor names no controller class";
        return nullptr;
    }
    IEditController* controller = nullptr;
    if (factory.createInstance(controllerCid, IEditController::iid, reinterpret_cast<void**>(&controller)) != kResultOk
        || !controller)
    {
        error = "the factory does not create the controller class the processor names";
        return nullptr;
    }
    instance->controllerPtr = owned(controller);
    if (controller->initialize(&instance->hostApplication) != kResultOk)
    {
        error = "the controller's initialize failed";
        return nullptr;
    }
    instance->controllerInitialized = true;

    // Processor and controller may talk through their connection points; this instrument's
    // never do, but a host connects them all the same.
    ConnectionPoints points = connectionPoints(component, controller);
    if (points.component)
    {
        points.component->connect(points.controller);
        points.controller->connect(points.component);
        instance->connected = true;
    }

    // Handing the component's fresh state to the controller lets the controller start from the
    // processor's defaults.
    std::vector<char> state;
    if (instance->getState(state) != kResultOk)
    {
        error = "the processor's getState failed";
        return nullptr;
    }
    MemoryStream stream(state.data(), static_cast<TSize>(state.size()));
    if (controller->setComponentState(&stream) != kResultOk)
    {
        error = "the controller refused the processor's state";
        return nullptr;
    }
    return instance;
}

Instance::~Instance()
{
    // Processing and activity are switched off before disconnecting and terminating, and the
    // controller is terminated and released before the component; processorPtr is released before
    // componentPtr.
    stop();
    if (connected)
    {
        // Queried again because only the flag was kept; connected is set only when both points
        // existed.
        ConnectionPoints points = connectionPoints(componentPtr, controllerPtr);
        points.component->disconnect(points.controller);
        points.controller->disconnect(points.component);
    }
    if (controllerInitialized)
        controllerPtr->terminate();
    if (componentInitialized)
        componentPtr->terminate();
    controllerPtr = nullptr;
    processorPtr = nullptr;
    componentPtr = nullptr;
}

tresult Instance::start(const ProcessConfig& config)
{
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    // No input buses and one stereo output bus; this call must answer kResultTrue, the later ones
    // kResultOk.
    tresult result = processorPtr->setBusArrangements(nullptr, 0, &stereo, 1);
    if (result != kResultTrue)
        return result;

    ProcessSetup setup {kRealtime, kSample32, config.maxBlockSize, config.sampleRate};
    result = processorPtr->setupProcessing(setup);
    if (result != kResultOk)
        return result;

    result = componentPtr->setActive(true);
    if (result != kResultOk)
        return result;
    // active and processing are set only after their calls succeed, so a partial start is undone
    // by stop as far as it went.
    active = true;

    result = processorPtr->setProcessing(true);
    if (result != kResultOk)
        return result;
    processing = true;
    return kResultOk;
}

void Instance::stop()
{
    if (processing)
        processorPtr->setProcessing(false);
    processing = false;
    if (active)
        componentPtr->setActive(false);
    active = false;
}

tresult Instance::process(const Block& block, float* left, float* right, uint64* silenceFlags)
{
    // The block's events replace the previous block's, and the changes are cleared so no parameter
    // point carries into the next call.
    events.events = block.events;
    changes.clear();
    for (const ParamPoint& point : block.points)
        changes.add(point.id, point.sampleOffset, point.value);

    // The channel array lives on this stack frame, which is enough because the processor uses it
    // only during process.
    float* channels[2] = {left, right};
    AudioBusBuffers output;
    output.numChannels = 2;
    output.channelBuffers32 = channels;

    ProcessData data;
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = block.numSamples;
    data.numOutputs = 1;
    data.outputs = &output;
    data.inputParameterChanges = &changes;
    data.inputEvents = &events;

    const tresult result = processorPtr->process(data);
    // Read after the call, so the flags are the ones the processor set for this block.
    if (silenceFlags)
        *silenceFlags = output.silenceFlags;
    return result;
}

tresult Instance::getState(std::vector<char>& state)
{
    MemoryStream stream;
    const tresult result = componentPtr->getState(&stream);
    if (result != kResultOk)
        return result;
    // Copies the stream's bytes out; the MemoryStream is destroyed on return.
    state.assign(stream.getData(), stream.getData() + stream.getSize());
    return kResultOk;
}

tresult Instance::setState(const std::vector<char>& state)
{
    // MemoryStream over a caller's buffer only reads it; the SDK's constructor is not const.
    auto* bytes = const_cast<char*>(state.data());
    MemoryStream stream(bytes, static_cast<TSize>(state.size()));
    const tresult result = componentPtr->setState(&stream);
    if (result != kResultOk)
        return result;
    // A second stream over the same bytes starts reading at position zero, since the first one's
    // position was advanced by the component.
    MemoryStream again(bytes, static_cast<TSize>(state.size()));
    return controllerPtr->setComponentState(&again);
}

} // namespace quilm::host
