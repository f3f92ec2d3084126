// Block processing through IAudioProcessor::process: result codes, the parameter-queue
// table, the order of points and events, what each point does, the output store and the
// silence flags, and sample-exact agreement with the bare engine.
#include "processorhost.h"

#include "definitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using quilm::test::Block;
using quilm::test::EventList;
using quilm::test::noteOffEvent;
using quilm::test::noteOnEvent;
using quilm::test::ParameterChanges;
using quilm::test::ProcessorHost;

namespace {

// Quiet NaN and infinity are the non-finite point values; the processor must skip them while still
// reading the rest of their queue.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr ParamID kRelease = quilm::kParamRelease;

// Compares the bit patterns rather than values, so -0.0 differs from 0.0 and a NaN can equal
// itself; the clamp test depends on this to see that -0.0 survives.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// True when both channels still hold the test helpers' marker sample and the bus still carries the
// marker flags, meaning the processor wrote neither samples nor silence flags.
template <typename Sample>
bool untouched(const Block<Sample>& block)
{
    for (size_t i = 0; i < block.left.size(); ++i)
        if (block.left[i] != Sample(quilm::test::kUntouchedSample) || block.right[i] != Sample(quilm::test::kUntouchedSample))
            return false;
    return block.bus.silenceFlags == quilm::test::kUntouchedFlags;
}

// Renders n samples from the bare engine; `before(synth, s)` runs ahead of sample s.
std::vector<float> renderReference(quilm::Synth& synth, int n, const std::function<void(quilm::Synth&, int)>& before)
{
    std::vector<float> out;
    for (int s = 0; s < n; ++s) {
        before(synth, s);
        out.push_back(synth.renderSample());
    }
    return out;
}

// Compares floats by memcmp, not ==, so a sign difference in zero or differing NaN payloads counts
// as a mismatch; ASSERT stops at the first differing sample, so the message names the earliest
// divergence.
void expectSameSamples(const std::vector<float>& actual, const std::vector<float>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_EQ(std::memcmp(&actual[i], &expected[i], sizeof(float)), 0)
            << "sample " << i << ": " << actual[i] << " != " << expected[i];
}

// Returns the first active voice on that pitch, or nullptr when none is sounding; tests use
// nullptr to mean the voice was freed.
const quilm::Voice* voiceOf(ProcessorHost& host, int pitch)
{
    for (const quilm::Voice& voice : host.synth().voices)
        if (voice.active && voice.pitch == pitch)
            return &voice;
    return nullptr;
}

// Starts a full-velocity note with no note id at offset 0 and renders 8 samples, so the voice
// exists and is held before the test's own block.
void holdNote(ProcessorHost& host, int16 pitch, int16 channel = 0)
{
    EventList events({noteOnEvent(0, pitch, 1.0f, -1, channel)});
    host.renderSamples(8, nullptr, &events);
}

} // namespace

// ---------------------------------------------------------------- result codes

TEST(ProcessorBlock, UnknownSampleSizeAsksNothingAndWritesNothing)
{
    // The block size 2 matches neither kSample32 nor kSample64, so process must return
    // kResultFalse before touching the changes, the events or the buffers.
    ProcessorHost host;
    ParameterChanges changes;
    auto& queue = changes.add(kRelease, {{0, 1.0}});
    EventList events({noteOnEvent(0, 60)});
    Block<float> block(16);
    block.data.symbolicSampleSize = 2;

    EXPECT_EQ(host.render(block, &changes, &events), kResultFalse);
    EXPECT_TRUE(changes.asked.empty());
    EXPECT_EQ(queue.getPointCalls, 0);
    EXPECT_EQ(events.getEventCountCalls, 0);
    EXPECT_TRUE(untouched(block));
    // 0.14 is the Release value when no point was ever applied, so equality shows the offset-0
    // point was not taken either.
    EXPECT_EQ(host.paramValue(kRelease), 0.14);
}

TEST(ProcessorBlock, EmptyBlockAppliesOnlyPointsAtOffsetZero)
{
    // A zero-length block still applies points due at offset 0, here Release 0.9, while the point
    // at 5 lies past the end; no event is fetched and no flags are written.
    ProcessorHost host;
    ParameterChanges changes;
    changes.add(kRelease, {{0, 0.9}, {5, 0.1}});
    EventList events({noteOnEvent(0, 60)});
    Block<float> block(0);

    EXPECT_EQ(host.render(block, &changes, &events), kResultOk);
    EXPECT_EQ(host.paramValue(kRelease), 0.9);
    EXPECT_EQ(events.getEventCountCalls, 0);
    EXPECT_EQ(host.activeVoices(), 0);
    EXPECT_EQ(block.bus.silenceFlags, quilm::test::kUntouchedFlags);
}

TEST(ProcessorBlock, BlockWithoutOutputAppliesTheBlocksPointsAtOnce)
{
    // Both ways of giving no output, a null outputs pointer or numOutputs of zero, must act alike:
    // every point with an offset below the block size applies in one pass, and no rendering or
    // event reading happens.
    for (bool nullOutputs : {false, true}) {
        ProcessorHost host;
        ParameterChanges changes;
        changes.add(kRelease, {{0, 0.2}, {63, 0.7}, {64, 0.9}});
        changes.add(quilm::kParamOutput, {{0, 0.1}});
        EventList events({noteOnEvent(0, 60)});
        Block<float> block(64);
        if (nullOutputs)
            block.data.outputs = nullptr;
        else
            block.data.numOutputs = 0;

        EXPECT_EQ(host.render(block, &changes, &events), kResultOk);
        // The block is 64 samples, so offsets 0 and 63 fall inside it: Release goes to 0.2 then
        // 0.7, and the point at 64 is left unapplied.
        EXPECT_EQ(host.paramValue(kRelease), 0.7) << "offsets 0 to 63 apply, 64 does not";
        EXPECT_EQ(host.synth().params[quilm::kParamOutput], 0.1);
        // 0.65 is what smoothedOutput holds before any sample has rendered; it stays there even
        // though the Output parameter became 0.1, which shows the engine never ran.
        EXPECT_EQ(host.synth().smoothedOutput, 0.65) << "the engine did not advance";
        EXPECT_EQ(events.getEventCountCalls, 0);
        EXPECT_EQ(host.activeVoices(), 0);
        EXPECT_TRUE(untouched(block));
    }
}

TEST(ProcessorBlock, BadOutputBusIsAnInvalidArgument)
{
    // Each case breaks one part of the only output bus: a channel count other than two or a
    // missing buffer pointer; all must give kInvalidArgument with no side effect at all.
    struct Case
    {
        const char* name;
        std::function<void(Block<float>&)> spoil;
    } cases[] = {
        {"one channel", [](Block<float>& b) { b.bus.numChannels = 1; }},
        {"three channels", [](Block<float>& b) { b.bus.numChannels = 3; }},
        {"null buffer array", [](Block<float>& b) { b.bus.channelBuffers32 = nullptr; }},
        {"null channel 0", [](Block<float>& b) { b.channels[0] = nullptr; }},
        {"null channel 1", [](Block<float>& b) { b.channels[1] = nullptr; }},
    };
    for (const Case& c : cases) {
        ProcessorHost host;
        ParameterChanges changes;
        changes.add(kRelease, {{0, 1.0}});
        EventList events({noteOnEvent(0, 60)});
        Block<float> block(16);
        c.spoil(block);

        EXPECT_EQ(host.render(block, &changes, &events), kInvalidArgument) << c.name;
        EXPECT_EQ(host.paramValue(kRelease), 0.14) << c.name;
        EXPECT_EQ(events.getEventCountCalls, 0) << c.name;
        EXPECT_EQ(host.activeVoices(), 0) << c.name;
        EXPECT_TRUE(untouched(block)) << c.name;
    }
}

// ---------------------------------------------------------------- the queue table

TEST(ProcessorBlock, TableTakesTheFirst54AcceptedQueuesInHostOrder)
{
    // 60 queues on one parameter, each at offset 0 with value index / 100: the last entry
    // of the table wins the sample. A null queue, an empty queue and one whose first point
    // fails take no entry, so the 54th accepted queue is host index 56.
    ProcessorHost host;
    // Host indices 3, 7 and 9 give no entry: a null queue, a queue with no points, and a queue
    // whose point 0 is refused. Indices 0 to 56 are 57 queues less those three, which makes 54
    // entries, so index 56 fills the last one.
    ParameterChanges changes;
    for (int i = 0; i < 60; ++i) {
        if (i == 3)
            changes.addNull();
        else if (i == 7)
            changes.add(kRelease);
        else if (i == 9)
            changes.add(kRelease, {{0, 0.99}, {1, 0.98}}).refuseFrom = 0;
        else
            changes.add(kRelease, {{0, i / 100.0}});
    }
    // Every queue's only point sits at offset 0, so all 54 entries apply at sample 0 in table
    // order and the last one, value 56 / 100, is what remains.
    host.renderSamples(4, &changes);

    EXPECT_EQ(host.paramValue(kRelease), 0.56);
    ASSERT_FALSE(changes.asked.empty());
    // 57 calls means the table asked for indices 0 to 56 and stopped as soon as it was full, never
    // reaching queues 57 to 59.
    EXPECT_EQ(changes.asked.back(), 56) << "no queue after the one filling the 54th entry is asked for";
    EXPECT_EQ(changes.asked.size(), 57u);
    // A single getPoint call on queue 9 shows the refused first point is not retried later in the
    // block.
    EXPECT_EQ(static_cast<quilm::test::ParamValueQueue*>(changes.queues[9])->getPointCalls, 1);
}

// ---------------------------------------------------------------- order of points and events

TEST(ProcessorBlock, PointsOnOneSampleApplyInTableOrder)
{
    // The two orders of values prove the later table entry wins at a shared offset, rather than
    // the larger or smaller value.
    struct Case
    {
        double first, second;
    } cases[] = {{0.2, 0.8}, {0.8, 0.2}};
    for (const Case& c : cases) {
        ProcessorHost host;
        ParameterChanges changes;
        changes.add(kRelease, {{4, c.first}});
        changes.add(kRelease, {{4, c.second}});
        host.renderSamples(8, &changes);
        EXPECT_EQ(host.paramValue(kRelease), c.second);
        EXPECT_EQ(host.synth().params[kRelease], c.second);
    }

    // Two points of one queue at the same offset both apply in turn, so the second, 0.6, is what
    // stays.
    ProcessorHost host;   // two points of one queue at one offset: the later stays
    ParameterChanges changes;
    changes.add(kRelease, {{2, 0.3}, {2, 0.6}});
    host.renderSamples(8, &changes);
    EXPECT_EQ(host.paramValue(kRelease), 0.6);
}

TEST(ProcessorBlock, EarlyPathWalksEntryByEntryNormalBlockByTime)
{
    // Queue A (earlier entry) at offsets 0 and 5, queue B at offset 3. Without an output
    // bus the single walk applies A0, A5, B3; in a normal block the order is 0, 3, 5.
    for (bool withOutput : {false, true}) {
        // Without output the processor walks each entry to the block end before the next: A
        // applies 0.1 then 0.2, then B applies 0.3, leaving 0.3. With output it goes sample by
        // sample: 0.1 at 0, 0.3 at 3, 0.2 at 5, leaving 0.2.
        ProcessorHost host;
        ParameterChanges changes;
        changes.add(kRelease, {{0, 0.1}, {5, 0.2}});
        changes.add(kRelease, {{3, 0.3}});
        Block<float> block(8);
        if (!withOutput)
            block.data.numOutputs = 0;
        ASSERT_EQ(host.render(block, &changes), kResultOk);
        EXPECT_EQ(host.paramValue(kRelease), withOutput ? 0.2 : 0.3);
    }
}

TEST(ProcessorBlock, QueueThatRefusesAPointIsRetired)
{
    ProcessorHost host;
    ParameterChanges changes;
    // refuseFrom 1 makes getPoint fail from point 1 on, so only the 0.3 at offset 0 lands and the
    // queue is dropped; the later 0.6 and 0.9 are never applied.
    changes.add(kRelease, {{0, 0.3}, {4, 0.6}, {6, 0.9}}).refuseFrom = 1;
    host.renderSamples(8, &changes);
    EXPECT_EQ(host.paramValue(kRelease), 0.3);
}

TEST(ProcessorBlock, PointComesBeforeTheNoteAtTheSameOffset)
{
    // All Sound Off and a note-on at offset 4: the point first, so the note survives.
    ProcessorHost host;
    // All Sound Off on channel 0 at offset 4 runs before the note-on at 4, so it finds nothing to
    // silence and the new note keeps sounding; the reverse order would still leave the voice, so
    // the test guards that the point is not applied after the note.
    ParameterChanges changes;
    changes.add(quilm::kParamAllSoundOffBase + 0, {{4, 1.0}});
    EventList events({noteOnEvent(4, 60)});
    host.renderSamples(8, &changes, &events);
    EXPECT_NE(voiceOf(host, 60), nullptr);
}

TEST(ProcessorBlock, EventsFollowTheirOffsetsWithoutSortingOrLookingAhead)
{
    // Each case pairs a raw event list with the calls the bare engine should get, by sample; the
    // rendered samples and the engine's note counter must both match that reference.
    struct Case
    {
        const char* name;
        std::vector<Event> events;
        std::function<void(quilm::Synth&, int)> reference;   // what the engine gets, by sample
    } cases[] = {
        {"negative offset is handled at sample 0",
         {noteOnEvent(-3, 60)},
         [](quilm::Synth& s, int i) { if (i == 0) s.noteOn(60, 1.0f, -1, 0); }},
        {"lower offset after a higher one is handled right after it",
         {noteOnEvent(10, 60), noteOffEvent(5, 60)},
         [](quilm::Synth& s, int i) { if (i == 10) { s.noteOn(60, 1.0f, -1, 0); s.noteOff(60, -1, 0); } }},
        {"several at one sample in list order",
         {noteOnEvent(2, 60, 0.5f, 1), noteOnEvent(2, 67, 0.7f, 2), noteOffEvent(2, 0, 1)},
         [](quilm::Synth& s, int i) {
             // Three events at offset 2 reach the engine in list order; the note-off for pitch 0
             // with note id 1 comes last.
             if (i == 2) { s.noteOn(60, 0.5f, 1, 0); s.noteOn(67, 0.7f, 2, 0); s.noteOff(0, 1, 0); }
         }},
        {"other buses and other event types are consumed and ignored",
         {[] { Event e = noteOnEvent(0, 50); e.busIndex = 1; return e; }(),
          [] { Event e{}; e.type = Event::kPolyPressureEvent; e.polyPressure.pitch = 60; e.polyPressure.pressure = 1; return e; }(),
          noteOnEvent(1, 60)},
         [](quilm::Synth& s, int i) { if (i == 1) s.noteOn(60, 1.0f, -1, 0); }},
        {"velocity 0 reaches the engine as it is",
         {noteOnEvent(0, 60), noteOnEvent(9, 60, 0.0f)},
         [](quilm::Synth& s, int i) { if (i == 0) s.noteOn(60, 1.0f, -1, 0); if (i == 9) s.noteOn(60, 0.0f, -1, 0); }},
        {"pitch and channel are widened with their sign and refused by the engine",
         {noteOnEvent(0, -1), noteOnEvent(0, 60, 1.0f, -1, -1), noteOnEvent(0, 62, 1.0f, -1, 15)},
         [](quilm::Synth& s, int i) { if (i == 0) s.noteOn(62, 1.0f, -1, 15); }},
    };
    // A fresh host and a fresh reference engine per case, so no voice or counter carries over
    // between cases.
    for (const Case& c : cases) {
        ProcessorHost host;
        EventList events(c.events);
        std::vector<float> rendered = host.renderSamples(16, nullptr, &events);
        quilm::Synth reference = quilm::test::referenceSynth();
        SCOPED_TRACE(c.name);
        expectSameSamples(rendered, renderReference(reference, 16, c.reference));
        // The note counter must match too, so events the engine refuses or events that are ignored
        // leave no hidden trace that the samples alone might not show.
        EXPECT_EQ(host.synth().noteCounter, reference.noteCounter);
    }
}

TEST(ProcessorBlock, EventAtOrBeyondTheBlockEndStopsTheWalk)
{
    // The held note at 60 is what a reached note-off would release; it stays held, which shows the
    // note-off at 2 was never fetched.
    ProcessorHost host;
    holdNote(host, 60);
    // The note-on at 10 is past this 8-sample block; the note-off listed after it is not
    // reached either, and neither carries over to the next block.
    EventList events({noteOnEvent(10, 64), noteOffEvent(2, 60)});
    host.renderSamples(8, nullptr, &events);
    host.renderSamples(8);
    ASSERT_NE(voiceOf(host, 60), nullptr);
    EXPECT_FALSE(voiceOf(host, 60)->releasing);
    EXPECT_EQ(voiceOf(host, 64), nullptr);
    // Only getEvent(0) was called: the event at offset 10 is at or past the 8-sample block end,
    // which ends the walk without reading further.
    EXPECT_EQ(events.getEventCalls, 1);
}

TEST(ProcessorBlock, FailedFetchEndsEventsButNotTheBlock)
{
    // failFrom 2 makes getEvent fail from index 2 on: events 0 and 1 start voices, the third call
    // fails and ends event reading, yet the block still renders and returns kResultOk.
    ProcessorHost host;
    EventList events({noteOnEvent(0, 60), noteOnEvent(1, 62), noteOnEvent(2, 64), noteOnEvent(3, 65)});
    events.failFrom = 2;
    Block<float> block(16);
    ASSERT_EQ(host.render(block, nullptr, &events), kResultOk);
    EXPECT_EQ(host.activeVoices(), 2);
    EXPECT_EQ(events.getEventCalls, 3);
    for (float sample : block.left)
        EXPECT_NE(sample, float(quilm::test::kUntouchedSample));
}

// ---------------------------------------------------------------- what a point does

TEST(ProcessorBlock, MainValuesAreClampedIntoBothArrays)
{
    // The smallest positive subnormal and -0.0 both lie within 0 to 1 and must pass through
    // unchanged; values above 1 or below 0 are clamped, and the result must land both in the
    // processor's own value and in the engine's params.
    const double subnormal = std::numeric_limits<double>::denorm_min();
    struct Case
    {
        double sent, stored;
    } cases[] = {{1.5, 1.0}, {-0.25, 0.0}, {subnormal, subnormal}, {-0.0, -0.0}, {0.3, 0.3}, {1.0, 1.0}};
    for (const Case& c : cases) {
        ProcessorHost host;
        ParameterChanges changes;
        changes.add(kRelease, {{0, c.sent}});
        host.renderSamples(1, &changes);
        EXPECT_TRUE(sameBits(host.paramValue(kRelease), c.stored)) << c.sent;
        EXPECT_TRUE(sameBits(host.synth().params[kRelease], c.stored)) << c.sent;
    }
}

TEST(ProcessorBlock, NonFinitePointsDoNothingAndTheQueueGoesOn)
{
    // For NaN and both infinities, a bad point on a main, a pitch-bend, an All Notes Off and an
    // All Sound Off queue must change nothing, while the Release queue's following 0.5 at offset 2
    // still applies.
    for (double bad : {kNaN, kInf, -kInf}) {
        ProcessorHost host;
        holdNote(host, 60, 3);
        ParameterChanges changes;
        changes.add(kRelease, {{0, bad}, {2, 0.5}});
        changes.add(quilm::kParamPitchBendBase + 3, {{0, bad}});
        changes.add(quilm::kParamAllNotesOffBase + 3, {{0, bad}});
        changes.add(quilm::kParamAllSoundOffBase + 3, {{0, bad}});
        host.renderSamples(4, &changes);

        EXPECT_EQ(host.paramValue(kRelease), 0.5);
        // A pitch-bend ratio of 1.0 means no bend on channel 3, so the bad point was not applied.
        EXPECT_EQ(host.synth().pitchBend[3], 1.0);
        ASSERT_NE(voiceOf(host, 60), nullptr) << "neither All Notes Off nor All Sound Off fired";
        EXPECT_FALSE(voiceOf(host, 60)->releasing);
    }
}

TEST(ProcessorBlock, HiddenParametersActPerChannel)
{
    // Identifiers 100 to 115 bend, 200 to 215 release, and 300 to 315 silence one channel each,
    // with the channel being the id less the range start; the ids just outside each range and
    // 0xFFFFFFFF must do nothing, and no hidden id may alter a main parameter.
    enum Voice { kHeld, kReleasing, kFree };
    // From the ratio 2 ^ ((value * 4 - 2) / 12): value 1.0 gives 2 ^ (2 / 12), about 1.12246.
    const double bendUp = 1.122462048309373;
    struct Case
    {
        ParamID id;
        double bend0, bend15;
        Voice voice0, voice15;
    } cases[] = {
        {100, bendUp, 1.0, kHeld, kHeld},
        {115, 1.0, bendUp, kHeld, kHeld},
        {200, 1.0, 1.0, kReleasing, kHeld},
        {215, 1.0, 1.0, kHeld, kReleasing},
        {300, 1.0, 1.0, kFree, kHeld},
        {315, 1.0, 1.0, kHeld, kFree},
        {6, 1.0, 1.0, kHeld, kHeld},
        {99, 1.0, 1.0, kHeld, kHeld},
        {116, 1.0, 1.0, kHeld, kHeld},
        {199, 1.0, 1.0, kHeld, kHeld},
        {216, 1.0, 1.0, kHeld, kHeld},
        {299, 1.0, 1.0, kHeld, kHeld},
        {316, 1.0, 1.0, kHeld, kHeld},
        {0xFFFFFFFFu, 1.0, 1.0, kHeld, kHeld},
    };
    // Maps a voice to held, releasing or free, with a missing voice counted as free.
    auto state = [](const quilm::Voice* v) { return v == nullptr ? kFree : v->releasing ? kReleasing : kHeld; };
    for (const Case& c : cases) {
        ProcessorHost host;
        // One note on channel 0 and one on channel 15, so each case shows that a point reaches
        // only its own channel.
        holdNote(host, 60, 0);
        holdNote(host, 72, 15);
        ParameterChanges changes;
        changes.add(c.id, {{0, 1.0}});
        host.renderSamples(1, &changes);

        EXPECT_EQ(host.synth().pitchBend[0], c.bend0) << c.id;
        EXPECT_EQ(host.synth().pitchBend[15], c.bend15) << c.id;
        EXPECT_EQ(state(voiceOf(host, 60)), c.voice0) << c.id;
        EXPECT_EQ(state(voiceOf(host, 72)), c.voice15) << c.id;
        for (int i = 0; i < quilm::kNumMainParameters; ++i)
            EXPECT_EQ(host.paramValue(i), quilm::kDefaultParamValues[i]) << c.id;
    }
}

TEST(ProcessorBlock, PitchBendRatios)
{
    // Value 0.5 gives 2 ^ 0 = 1; 0.0 gives 2 ^ (-2 / 12), about 0.89090; 1.7 and -3.0 are clamped
    // to 1 and 0 first, so they give the same ratios as 1.0 and 0.0.
    struct Case
    {
        double value, ratio;
    } cases[] = {{0.5, 1.0}, {0.0, 0.8908987181403393}, {1.0, 1.122462048309373},
                 {1.7, 1.122462048309373}, {-3.0, 0.8908987181403393}};
    for (const Case& c : cases) {
        ProcessorHost host;
        ParameterChanges changes;
        changes.add(quilm::kParamPitchBendBase + 7, {{0, c.value}});
        host.renderSamples(1, &changes);
        EXPECT_EQ(host.synth().pitchBend[7], c.ratio) << c.value;
        for (int i = 0; i < quilm::kNumMainParameters; ++i)
            EXPECT_EQ(host.paramValue(i), quilm::kDefaultParamValues[i]);
    }
}

TEST(ProcessorBlock, AllNotesOffTakesTheReleaseInForceAtItsEntry)
{
    // In one walk (an empty block, so nothing renders in between): All Notes Off after the
    // Release point uses the new Release; before it, the old one, and a second All Notes
    // Off finds no held voice left to change.
    struct Case
    {
        // Every point is at offset 0 of a zero-length block, so they apply in table order in one
        // walk with no sample rendered between them.
        const char* name;
        std::vector<ParamID> order;
        double releaseUsed;
    } cases[] = {
        {"release first", {kRelease, quilm::kParamAllNotesOffBase}, 1.0},
        {"release between two", {quilm::kParamAllNotesOffBase, kRelease, quilm::kParamAllNotesOffBase}, 0.14},
    };
    for (const Case& c : cases) {
        ProcessorHost host;
        holdNote(host, 60);
        // The voice level is read before the block, since releaseStep is derived from it.
        const double level = voiceOf(host, 60)->level;
        ParameterChanges changes;
        for (ParamID id : c.order)
            changes.add(id, {{0, id == kRelease ? 1.0 : 0.0}});
        Block<float> block(0);
        host.render(block, &changes);

        const quilm::Voice* voice = voiceOf(host, 60);
        ASSERT_NE(voice, nullptr) << c.name;
        EXPECT_TRUE(voice->releasing) << c.name;
        // The step spreads the level over (0.01 + 0.99 * release) * 44100 samples: Release 1.0
        // gives 44100; Release 0.14 gives 0.1486 * 44100, about 6553 samples.
        EXPECT_EQ(voice->releaseStep, level / ((0.01 + 0.99 * c.releaseUsed) * 44100.0)) << c.name;
    }
}

// ---------------------------------------------------------------- output

TEST(ProcessorBlock, SilenceFlags)
{
    {
        // With no voice every sample is exactly zero, and both channel bits are set, giving 3.
        ProcessorHost host;   // no voice: exact zeros
        Block<float> block(32);
        host.render(block);
        EXPECT_EQ(block.bus.silenceFlags, 3u);
        for (float sample : block.left)
            EXPECT_EQ(sample, 0.0f);
    }
    {
        // A sounding voice gives nonzero samples, so no silence bit may be set.
        ProcessorHost host;   // a voice sounding
        holdNote(host, 60);
        Block<float> block(32);
        host.render(block);
        EXPECT_EQ(block.bus.silenceFlags, 0u);
    }
    {
        // Output 0 after a reset: a triangle's negative half renders as -0.0, still silent.
        ProcessorHost host;
        // The offset-0 points set Output to 0 and the waveform to 0.5 before the reset that
        // setProcessing(true) performs; the block that follows then renders with output level
        // zero.
        ParameterChanges changes;
        changes.add(quilm::kParamOutput, {{0, 0.0}});
        changes.add(quilm::kParamWaveform, {{0, 0.5}});
        host.renderSamples(1, &changes);
        host.audio->setProcessing(true);
        EventList events({noteOnEvent(0, 60)});
        Block<float> block(32);
        host.render(block, nullptr, &events);
        // The sign bit shows the first sample is -0.0 and not +0.0, yet the flags still report
        // silence, so the silence check treats both zeros alike.
        EXPECT_TRUE(std::signbit(block.left[0]));
        EXPECT_EQ(block.bus.silenceFlags, 3u);
    }
    {
        // A NaN is not silence. The engine's output level is forced to NaN to get one.
        ProcessorHost host;
        // A NaN output level makes every sample NaN; the last sample is checked, and the flags
        // must not call a NaN silent.
        host.synth().smoothedOutput = kNaN;
        Block<float> block(32);
        host.render(block);
        EXPECT_TRUE(std::isnan(block.left[31]));
        EXPECT_EQ(block.bus.silenceFlags, 0u);
    }
}

TEST(ProcessorBlock, SixtyFourBitOutputIsTheWidenedFloat)
{
    // `single` keeps the default setup and `twice` is set up for 64-bit samples; both get the same
    // four blocks of notes, so they stay in step.
    ProcessorHost single;
    ProcessorHost twice;
    ASSERT_EQ(twice.setup(44100.0, kSample64), kResultOk);
    for (int b = 0; b < 4; ++b) {
        // Each of the four blocks adds a note 7 semitones above the last, at offset 3.
        EventList events({noteOnEvent(3, int16(48 + 7 * b), 0.8f)});
        EventList sameEvents(events.events);
        Block<float> narrow(64);
        Block<double> wide(64);
        ASSERT_EQ(single.render(narrow, nullptr, &events), kResultOk);
        ASSERT_EQ(twice.render(wide, nullptr, &sameEvents), kResultOk);
        for (int s = 0; s < 64; ++s) {
            // Each 64-bit sample must equal the 32-bit sample widened, and both channels must
            // carry the same mono signal in either size.
            ASSERT_EQ(wide.left[s], static_cast<double>(narrow.left[s])) << s;
            ASSERT_EQ(wide.right[s], wide.left[s]) << s;
            ASSERT_EQ(narrow.right[s], narrow.left[s]) << s;
        }
        EXPECT_EQ(wide.bus.silenceFlags, narrow.bus.silenceFlags);
    }
}

TEST(ProcessorBlock, OnlyTheFirstOutputBusIsWritten)
{
    ProcessorHost host;
    holdNote(host, 60);
    Block<float> first(16);
    Block<float> second(16);
    // The array holds copies of both buses, so the second entry still points at the second block's
    // channels; only entry 0 may be written.
    AudioBusBuffers buses[2] = {first.bus, second.bus};
    first.data.outputs = buses;
    first.data.numOutputs = 2;
    ASSERT_EQ(host.render(first), kResultOk);
    EXPECT_EQ(buses[0].silenceFlags, 0u);
    EXPECT_NE(first.left[0], float(quilm::test::kUntouchedSample));
    EXPECT_EQ(buses[1].silenceFlags, quilm::test::kUntouchedFlags);
    EXPECT_TRUE(untouched(second));
}

// ---------------------------------------------------------------- the engine, sample for sample

TEST(ProcessorBlock, RendersWhatTheBareEngineRenders)
{
    // Four blocks of notes, main parameter changes, pitch bend and All Notes Off at
    // assorted offsets; the engine is driven by hand with the same changes before the
    // same samples. Every sample must match to the bit.
    struct Point
    {
        // A point at a block and offset; ids 100 to 115 are pitch bend and 200 to 215 All Notes
        // Off, as the reference below applies them.
        int block, offset;
        ParamID id;
        double value;
    };
    struct Note
    {
        int block;
        Event event;
    };
    // Block 2's point 200 at offset 50 is All Notes Off on channel 0; 101 is pitch bend on channel
    // 1.
    const Point points[] = {
        {0, 0, quilm::kParamAttack, 0.05},  {0, 10, quilm::kParamPulseWidth, 0.2},
        {0, 40, quilm::kParamBitDepth, 0.9}, {1, 5, quilm::kParamWaveform, 0.5},
        {1, 5, 101, 0.8},                   {1, 33, quilm::kParamOutput, 0.9},
        {2, 0, quilm::kParamWaveform, 1.0}, {2, 20, kRelease, 0.02},
        {2, 50, 200, 0.0},                  {3, 7, quilm::kParamWaveform, 0.0},
        {3, 7, 101, 0.3},                   {3, 60, quilm::kParamBitDepth, 0.0},
    };
    const Note notes[] = {
        {0, noteOnEvent(0, 60, 0.9f, 1, 0)},  {0, noteOnEvent(17, 64, 0.6f, 2, 1)},
        {0, noteOnEvent(17, 67, 0.7f, -1, 0)}, {1, noteOffEvent(12, 0, 1, 0)},
        {1, noteOnEvent(40, 72, 1.0f, 3, 1)}, {2, noteOnEvent(3, 36, 0.5f, -1, 0)},
        {2, noteOffEvent(30, 67, -1, 0)},    {3, noteOnEvent(0, 84, 0.4f, 4, 1)},
        {3, noteOffEvent(31, 84, 4, 1)},
    };
    // Four blocks of 64 samples, with a single host kept across them so voices and parameters
    // carry from block to block.
    constexpr int kBlock = 64;

    ProcessorHost host;
    std::vector<float> rendered;
    for (int b = 0; b < 4; ++b) {
        ParameterChanges changes;
        for (const Point& p : points)
            if (p.block == b)
                changes.add(p.id, {{p.offset, p.value}});
        EventList events;
        for (const Note& n : notes)
            if (n.block == b)
                events.events.push_back(n.event);
        std::vector<float> block = host.renderSamples(kBlock, &changes, &events);
        rendered.insert(rendered.end(), block.begin(), block.end());
    }

    quilm::Synth reference = quilm::test::referenceSynth();
    // Converts the overall sample index to a block and offset, then applies that sample's points
    // before its notes, the same order the processor keeps.
    std::vector<float> expected = renderReference(reference, 4 * kBlock, [&](quilm::Synth& s, int i) {
        const int b = i / kBlock, offset = i % kBlock;
        for (const Point& p : points) {
            if (p.block != b || p.offset != offset)
                continue;
            // Values here are all finite and within 0 to 1, so the reference needs no clamp.
            if (p.id < quilm::kNumMainParameters)
                s.params[p.id] = p.value;
            else if (p.id >= 100 && p.id < 116)
                s.pitchBend[p.id - 100] = std::pow(2.0, ((p.value * 4.0) - 2.0) / 12.0);
            else
                s.allNotesOff(static_cast<int32>(p.id - 200));
        }
        for (const Note& n : notes) {
            if (n.block != b || n.event.sampleOffset != offset)
                continue;
            if (n.event.type == Event::kNoteOnEvent)
                s.noteOn(n.event.noteOn.pitch, n.event.noteOn.velocity, n.event.noteOn.noteId, n.event.noteOn.channel);
            else
                s.noteOff(n.event.noteOff.pitch, n.event.noteOff.noteId, n.event.noteOff.channel);
        }
    });
    expectSameSamples(rendered, expected);
    // After the run, the processor's own value for each main parameter must agree with what the
    // engine holds.
    for (int i = 0; i < quilm::kNumMainParameters; ++i)
        EXPECT_EQ(host.paramValue(i), host.synth().params[i]);
}

// Long stretches without a due point or event, in both sample sizes: the samples between
// two due offsets render as one run, longer than the engine renders at once, and must
// still match the bare engine sample for sample, on both channels.
template <typename Sample>
void expectLongRunsMatchTheBareEngine()
{
    // One 1000-sample block, so the stretch from 300 to 600 and others run without a due point for
    // hundreds of samples.
    constexpr int kBlock = 1000;
    ProcessorHost host;
    ParameterChanges changes;
    // Points at 64 and 65 are due on consecutive samples, giving runs of one sample, and the point
    // at 129 follows after a longer gap.
    changes.add(quilm::kParamPulseWidth, {{64, 0.9}, {65, 0.1}, {129, 0.5}});
    changes.add(quilm::kParamWaveform, {{600, 0.5}});
    changes.add(kRelease, {{300, 0.01}});
    EventList events;
    // The note-on at -2 is handled at sample 0, and the note-off at 300 comes after the Release
    // point at 300.
    events.events = {noteOnEvent(-2, 60, 0.9f, 1, 0), noteOnEvent(0, 67, 0.7f, 2, 1),
                     noteOffEvent(300, 60, 1, 0), noteOnEvent(700, 48, 0.8f, 3, 0)};
    Block<Sample> block(kBlock);
    ASSERT_EQ(host.render(block, &changes, &events), kResultOk);

    quilm::Synth reference = quilm::test::referenceSynth();
    std::vector<float> expected = renderReference(reference, kBlock, [](quilm::Synth& s, int i) {
        switch (i) {
        case 0:
            s.noteOn(60, 0.9f, 1, 0);
            s.noteOn(67, 0.7f, 2, 1);
            break;
        case 64: s.params[quilm::kParamPulseWidth] = 0.9; break;
        case 65: s.params[quilm::kParamPulseWidth] = 0.1; break;
        case 129: s.params[quilm::kParamPulseWidth] = 0.5; break;
        // At sample 300 the Release point is applied before the note-off, so the released note
        // uses 0.01.
        case 300:
            s.params[quilm::kParamRelease] = 0.01;
            s.noteOff(60, 1, 0);
            break;
        case 600: s.params[quilm::kParamWaveform] = 0.5; break;
        case 700: s.noteOn(48, 0.8f, 3, 0); break;
        default: break;
        }
    });
    std::vector<float> left(block.left.begin(), block.left.end());
    expectSameSamples(left, expected);
    // Both channels must be identical in both sample sizes, not just the left one.
    EXPECT_TRUE(block.left == block.right);
    EXPECT_EQ(block.bus.silenceFlags, 0u);
}

TEST(ProcessorBlock, LongRunsRenderWhatTheBareEngineRenders)
{
    expectLongRunsMatchTheBareEngine<float>();
    expectLongRunsMatchTheBareEngine<double>();
}

// ---------------------------------------------------------------- dense points against a plain walk

namespace {

// Every host call of a block, in order, as text ("q3.point(7)", "events.get(2)").
using CallLog = std::vector<std::string>;

// Queue that records each host call in the shared log under its own name, so the processor's call
// order can be compared with the reference walk's.
class LoggedQueue final : public quilm::test::HostObject<IParamValueQueue>
{
public:
    LoggedQueue(CallLog& log, int number, ParamID id, std::vector<quilm::test::ParamPoint> points, int32 refuseFrom)
    : log(log), name("q" + std::to_string(number)), id(id), points(std::move(points)), refuseFrom(refuseFrom) {}

    ParamID PLUGIN_API getParameterId() override
    {
        log.push_back(name + ".id");
        return id;
    }
    int32 PLUGIN_API getPointCount() override
    {
        log.push_back(name + ".count");
        return static_cast<int32>(points.size());
    }
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override
    {
        log.push_back(name + ".point(" + std::to_string(index) + ")");
        // Refuses indices out of range, and when refuseFrom is 0 or more, every index from
        // refuseFrom on.
        if (index < 0 || index >= static_cast<int32>(points.size()) || (refuseFrom >= 0 && index >= refuseFrom))
            return kResultFalse;
        sampleOffset = points[index].offset;
        value = points[index].value;
        return kResultOk;
    }
    // Adding points is refused: the processor only reads input queues.
    tresult PLUGIN_API addPoint(int32, ParamValue, int32&) override { return kResultFalse; }

private:
    CallLog& log;
    std::string name;
    ParamID id;
    std::vector<quilm::test::ParamPoint> points;
    int32 refuseFrom;
};

// Parameter changes that log each call and own their queues; a null entry added by addNull stays
// null in getParameterData.
class LoggedChanges final : public quilm::test::HostObject<IParameterChanges>
{
public:
    explicit LoggedChanges(CallLog& log) : log(log) {}

    void add(ParamID id, std::vector<quilm::test::ParamPoint> points, int32 refuseFrom = -1)
    {
        // The queue is numbered by its host index, counting null entries, so names in the log
        // match the positions the processor asks for.
        owned.push_back(std::make_unique<LoggedQueue>(log, static_cast<int>(queues.size()), id, std::move(points),
                                                      refuseFrom));
        queues.push_back(owned.back().get());
    }
    void addNull() { queues.push_back(nullptr); }

    int32 PLUGIN_API getParameterCount() override
    {
        log.push_back("changes.count");
        return static_cast<int32>(queues.size());
    }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        log.push_back("changes.data(" + std::to_string(index) + ")");
        return index >= 0 && index < static_cast<int32>(queues.size()) ? queues[index] : nullptr;
    }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID&, int32&) override { return nullptr; }

private:
    CallLog& log;
    std::vector<IParamValueQueue*> queues;
    std::vector<std::unique_ptr<LoggedQueue>> owned;
};

// The shared event list with each count and fetch also written to the log.
class LoggedEvents final : public EventList
{
public:
    LoggedEvents(CallLog& log, std::vector<Event> list) : EventList(std::move(list)), log(log) {}

    int32 PLUGIN_API getEventCount() override
    {
        log.push_back("events.count");
        return EventList::getEventCount();
    }
    tresult PLUGIN_API getEvent(int32 index, Event& event) override
    {
        log.push_back("events.get(" + std::to_string(index) + ")");
        return EventList::getEvent(index, event);
    }

private:
    CallLog& log;
};

// One block's points and events, dense where it matters: Attack on every sample up to 150
// and Output from 128 on (each alone for long stretches, both due together in between, the
// later one in the table beside sparser queues ahead of it),
// waveform flips on consecutive samples across a chunk boundary, pitch bend, All Notes Off
// and All Sound Off among main points on the same samples, 150 points on one sample (more
// than a run carries at once), non-finite and out-of-range values, an unknown identifier,
// a queue that refuses a point, out-of-order offsets, and events on and between all these.
void denseBlock(LoggedChanges& changes, std::vector<Event>& events, int block, int n)
{
    using quilm::test::ParamPoint;
    // Attack gets a point on every sample 0 to 150, Output on every sample from 128 to the block
    // end, and Bit Depth 150 points all at offset 12.
    std::vector<ParamPoint> attack, pulseWidth, output, bitDepth;
    for (int s = 0; s <= 150; ++s)
        attack.push_back({s, 0.5 + 0.5 * std::sin(s * 0.05 + block)});
    for (int s = 0; s < n; s += 3)
        pulseWidth.push_back({s, (s % 7) / 6.0});
    // Pulse width points fall every 3 samples, so index 11 follows offset 30 and the insert gives
    // a second point at 30.
    pulseWidth.insert(pulseWidth.begin() + 11, {30, 0.9});   // a second point at offset 30
    // After that insert, index 15 sits after the point at 39, so a 20 lands there and comes after
    // a higher offset.
    pulseWidth.insert(pulseWidth.begin() + 15, {20, 0.1});   // lower than the one before it
    for (int s = 128; s < n; ++s)
        output.push_back({s, 0.3 + s / 400.0});
    for (int i = 0; i < 150; ++i)
        bitDepth.push_back({12, i / 149.0});
    changes.add(quilm::kParamAttack, attack);
    changes.add(quilm::kParamPulseWidth, pulseWidth);
    changes.addNull();
    // Waveform flips on each sample from 60 to 66, across a 64-sample boundary.
    changes.add(quilm::kParamWaveform, {{60, 0.5}, {61, 1.0}, {62, 0.0}, {63, 0.5}, {64, 0.0}, {65, 1.0}, {66, 0.0}});
    changes.add(100, {{5, 0.9}, {64, 0.2}, {100, 0.7}, {101, 0.5}});
    changes.add(201, {{100, 0.3}});
    changes.add(quilm::kParamOutput, output);
    // NaN and infinity must be skipped, while 1.7 and -0.25 are clamped to 1 and 0.
    changes.add(kRelease, {{99, kNaN}, {100, 1.7}, {180, -0.25}, {181, kInf}});
    changes.add(7, {{10, 0.5}, {11, 0.5}});
    changes.add(quilm::kParamBitDepth, bitDepth);
    // refuseFrom 2 retires this queue when it asks for the point at 77.
    changes.add(kRelease, {{0, 0.2}, {50, 0.05}, {77, 0.5}}, 2);   // refuses its third point
    changes.add(301, {{230, 0.0}});
    // Offset n is at the block end, so this queue still holds a point, not applied, when the block
    // ends.
    changes.add(quilm::kParamBitDepth, {{13, 0.5}, {n, 0.0}});     // the last one lies past the block

    // The note base shifts by 5 per block, so each block plays different pitches.
    const int16 base = static_cast<int16>(36 + 5 * block);
    // Offsets run 64, 70, then 65 out of order; the event at n + 5 lies past the block and ends
    // the walk, so the note-on at 250 listed after it is never fetched.
    events = {noteOnEvent(0, base, 0.9f, -1, 0),        noteOnEvent(0, base + 7, 0.8f, 1, 1),
              noteOnEvent(5, base + 12, 0.7f, 2, 0),    noteOnEvent(64, base + 16, 1.0f, 3, 1),
              noteOffEvent(70, base, -1, 0),            noteOffEvent(65, base + 12, 2, 0),
              noteOnEvent(100, base + 19, 0.6f, 4, 1),  noteOnEvent(128, base + 24, 0.5f, -1, 0),
              noteOnEvent(129, base + 3, 0.9f, 5, 1),   noteOnEvent(130, base + 9, 0.9f, 6, 0),
              noteOffEvent(200, base + 7, 1, 1),        noteOnEvent(n + 5, base, 0.9f, -1, 0),
              noteOnEvent(250, base, 0.9f, -1, 0)};
}

// The block walked the plain way, one sample at a time: the points due at each sample,
// then its events, then one renderSample, calling the host objects as it goes.
std::vector<float> walkSampleBySample(quilm::Synth& synth, IParameterChanges& changes, IEventList& events, int n)
{
    // One table entry per accepted queue: the queue, the index of its next point, and that point's
    // offset and value; a null queue marks the entry retired.
    struct Entry
    {
        IParamValueQueue* queue;
        int32 index, offset;
        ParamValue value;
    };
    std::vector<Entry> table;
    const int32 queues = changes.getParameterCount();
    // Takes queues in host order until kMaxParameterQueues entries are accepted, skipping null
    // queues, empty queues and those whose point 0 is refused.
    for (int32 i = 0; i < queues && table.size() < static_cast<size_t>(quilm::kMaxParameterQueues); ++i) {
        IParamValueQueue* queue = changes.getParameterData(i);
        if (queue == nullptr || queue->getPointCount() <= 0)
            continue;
        Entry entry{queue, 0, 0, 0.0};
        if (queue->getPoint(0, entry.offset, entry.value) == kResultOk)
            table.push_back(entry);
    }
    const int32 eventCount = events.getEventCount();
    Event event{};
    int32 eventIndex = 0;
    bool pending = eventCount > 0 && events.getEvent(0, event) == kResultOk;

    std::vector<float> out;
    for (int32 s = 0; s < n; ++s) {
        for (Entry& entry : table) {
            // Applies every point of this entry due by sample s, so a point whose offset is lower
            // than one before it applies at once; the parameter id is asked again for each point.
            while (entry.queue != nullptr && entry.offset <= s) {
                const ParamID id = entry.queue->getParameterId();
                if (std::isfinite(entry.value)) {
                    // Non-finite values were excluded above, so the clamp only sees finite
                    // numbers.
                    const double c = std::clamp(entry.value, 0.0, 1.0);
                    if (id < static_cast<ParamID>(quilm::kNumMainParameters))
                        synth.params[id] = c;
                    else if (id >= 100 && id < 116)
                        synth.pitchBend[id - 100] = std::pow(2.0, ((c * 4.0) - 2.0) / 12.0);
                    else if (id >= 200 && id < 216)
                        synth.allNotesOff(static_cast<int32>(id - 200));
                    else if (id >= 300 && id < 316)
                        synth.allSoundOff(static_cast<int32>(id - 300));
                }
                ++entry.index;
                // Moves to the next point and retires the entry when the queue has no more points
                // or refuses the next one.
                if (entry.index >= entry.queue->getPointCount()
                    || entry.queue->getPoint(entry.index, entry.offset, entry.value) != kResultOk)
                    entry.queue = nullptr;
            }
        }
        // Events due by this sample follow its points; a failed fetch clears pending and ends
        // event handling for the block.
        while (pending && event.sampleOffset <= s) {
            if (event.type == Event::kNoteOnEvent)
                synth.noteOn(event.noteOn.pitch, event.noteOn.velocity, event.noteOn.noteId, event.noteOn.channel);
            else
                synth.noteOff(event.noteOff.pitch, event.noteOff.noteId, event.noteOff.channel);
            ++eventIndex;
            pending = eventIndex < eventCount && events.getEvent(eventIndex, event) == kResultOk;
        }
        out.push_back(synth.renderSample());
    }
    return out;
}

} // namespace

TEST(ProcessorBlock, DensePointsMatchASampleBySampleWalk)
{
    // Three 256-sample blocks on one host and one reference engine, both kept across blocks so
    // state carries over alike.
    constexpr int kBlock = 256;
    ProcessorHost host;
    quilm::Synth reference = quilm::test::referenceSynth();
    for (int b = 0; b < 3; ++b) {
        CallLog log, expectedLog;
        // Two identical sets of logged host objects, one for the processor and one for the plain
        // walk, each with its own log.
        LoggedChanges changes(log), expectedChanges(expectedLog);
        std::vector<Event> list;
        denseBlock(changes, list, b, kBlock);
        // Both calls rebuild the same event list into `list`, so the second only overwrites it
        // with equal contents.
        denseBlock(expectedChanges, list, b, kBlock);
        LoggedEvents events(log, list), expectedEvents(expectedLog, list);

        Block<float> block(kBlock);
        block.data.inputParameterChanges = &changes;
        block.data.inputEvents = &events;
        ASSERT_EQ(host.audio->process(block.data), kResultOk);
        const std::vector<float> expected = walkSampleBySample(reference, expectedChanges, expectedEvents, kBlock);

        SCOPED_TRACE("block " + std::to_string(b));
        // The processor must make the very same host calls, in the same order, as the
        // sample-by-sample walk, not just reach the same samples.
        ASSERT_EQ(log.size(), expectedLog.size());
        for (size_t i = 0; i < log.size(); ++i)
            ASSERT_EQ(log[i], expectedLog[i]) << "host call " << i;
        expectSameSamples(block.left, expected);
        EXPECT_TRUE(block.left == block.right);
        // Compares by bits, so a stored -0.0 or an unclamped value shows up, both in the engine
        // and in the processor's own values.
        for (int id = 0; id < quilm::kNumMainParameters; ++id) {
            EXPECT_TRUE(sameBits(host.synth().params[id], reference.params[id])) << "parameter " << id;
            EXPECT_TRUE(sameBits(host.paramValue(id), reference.params[id])) << "parameter " << id;
        }
    }
}
