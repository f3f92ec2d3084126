// The instrument's audio processor: one event input ("MIDI In"), one stereo output
// ("Stereo Out"), 32- and 64-bit samples. It turns the host's parameter points and note
// events into calls on the synth engine, sample by sample, and keeps the six main values
// that its state stream carries. Thin glue: the sound lives in engine/.
#pragma once

#include "definitions.h"
#include "engine/synth.h"
#include "statehandover.h"

#include "public.sdk/source/vst/vstaudioeffect.h"

#include <atomic>

namespace Steinberg::Vst { struct Event; }

namespace quilm {

class Processor : public Steinberg::Vst::AudioEffect
{
public:
    Processor();

    // The factory's create function: a new processor behind its IAudioProcessor interface,
    // reference count 1. The context is not used.
    static Steinberg::FUnknown* createInstance(void* context);

    //--- IPluginBase / IComponent
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) SMTG_OVERRIDE;

    //--- IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE;

    // Applies one parameter point: a non-finite value does nothing; any other is clamped
    // to [0, 1] and, by identifier, sets a main value (0-5), a channel's pitch bend
    // (100-115), or fires All Notes Off (200-215) / All Sound Off (300-315). Audio thread.
    void applyParameter(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

    // The synth engine that renders every sample. Used by one thread at a time: the audio
    // thread inside process(), the host's other calls only outside processing.
    Synth synth;

    // Normalized values of parameters 0 to 5 as last applied, each finite in [0, 1]; what
    // getState writes. Written with each main point as it is applied; synth.params takes the
    // same value at the point's sample (inside a block's run, when the engine renders up to
    // it), so the two are equal whenever a block ends. Atomic per element because getState
    // reads them on the main thread while the audio thread may write them: relaxed stores
    // compile to plain moves, and a reader can never see half of a double.
    std::atomic<Steinberg::Vst::ParamValue> paramValues[kNumMainParameters];

private:
    template <typename Sample>
    Steinberg::tresult processAudio(Steinberg::Vst::ProcessData& data);
    // What applyParameter does, except that a main value goes to setMainValue(id, value)
    // after paramValues: the block's walk hands it to the engine with the run it falls in.
    template <typename SetMainValue>
    void applyPoint(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value, SetMainValue&& setMainValue);

    // Main value changes that one run of the block can carry to the engine; a run that
    // gathers more is rendered up to the sample where the list filled.
    static constexpr int kMaxRunChanges = 2 * Synth::kRunChunk;
    void handleEvent(const Steinberg::Vst::Event& event);

    // Takes a state that setState has published and not yet applied: its six values into
    // paramValues and synth.params. Returns whether it took one; the caller resets the
    // engine before the next sample, so values and reset arrive as one.
    bool takePendingState();
    // Any pending state, then Synth::reset. For the calls that reset the engine anyway,
    // which the VST 3 calling order keeps outside processing: a state set while no block
    // runs lands there at the latest.
    void resetEngine();

    StateHandover stateHandover;   // setState (main thread) -> takePendingState
};

} // namespace quilm
