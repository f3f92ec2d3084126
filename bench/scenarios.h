// The workloads that the benchmarks and the callgrind driver measure, set up once here so
// that both measure exactly the same thing.
#pragma once

#include "engine/synth.h"
#include "processor.h"

#include "hostevents.h"
#include "hostparameters.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace quilm::bench {

constexpr double kRate = 48000.0;

// Held notes spread over five octaves and two channels, so that voices differ in phase step.
inline int32_t heldPitch(int voice) { return 36 + 7 * voice; }
inline int32_t heldChannel(int voice) { return voice % 2; }
constexpr float kHeldVelocity = 0.8f;

// Warm-up long enough for every attack (at most 200 ms) and the output smoother to settle.
constexpr int kWarmUpFrames = 12000;

// The engine at 48 kHz as the processor sets it up, playing `voices` held notes (0 to 8)
// with waveform index 0 pulse, 1 triangle, 2 noise.
inline void setUpEngine(Synth& synth, int waveform, int voices)
{
    synth = Synth{};
    synth.sampleRate = kRate;
    synth.smoothCoeff = 1.0 - std::exp(-1.0 / (kRate * 0.005));
    synth.params[kParamWaveform] = waveform / 2.0;
    synth.reset();
    for (int i = 0; i < voices; ++i)
        synth.noteOn(heldPitch(i), kHeldVelocity, i, heldChannel(i));
    for (int i = 0; i < kWarmUpFrames; ++i)
        synth.renderSample();
}

// Renders `frames` samples into `out` as the processor would, one call per frame.
inline void renderFrames(Synth& synth, float* out, int frames)
{
    for (int i = 0; i < frames; ++i)
        out[i] = synth.renderSample();
}

// A processor created and driven the way a host drives it: created through its factory
// function, initialized, set up at 48 kHz for 32- or 64-bit samples, active and processing,
// with eight held notes. Each process() call renders one block into the rig's own buffers.
template <typename Sample>
class ProcessorRig
{
public:
    // `automate`: every block carries one queue with a point on every sample for Attack. The
    // held voices are at full level after the warm-up and do not read the attack step, so
    // this measures mostly what taking a point from the host and handing it to the engine
    // costs; a point that the voices read (Pulse Width: a new step splits the engine's
    // chunk) costs more.
    ProcessorRig(int blockSize, bool automate, int voices = kNumVoices)
    : left(static_cast<size_t>(blockSize)), right(static_cast<size_t>(blockSize))
    {
        unknown = Steinberg::owned(Processor::createInstance(nullptr));
        component = Steinberg::FUnknownPtr<Steinberg::Vst::IComponent>(unknown);
        audio = Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor>(unknown);
        component->initialize(nullptr);
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime,
                                           sizeof(Sample) == 4 ? Steinberg::Vst::kSample32
                                                               : Steinberg::Vst::kSample64,
                                           blockSize, kRate};
        audio->setupProcessing(setup);
        component->setActive(true);
        audio->setProcessing(true);

        channels[0] = left.data();
        channels[1] = right.data();
        bus.numChannels = 2;
        if constexpr (sizeof(Sample) == 4)
            bus.channelBuffers32 = channels;
        else
            bus.channelBuffers64 = channels;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = setup.symbolicSampleSize;
        data.numSamples = blockSize;
        data.numOutputs = 1;
        data.outputs = &bus;

        if (automate) {
            // A slow ramp over the whole range and back: a new value on every sample.
            std::vector<test::ParamPoint> points;
            for (int s = 0; s < blockSize; ++s)
                points.push_back({s, 0.5 + 0.5 * std::sin(s * 0.01)});
            changes.add(kParamAttack, std::move(points));
        }
        data.inputParameterChanges = &changes;

        test::EventList notes;
        for (int i = 0; i < voices; ++i)
            notes.events.push_back(test::noteOnEvent(0, static_cast<Steinberg::int16>(heldPitch(i)), kHeldVelocity, i,
                                                     static_cast<Steinberg::int16>(heldChannel(i))));
        data.inputEvents = &notes;
        for (int rendered = 0; rendered < kWarmUpFrames; rendered += blockSize) {
            audio->process(data);
            data.inputEvents = &noEvents;
        }
        data.inputEvents = &noEvents;
    }

    ~ProcessorRig()
    {
        audio->setProcessing(false);
        component->setActive(false);
        component->terminate();
    }

    ProcessorRig(const ProcessorRig&) = delete;
    ProcessorRig& operator=(const ProcessorRig&) = delete;

    Steinberg::tresult process() { return audio->process(data); }
    const Sample* output() const { return left.data(); }

private:
    Steinberg::IPtr<Steinberg::FUnknown> unknown;
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> audio;
    std::vector<Sample> left, right;
    Sample* channels[2] = {};
    Steinberg::Vst::AudioBusBuffers bus{};
    Steinberg::Vst::ProcessData data{};
    test::ParameterChanges changes;
    test::EventList noEvents;
};

} // namespace quilm::bench
