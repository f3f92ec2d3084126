/*
 * Sets up a processor base: a default process setup, and bus lists that own each bus created by
 * the add methods. The add methods return a raw pointer to the bus, which the list still owns.
 * Arrangement calls reach buses by index and cast each entry to AudioBus. Only 32-bit samples are
 * accepted, so symbolicSampleSize stays kSample32. setProcessing and process answer
 * kNotImplemented.
 */
#include "public.sdk/source/vst/vstaudioeffect.h"

namespace Steinberg {
namespace Vst {

// These defaults hold until a host calls setupProcessing: realtime mode, 32-bit samples,
// 1024-sample blocks at 44100 Hz.
AudioEffect::AudioEffect()
{
    processSetup.processMode = kRealtime;
    processSetup.symbolicSampleSize = kSample32;
    processSetup.maxSamplesPerBlock = 1024;
    processSetup.sampleRate = 44100.0;
}

EventBus* AudioEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
    auto* bus = new EventBus(name, busType, flags, channels);
    // owned() adopts the new bus without another reference, so the list holds its only one and the
    // returned pointer lives as long as the list keeps the entry.
    eventInputs.emplace_back(owned(bus));
    return bus;
}

AudioBus* AudioEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType,
                                      int32 flags)
{
    auto* bus = new AudioBus(name, busType, flags, arr);
    audioOutputs.emplace_back(owned(bus));
    return bus;
}

tresult PLUGIN_API AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns < 0 || numOuts < 0)
        return kInvalidArgument;
    if ((numIns > 0 && inputs == nullptr) || (numOuts > 0 && outputs == nullptr))
        return kInvalidArgument;
    // Asking for more buses than declared gives kResultFalse, not kInvalidArgument. Fewer than
    // declared set only the first buses and leave the others as they were.
    if (numIns > static_cast<int32>(audioInputs.size()) || numOuts > static_cast<int32>(audioOutputs.size()))
        return kResultFalse;

    // The lists hold only AudioBus objects: addAudioOutput is the only way in.
    for (int32 i = 0; i < numIns; ++i)
        static_cast<AudioBus*>(audioInputs[i].get())->setArrangement(inputs[i]);
    for (int32 i = 0; i < numOuts; ++i)
        static_cast<AudioBus*>(audioOutputs[i].get())->setArrangement(outputs[i]);
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    BusList* list = getBusList(kAudio, dir);
    // An index is checked against the list size before at(), so an index out of range gives
    // kInvalidArgument rather than an exception.
    if (list == nullptr || index < 0 || index >= static_cast<int32>(list->size()))
        return kInvalidArgument;
    arr = static_cast<AudioBus*>(list->at(index).get())->getArrangement();
    return kResultTrue;
}

tresult PLUGIN_API AudioEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API AudioEffect::getLatencySamples()
{
    return 0;
}

tresult PLUGIN_API AudioEffect::setupProcessing(ProcessSetup& newSetup)
{
    processSetup.processMode = newSetup.processMode;
    processSetup.maxSamplesPerBlock = newSetup.maxSamplesPerBlock;
    processSetup.sampleRate = newSetup.sampleRate;

    // Mode, block size and rate are copied before the sample-size check, so a refused 64-bit setup
    // still changes them but keeps the previous sample size.
    if (canProcessSampleSize(newSetup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    processSetup.symbolicSampleSize = newSetup.symbolicSampleSize;
    return kResultOk;
}

tresult PLUGIN_API AudioEffect::setProcessing(TBool /*state*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API AudioEffect::process(ProcessData& /*data*/)
{
    return kNotImplemented;
}

uint32 PLUGIN_API AudioEffect::getTailSamples()
{
    return kNoTail;
}

uint32 PLUGIN_API AudioEffect::getProcessContextRequirements()
{
    return 0;
}

} // namespace Vst
} // namespace Steinberg
