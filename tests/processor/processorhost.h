// A processor created and driven the way a host does it: through the factory's create
// function, IComponent and IAudioProcessor, with blocks rendered into buffers of its own.
// The concrete object stays reachable for looking at the engine and the stored values.
#pragma once

#include "processor.h"

#include "hostevents.h"
#include "hostparameters.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quilm::test {

// What an untouched output buffer holds: no rendered sample is ever this large.
constexpr double kUntouchedSample = 42.0;
constexpr Steinberg::uint64 kUntouchedFlags = 0xA5A5;

// One block's output: two channels, the bus, and the ProcessData pointing at them.
template <typename Sample>
struct Block
{
    explicit Block(Steinberg::int32 numSamples)
    : left(static_cast<size_t>(std::max(numSamples, 0)), static_cast<Sample>(kUntouchedSample))
    , right(left)
    {
        channels[0] = left.data();
        channels[1] = right.data();
        bus.numChannels = 2;
        bus.silenceFlags = kUntouchedFlags;
        if constexpr (sizeof(Sample) == 4)
            bus.channelBuffers32 = channels;
        else
            bus.channelBuffers64 = channels;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = sizeof(Sample) == 4 ? Steinberg::Vst::kSample32 : Steinberg::Vst::kSample64;
        data.numSamples = numSamples;
        data.numOutputs = 1;
        data.outputs = &bus;
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    std::vector<Sample> left, right;
    Sample* channels[2] = {};
    Steinberg::Vst::AudioBusBuffers bus{};
    Steinberg::Vst::ProcessData data{};
};

class ProcessorHost
{
public:
    // Created, initialized, set up at `rate` Hz, activated and processing. With
    // `start` false the processor is left as created.
    explicit ProcessorHost(bool start = true, double rate = 44100.0)
    {
        unknown = Steinberg::owned(quilm::Processor::createInstance(nullptr));
        component = Steinberg::FUnknownPtr<Steinberg::Vst::IComponent>(unknown);
        audio = Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor>(unknown);
        processor = static_cast<quilm::Processor*>(audio.get());
        if (!start)
            return;
        component->initialize(nullptr);
        setup(rate);
        component->setActive(true);
        audio->setProcessing(true);
    }

    Steinberg::tresult setup(double rate, Steinberg::int32 sampleSize = Steinberg::Vst::kSample32)
    {
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, sampleSize, 512, rate};
        return audio->setupProcessing(setup);
    }

    // Renders one block with the given points and events (either may be null).
    template <typename Sample = float>
    Steinberg::tresult render(Block<Sample>& block, ParameterChanges* changes = nullptr, EventList* events = nullptr)
    {
        block.data.inputParameterChanges = changes;
        block.data.inputEvents = events;
        return audio->process(block.data);
    }

    // Renders n samples with nothing queued; returns the left channel.
    std::vector<float> renderSamples(Steinberg::int32 n, ParameterChanges* changes = nullptr,
                                     EventList* events = nullptr)
    {
        Block<float> block(n);
        render(block, changes, events);
        return block.left;
    }

    quilm::Synth& synth() { return processor->synth; }
    double paramValue(int id) const { return processor->paramValues[id].load(); }
    int activeVoices() const
    {
        int count = 0;
        for (const Voice& voice : processor->synth.voices)
            count += voice.active ? 1 : 0;
        return count;
    }

    Steinberg::IPtr<Steinberg::FUnknown> unknown;
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> audio;
    quilm::Processor* processor = nullptr;
};

// The engine as the processor sets it up for `rate` Hz, for rendering reference samples.
inline quilm::Synth referenceSynth(double rate = 44100.0)
{
    quilm::Synth synth;
    synth.sampleRate = rate;
    synth.smoothCoeff = 1.0 - std::exp(-1.0 / (rate * 0.005));
    synth.reset();
    return synth;
}

} // namespace quilm::test
