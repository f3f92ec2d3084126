// Our stand-in for the VST 3 SDK's AudioEffect, which Debian's packaged SDK lacks: an audio
// processor component on top of the packaged Component. It holds the processing setup and
// answers IAudioProcessor and IProcessContextRequirements with the SDK's default behaviour;
// a plug-in's processor derives from it and overrides what it needs.
#pragma once

#include "public.sdk/source/vst/vstcomponent.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace Steinberg {
namespace Vst {

class AudioEffect : public Component, public IAudioProcessor, public IProcessContextRequirements
{
public:
    // processSetup starts as realtime, 32-bit samples, 1024 samples per block, 44100 Hz.
    AudioEffect();

    // Adds an event input bus; the returned bus is owned by the component's bus list.
    EventBus* addEventInput(const TChar* name, int32 channels = 16, BusType busType = kMain,
                            int32 flags = BusInfo::kDefaultActive);
    // Adds an audio output bus with the given speaker arrangement.
    AudioBus* addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType = kMain,
                             int32 flags = BusInfo::kDefaultActive);

    //--- IAudioProcessor
    // Sets the arrangement of the first numIns inputs and numOuts outputs: kResultTrue, or
    // kResultFalse when more are asked for than there are buses (nothing is changed then),
    // kInvalidArgument for a negative count.
    tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) SMTG_OVERRIDE;
    tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) SMTG_OVERRIDE;
    // kResultTrue for 32-bit samples only.
    tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) SMTG_OVERRIDE;
    // No latency.
    uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE;
    // Copies mode, block size and rate into processSetup, then stores the sample size only
    // when canProcessSampleSize accepts it (else kResultFalse, the rest already copied).
    tresult PLUGIN_API setupProcessing(ProcessSetup& newSetup) SMTG_OVERRIDE;
    tresult PLUGIN_API setProcessing(TBool state) SMTG_OVERRIDE;
    tresult PLUGIN_API process(ProcessData& data) SMTG_OVERRIDE;
    // No tail.
    uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE;

    //--- IProcessContextRequirements: no flags; nothing here reads the process context.
    uint32 PLUGIN_API getProcessContextRequirements() SMTG_OVERRIDE;

    OBJ_METHODS(AudioEffect, Component)
    DEFINE_INTERFACES
        DEF_INTERFACE(IAudioProcessor)
        DEF_INTERFACE(IProcessContextRequirements)
    END_DEFINE_INTERFACES(Component)
    REFCOUNT_METHODS(Component)

protected:
    ProcessSetup processSetup;   // the host's last setup, as far as it was accepted
};

} // namespace Vst
} // namespace Steinberg
