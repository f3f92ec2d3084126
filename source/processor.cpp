// The processor as a component: construction, buses, processing setup, activation and the
// state stream. The per-block work is in processorblock.cpp.
#include "processor.h"

#include "processorstate.h"

#include "pluginterfaces/base/fstrdefs.h"

#include <cmath>
#include <cstdint>

namespace quilm {

using namespace Steinberg;
using namespace Steinberg::Vst;

Processor::Processor()
{
    for (int i = 0; i < kNumMainParameters; ++i)
        paramValues[i].store(kDefaultParamValues[i], std::memory_order_relaxed);
    setControllerClass(kControllerUID);
}

FUnknown* Processor::createInstance(void* /*context*/)
{
    return static_cast<IAudioProcessor*>(new Processor());
}

tresult PLUGIN_API Processor::initialize(FUnknown* context)
{
    // The base refuses a second call only when it already holds a host context; without this
    // a second initialize(nullptr) would add a second pair of buses.
    if (audioOutputs.size() != 0 || eventInputs.size() != 0)
        return kResultFalse;
    const tresult result = AudioEffect::initialize(context);
    if (result != kResultOk)
        return result;

    addEventInput(STR16("MIDI In"), kNumChannels, kMain, BusInfo::kDefaultActive);
    addAudioOutput(STR16("Stereo Out"), SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    return kResultOk;
}

// Only "no audio input, one stereo output" is accepted; the inputs array is never read.
tresult PLUGIN_API Processor::setBusArrangements(SpeakerArrangement* /*inputs*/, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns != 0 || numOuts != 1 || outputs == nullptr || outputs[0] != SpeakerArr::kStereo)
        return kResultFalse;
    return AudioEffect::setBusArrangements(nullptr, 0, outputs, 1);
}

tresult PLUGIN_API Processor::canProcessSampleSize(int32 symbolicSampleSize)
{
    // Unsigned, so that a negative size is refused along with everything above kSample64.
    return static_cast<uint32>(symbolicSampleSize) <= static_cast<uint32>(kSample64) ? kResultTrue
                                                                                   : kResultFalse;
}

tresult PLUGIN_API Processor::setupProcessing(ProcessSetup& setup)
{
    // A rate that is not finite and positive would make every engine step NaN or infinite.
    const double rate = setup.sampleRate;
    if (!std::isfinite(rate) || rate <= 0.0)
        return kInvalidArgument;

    // The base copies mode, block size and rate, and refuses an unsupported sample size
    // (then the engine keeps its rate, coefficient and voices).
    const tresult result = AudioEffect::setupProcessing(setup);
    if (result != kResultOk)
        return result;

    synth.sampleRate = rate;
    // One-pole smoother of the Output level with a 5 ms time constant.
    synth.smoothCoeff = 1.0 - std::exp(-1.0 / (rate * 0.005));
    resetEngine();
    return kResultOk;
}

tresult PLUGIN_API Processor::setActive(TBool state)
{
    resetEngine();
    return AudioEffect::setActive(state);
}

tresult PLUGIN_API Processor::setProcessing(TBool /*state*/)
{
    resetEngine();
    return kResultOk;
}

uint32 PLUGIN_API Processor::getTailSamples()
{
    // One second. processSetup only ever holds a finite, positive rate; saturate at the
    // longest finite tail for absurd rates of 2^32 Hz and more.
    constexpr uint32 kLongestTail = kInfiniteTail - 1;
    const double rate = processSetup.sampleRate;
    return rate >= static_cast<double>(kLongestTail) ? kLongestTail : static_cast<uint32>(rate);
}

tresult PLUGIN_API Processor::getState(IBStream* state)
{
    // A state set but not yet taken by the renderer is what the host set, so it is what
    // the host gets back.
    ProcessorState current;
    if (!stateHandover.pending(current))
        for (int i = 0; i < kNumMainParameters; ++i)
            current.values[i] = paramValues[i].load(std::memory_order_relaxed);
    return writeProcessorState(state, current);
}

// Validates on the calling thread, then hands the values over; the renderer applies them
// with the engine reset before its next sample (see StateHandover).
tresult PLUGIN_API Processor::setState(IBStream* state)
{
    ProcessorState loaded;
    const tresult result = readProcessorState(state, loaded);
    if (result != kResultOk)
        return result;
    stateHandover.publish(loaded);
    return kResultOk;
}

bool Processor::takePendingState()
{
    return stateHandover.consume([this](const ProcessorState& state) {
        for (int i = 0; i < kNumMainParameters; ++i) {
            paramValues[i].store(state.values[i], std::memory_order_relaxed);
            synth.params[i] = state.values[i];
        }
    });
}

void Processor::resetEngine()
{
    takePendingState();
    synth.reset();
}

} // namespace quilm
