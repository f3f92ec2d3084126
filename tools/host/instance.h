// One instrument instance as a host runs it: the processor created from the factory, the
// controller created from the class the processor names, both initialized with a host
// context and connected, the processor's state handed to the controller. Then set up,
// activated and fed blocks of note events and parameter points. Destruction stops, ends and
// releases both in the order hosts use.
#pragma once

#include "hostobjects.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <memory>
#include <string>
#include <vector>

namespace quilm::host {

struct ProcessConfig
{
    double sampleRate = 48000.0;        // Hz
    Steinberg::int32 maxBlockSize = 512; // samples per process call, at most
};

// A parameter change at a sample of the block.
struct ParamPoint
{
    Steinberg::Vst::ParamID id;
    Steinberg::int32 sampleOffset;
    Steinberg::Vst::ParamValue value; // normalized
};

// One process call's worth of input.
struct Block
{
    Steinberg::int32 numSamples = 0;
    std::vector<Steinberg::Vst::Event> events;
    std::vector<ParamPoint> points; // in the order the queues give them to the processor
};

// The first class of the factory with the given category ("Audio Module Class" for
// processors); false when there is none.
bool findClass(Steinberg::IPluginFactory& factory, const char* category, Steinberg::TUID cid);

class Instance
{
public:
    // Null, with `error` set, when the processor or its controller cannot be created or
    // initialized, or the processor's state does not reach the controller.
    static std::unique_ptr<Instance> create(Steinberg::IPluginFactory& factory, const Steinberg::TUID processorCid,
                                            std::string& error);
    // The same for the factory's first audio module class; null, with `error` set, also when
    // the factory has none.
    static std::unique_ptr<Instance> create(Steinberg::IPluginFactory& factory, std::string& error);
    ~Instance();

    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // No audio input, one stereo output; setupProcessing for 32-bit samples; setActive and
    // setProcessing. The first failing call's result is returned and nothing after it runs.
    Steinberg::tresult start(const ProcessConfig& config);
    // setProcessing(false) and setActive(false), as far as start got.
    void stop();

    // One process call into left and right (block.numSamples each). The output bus's silence
    // flags after the call go to `silenceFlags` when given.
    Steinberg::tresult process(const Block& block, float* left, float* right,
                               Steinberg::uint64* silenceFlags = nullptr);

    // The processor's state stream.
    Steinberg::tresult getState(std::vector<char>& state);
    // To the processor, and on success to the controller, as a host restoring a project does.
    Steinberg::tresult setState(const std::vector<char>& state);

    Steinberg::Vst::IComponent* component() const { return componentPtr; }
    Steinberg::Vst::IAudioProcessor* processor() const { return processorPtr; }
    Steinberg::Vst::IEditController* controller() const { return controllerPtr; }

private:
    Instance() = default;

    HostApplication hostApplication; // declared first: it outlives the objects given it
    Steinberg::IPtr<Steinberg::Vst::IComponent> componentPtr;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processorPtr;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controllerPtr;
    bool componentInitialized = false;
    bool controllerInitialized = false;
    bool connected = false;
    bool active = false;
    bool processing = false;

    EventList events;
    ParameterChanges changes;
};

} // namespace quilm::host
