// The processor as a component: creation, interfaces, buses, arrangements, sample sizes,
// processing setup, activation and the tail.
#include "processorhost.h"

#include "definitions.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Steinberg;
using namespace Steinberg::Vst;
using quilm::test::ProcessorHost;

namespace {

// Starts a note and renders into it so that a reset can be seen.
void startNote(ProcessorHost& host)
{
    // Renders a note-on at sample 0 for 16 samples. A failed ASSERT here records the failure and
    // returns from this helper only, not from the calling test.
    quilm::test::EventList events({quilm::test::noteOnEvent(0, 60)});
    host.renderSamples(16, nullptr, &events);
    ASSERT_EQ(host.activeVoices(), 1);
}

} // namespace

TEST(Processor, NewProcessorAnswersAsCreated)
{
    // Created with a null context; the returned object already holds one reference.
    FUnknown* unknown = quilm::Processor::createInstance(nullptr);
    ASSERT_NE(unknown, nullptr);
    // Count 1 from creation: one more reference gives 2, and dropping both destroys it.
    EXPECT_EQ(unknown->addRef(), 2u);
    EXPECT_EQ(unknown->release(), 1u);

    void* obj = nullptr;
    ASSERT_EQ(unknown->queryInterface(IAudioProcessor::iid, &obj), kResultOk);
    EXPECT_EQ(obj, static_cast<void*>(unknown)) << "createInstance hands out the IAudioProcessor";
    static_cast<FUnknown*>(obj)->release();
    // Every successful query adds a reference, so each one is released to keep the count at 1.
    for (const FUID* iid : {&IComponent::iid, &IPluginBase::iid, &IConnectionPoint::iid,
                            &IProcessContextRequirements::iid, &FUnknown::iid}) {
        obj = nullptr;
        EXPECT_EQ(unknown->queryInterface(*iid, &obj), kResultOk);
        ASSERT_NE(obj, nullptr);
        static_cast<FUnknown*>(obj)->release();
    }
    // An unsupported interface gives kNoInterface and clears the out pointer.
    EXPECT_EQ(unknown->queryInterface(IMessage::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);

    FUnknownPtr<IProcessContextRequirements> requirements(unknown);
    // Zero means the processor asks the host for no process-context fields.
    EXPECT_EQ(requirements->getProcessContextRequirements(), 0u);

    FUnknownPtr<IComponent> component(unknown);
    TUID controller = {};
    EXPECT_EQ(component->getControllerClassId(controller), kResultTrue);
    EXPECT_TRUE(quilm::kControllerUID == FUID::fromTUID(controller));
    // Before initialize there are no buses of any media type or direction.
    for (MediaType type : {kAudio, kEvent})
        for (BusDirection dir : {kInput, kOutput})
            EXPECT_EQ(component->getBusCount(type, dir), 0);

    // The temporary smart pointer's reference ends with this statement; the object lives on
    // through the creation reference until the final release.
    auto* processor = static_cast<quilm::Processor*>(FUnknownPtr<IAudioProcessor>(unknown).get());
    // Normalized defaults in parameter order; by the JUCE value texts these show as pulse, 50%,
    // 2.0 ms, 148.6 ms, 8 bits and 65%. Both the atomic copy and the engine's copy must hold them
    // exactly.
    const double defaults[] = {0.0, 2.0 / 3.0, 0.0, 0.14, 0.5, 0.65};
    for (int i = 0; i < quilm::kNumMainParameters; ++i) {
        EXPECT_EQ(processor->paramValues[i].load(), defaults[i]);
        EXPECT_EQ(processor->synth.params[i], defaults[i]);
    }
    FUnknownPtr<IAudioProcessor> audio(unknown);
    // The same count that a 44100 Hz setup gives below, which is one second.
    EXPECT_EQ(audio->getTailSamples(), 44100u);
    EXPECT_EQ(audio->getLatencySamples(), 0u);

    // Drops the creation reference, which brings the count to zero.
    unknown->release();
}

TEST(Processor, InitializeAddsTheTwoBuses)
{
    ProcessorHost host(false);
    IComponent& component = *host.component;
    // Initialize is what creates the buses: one event input and one stereo audio output.
    ASSERT_EQ(component.initialize(nullptr), kResultOk);

    EXPECT_EQ(component.getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component.getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(component.getBusCount(kEvent, kOutput), 0);

    BusInfo midi{};
    ASSERT_EQ(component.getBusInfo(kEvent, kInput, 0, midi), kResultTrue);
    EXPECT_EQ(std::u16string(midi.name), u"MIDI In");
    // All 16 MIDI channels arrive on the one event bus.
    EXPECT_EQ(midi.channelCount, 16);
    EXPECT_EQ(midi.busType, kMain);
    EXPECT_EQ(midi.flags, static_cast<uint32>(BusInfo::kDefaultActive));

    BusInfo out{};
    ASSERT_EQ(component.getBusInfo(kAudio, kOutput, 0, out), kResultTrue);
    EXPECT_EQ(std::u16string(out.name), u"Stereo Out");
    EXPECT_EQ(out.channelCount, 2);
    EXPECT_EQ(out.busType, kMain);
    EXPECT_EQ(out.flags, static_cast<uint32>(BusInfo::kDefaultActive));
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(host.audio->getBusArrangement(kOutput, 0, arrangement), kResultTrue);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo);
}

TEST(Processor, SecondInitializeWithContextIsRefusedUntilTerminate)
{
    ProcessorHost host(false);
    IComponent& component = *host.component;
    quilm::test::EventList context; // any object serves as the host's context
    ASSERT_EQ(component.initialize(&context), kResultOk);
    // A second initialize is refused and leaves the buses as they were; terminate removes them and
    // allows initialize to succeed again.
    EXPECT_EQ(component.initialize(&context), kResultFalse);
    EXPECT_EQ(component.getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);

    ASSERT_EQ(component.terminate(), kResultOk);
    EXPECT_EQ(component.getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(component.getBusCount(kAudio, kOutput), 0);
    ASSERT_EQ(component.initialize(&context), kResultOk);
    EXPECT_EQ(component.getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);
    component.terminate();
}

TEST(Processor, SecondInitializeWithoutContextAddsNoSecondBuses)
{
    ProcessorHost host(false);
    IComponent& component = *host.component;
    ASSERT_EQ(component.initialize(nullptr), kResultOk);
    // The same refusal with a null context; the bus counts confirm that no duplicate buses were
    // added.
    EXPECT_EQ(component.initialize(nullptr), kResultFalse);
    EXPECT_EQ(component.getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);
    component.terminate();
    EXPECT_EQ(component.initialize(nullptr), kResultOk);
    EXPECT_EQ(component.getBusCount(kAudio, kOutput), 1);
    component.terminate();
}

TEST(Processor, AcceptsOnlyNoInputAndOneStereoOutput)
{
    SpeakerArrangement stereo[] = {SpeakerArr::kStereo};
    SpeakerArrangement twoStereo[] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
    SpeakerArrangement mono[] = {SpeakerArr::kMono};
    SpeakerArrangement surround[] = {SpeakerArr::k51};
    struct Case
    {
        const char* name;
        SpeakerArrangement* inputs;
        int32 numIns;
        SpeakerArrangement* outputs;
        int32 numOuts;
        tresult expected;
    } cases[] = {
        {"no input, stereo out", nullptr, 0, stereo, 1, kResultTrue},
        {"inputs array given but zero inputs", mono, 0, stereo, 1, kResultTrue},
        {"mono input", mono, 1, stereo, 1, kResultFalse},
        {"mono output", nullptr, 0, mono, 1, kResultFalse},
        {"5.1 output", nullptr, 0, surround, 1, kResultFalse},
        {"two stereo outputs", nullptr, 0, twoStereo, 2, kResultFalse},
        {"no outputs", nullptr, 0, stereo, 0, kResultFalse},
        {"null outputs", nullptr, 0, nullptr, 1, kResultFalse},
    };
    // Each case uses a fresh, initialized host. Only numIns is counted, so a non-null inputs array
    // with zero inputs is accepted. The output arrangement must stay stereo whether the request
    // was accepted or refused.
    for (const Case& c : cases) {
        ProcessorHost host(false);
        host.component->initialize(nullptr);
        EXPECT_EQ(host.audio->setBusArrangements(c.inputs, c.numIns, c.outputs, c.numOuts), c.expected) << c.name;
        SpeakerArrangement arrangement = 0;
        host.audio->getBusArrangement(kOutput, 0, arrangement);
        EXPECT_EQ(arrangement, SpeakerArr::kStereo) << c.name;
    }

    // Without initialize there is no output bus, so even a valid request is refused.
    ProcessorHost uninitialized(false);
    EXPECT_EQ(uninitialized.audio->setBusArrangements(nullptr, 0, stereo, 1), kResultFalse)
        << "no output bus before initialize";
}

TEST(Processor, SampleSizes)
{
    ProcessorHost host(false);
    // VST3 defines only kSample32 and kSample64, the values 0 and 1; 2 and -1 lie outside them.
    EXPECT_EQ(host.audio->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(host.audio->canProcessSampleSize(kSample64), kResultTrue);
    EXPECT_EQ(host.audio->canProcessSampleSize(2), kResultFalse);
    EXPECT_EQ(host.audio->canProcessSampleSize(-1), kResultFalse);
}

TEST(Processor, SetupHandsRateAndCoefficientToTheEngineAndResets)
{
    // The coefficient is 1 - exp(-1 / (rate * 0.005)), a 5 ms time constant. At 44100 Hz, rate *
    // 0.005 = 220.5, and 1 - exp(-1 / 220.5) ≈ 0.0045249.
    struct Case
    {
        double rate;
        double coefficient;
        uint32 tail;
    } cases[] = {
        {44100.0, 0.0045248791, 44100},
        {48000.0, 0.0041579982, 48000},
        {96000.0, 0.0020811647, 96000},
        {44100.9, 1.0 - std::exp(-1.0 / (44100.9 * 0.005)), 44100},   // the fraction reaches the engine
    };
    // The 44100.9 row checks that the engine receives the rate unrounded, while the tail truncates
    // it to 44100 whole samples.
    for (const auto& c : cases) {
        ProcessorHost host;
        // A note is started first so that the voice count can show the reset.
        startNote(host);
        ASSERT_EQ(host.setup(c.rate, kSample64), kResultOk);
        EXPECT_EQ(host.synth().sampleRate, c.rate);
        EXPECT_NEAR(host.synth().smoothCoeff, c.coefficient, 1e-10);
        // Exact equality: the engine must compute the coefficient with this same expression.
        EXPECT_EQ(host.synth().smoothCoeff, 1.0 - std::exp(-1.0 / (c.rate * 0.005)));
        EXPECT_EQ(host.audio->getTailSamples(), c.tail);
        EXPECT_EQ(host.activeVoices(), 0) << "set-up silences the voices";
    }
}

TEST(Processor, SetupRefusesBadRatesAndChangesNothing)
{
    // Zero, a negative rate, NaN and both infinities must each be refused with kInvalidArgument.
    for (double rate : {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        // Set up at 48000 Hz first so that any change would show.
        ProcessorHost host(true, 48000.0);
        startNote(host);
        EXPECT_EQ(host.setup(rate), kInvalidArgument) << rate;
        // Neither the tail, the engine's rate nor the sounding note may change.
        EXPECT_EQ(host.audio->getTailSamples(), 48000u);
        EXPECT_EQ(host.synth().sampleRate, 48000.0);
        EXPECT_EQ(host.activeVoices(), 1) << "the note goes on";
    }
}

TEST(Processor, SetupWithUnsupportedSampleSizeKeepsTheEngine)
{
    ProcessorHost host(true, 48000.0);
    startNote(host);
    const double coefficient = host.synth().smoothCoeff;
    // Size 2 is refused, yet the tail already reflects 96000, so the rate is stored before the
    // sample size is checked. The engine's rate, its coefficient and the voice all stay as they
    // were at 48000 Hz.
    EXPECT_EQ(host.setup(96000.0, 2), kResultFalse);
    EXPECT_EQ(host.audio->getTailSamples(), 96000u) << "the base took the new rate";
    EXPECT_EQ(host.synth().sampleRate, 48000.0);
    EXPECT_EQ(host.synth().smoothCoeff, coefficient);
    EXPECT_EQ(host.activeVoices(), 1);
}

TEST(Processor, ActivationAndProcessingSwitchesSilenceTheVoices)
{
    using Call = tresult (*)(ProcessorHost&);
    // Each of these four calls, on its own, must reset the engine.
    const Call calls[] = {
        [](ProcessorHost& h) { return h.component->setActive(false); },
        [](ProcessorHost& h) { return h.component->setActive(true); },
        [](ProcessorHost& h) { return h.audio->setProcessing(false); },
        [](ProcessorHost& h) { return h.audio->setProcessing(true); },
    };
    for (Call call : calls) {
        ProcessorHost host;
        startNote(host);
        // Puts a non-neutral bend factor on channel index 3, which the reset must return to 1.0.
        host.synth().pitchBend[3] = 1.1;
        EXPECT_EQ(call(host), kResultOk);
        EXPECT_EQ(host.activeVoices(), 0);
        EXPECT_EQ(host.synth().pitchBend[3], 1.0);
        // Output smoothing jumps straight to the Output parameter instead of gliding from its old
        // value.
        EXPECT_EQ(host.synth().smoothedOutput, host.synth().params[quilm::kParamOutput]);
    }
}
