// Behaviour of the synth engine: voice allocation, note matching, envelope timing,
// pitch, noise, bit reduction and the output stage, with the exact values they define.
#include "engine/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using quilm::Synth;
using quilm::Voice;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

void expectSameVoice(const Voice& a, const Voice& b, int index)
{
    SCOPED_TRACE(::testing::Message() << "voice " << index);
    EXPECT_EQ(a.active, b.active);
    EXPECT_EQ(a.releasing, b.releasing);
    EXPECT_EQ(a.pitch, b.pitch);
    EXPECT_EQ(a.channel, b.channel);
    EXPECT_EQ(a.noteId, b.noteId);
    EXPECT_EQ(a.serial, b.serial);
    EXPECT_EQ(a.lfsr, b.lfsr);
    EXPECT_EQ(a.phase, b.phase);
    EXPECT_EQ(a.noiseClock, b.noiseClock);
    EXPECT_EQ(a.increment, b.increment);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.releaseStep, b.releaseStep);
    EXPECT_EQ(a.velocity, b.velocity);
}

// Every field of the engine, so that "changes nothing" means exactly that.
void expectSameState(const Synth& a, const Synth& b)
{
    for (int i = 0; i < quilm::kNumVoices; ++i)
        expectSameVoice(a.voices[i], b.voices[i], i);
    for (int i = 0; i < quilm::kNumMainParameters; ++i)
        EXPECT_EQ(a.params[i], b.params[i]) << "param " << i;
    for (int i = 0; i < quilm::kNumChannels; ++i)
        EXPECT_EQ(a.pitchBend[i], b.pitchBend[i]) << "channel " << i;
    EXPECT_EQ(a.noteCounter, b.noteCounter);
    EXPECT_EQ(a.sampleRate, b.sampleRate);
    EXPECT_EQ(a.smoothCoeff, b.smoothCoeff);
    EXPECT_EQ(a.smoothedOutput, b.smoothedOutput);
}

void render(Synth& synth, int samples)
{
    for (int i = 0; i < samples; ++i)
        synth.renderSample();
}

int activeCount(const Synth& synth)
{
    int count = 0;
    for (const Voice& voice : synth.voices)
        count += voice.active ? 1 : 0;
    return count;
}

// Renders until the voice frees itself; returns how many samples that took (the freeing
// sample included), or -1 when it is still active after `limit` samples.
int samplesUntilFree(Synth& synth, int index, int limit = 100000)
{
    for (int n = 1; n <= limit; ++n) {
        synth.renderSample();
        if (!synth.voices[index].active)
            return n;
    }
    return -1;
}

// The output of one voice whose reduced value is q, at level 1, velocity 1, with the
// smoothed Output at 1: the mix is q itself.
float outputForReduced(double q)
{
    return static_cast<float>(std::tanh(q * 0.16));
}

// One held voice at full level and velocity, a smoothed Output of 1 and a phase step so
// small that the pulse's edge corrections vanish away from its edges; renders one sample
// at `phase`.
float renderOneVoiceAt(Synth& synth, double phase)
{
    synth.params[quilm::kParamOutput] = 1.0;
    synth.reset();
    synth.noteOn(0, 1.0f, -1, 0);   // 8.18 Hz: dt ~ 1.9e-4
    Voice& voice = synth.voices[0];
    voice.level = 1.0;
    voice.phase = phase;
    return synth.renderSample();
}

} // namespace

TEST(Synth, SilentWithoutVoices)
{
    Synth synth;
    EXPECT_EQ(synth.renderSample(), 0.0f);
}

// ---------------------------------------------------------------------------------------
// Voice allocation and stealing

TEST(SynthVoices, NoteOnsTakeVoicesInIndexOrderWithSerialsFromOne)
{
    Synth synth;
    for (int round = 0; round < 2; ++round) {   // once after construction, once after a reset
        SCOPED_TRACE(round == 0 ? "after construction" : "after reset");
        for (int i = 0; i < quilm::kNumVoices; ++i)
            synth.noteOn(60 + i, 0.5f, i, 0);
        for (int i = 0; i < quilm::kNumVoices; ++i) {
            EXPECT_TRUE(synth.voices[i].active);
            EXPECT_EQ(synth.voices[i].pitch, 60 + i);
            EXPECT_EQ(synth.voices[i].serial, static_cast<uint64_t>(i + 1));
        }
        EXPECT_EQ(synth.noteCounter, 8u);
        render(synth, 10);
        synth.reset();
    }
}

TEST(SynthVoices, NinthNoteStealsEarliestStartedEvenWhenAnotherIsReleasing)
{
    Synth synth;
    synth.params[quilm::kParamWaveform] = 1.0;   // noise, so the register has moved too
    for (int i = 0; i < quilm::kNumVoices; ++i)
        synth.noteOn(40 + i, 0.5f, 100 + i, i);
    render(synth, 50);
    synth.noteOff(0, 105, 5);   // voice 5 releases; it gets no preference
    render(synth, 50);
    ASSERT_TRUE(synth.voices[5].releasing);
    ASSERT_GT(synth.voices[0].phase, 0.0);

    synth.noteOn(90, 0.25f, 7, 9);
    const Voice& stolen = synth.voices[0];
    EXPECT_TRUE(stolen.active);
    EXPECT_FALSE(stolen.releasing);
    EXPECT_EQ(stolen.pitch, 90);
    EXPECT_EQ(stolen.channel, 9);
    EXPECT_EQ(stolen.noteId, 7);
    EXPECT_EQ(stolen.velocity, 0.25);
    EXPECT_EQ(stolen.serial, 9u);
    EXPECT_EQ(stolen.level, 0.0);
    EXPECT_EQ(stolen.phase, 0.0);
    EXPECT_EQ(stolen.noiseClock, 0.0);
    EXPECT_EQ(stolen.releaseStep, 0.0);
    EXPECT_EQ(stolen.lfsr, static_cast<uint32_t>(97 * 90 + 31 * 9) ^ 0x7FFFu);

    synth.noteOn(91, 0.25f, 8, 9);   // next oldest is voice 1 (serial 2)
    EXPECT_EQ(synth.voices[1].pitch, 91);
    EXPECT_EQ(synth.voices[5].pitch, 45);
}

TEST(SynthVoices, StealingTieGoesToLowerIndex)
{
    Synth synth;
    for (int i = 0; i < quilm::kNumVoices; ++i)
        synth.noteOn(60, 1.0f, -1, 0);
    for (Voice& voice : synth.voices)
        voice.serial = 10;
    synth.voices[6].serial = 3;
    synth.voices[2].serial = 3;
    synth.noteOn(70, 1.0f, -1, 0);
    EXPECT_EQ(synth.voices[2].pitch, 70);
    EXPECT_EQ(synth.voices[6].pitch, 60);
}

TEST(SynthVoices, VoiceFreedByItsReleaseIsTakenAgainLowestIndexFirst)
{
    Synth synth;
    synth.params[quilm::kParamRelease] = 0.0;   // 10 ms
    for (int pitch = 60; pitch < 64; ++pitch)
        synth.noteOn(pitch, 1.0f, -1, 0);
    synth.noteOff(62, -1, 0);
    synth.noteOff(61, -1, 0);
    ASSERT_GT(samplesUntilFree(synth, 2), 0);
    EXPECT_FALSE(synth.voices[1].active);

    synth.noteOn(70, 1.0f, -1, 0);
    synth.noteOn(71, 1.0f, -1, 0);
    synth.noteOn(72, 1.0f, -1, 0);
    EXPECT_EQ(synth.voices[1].pitch, 70);
    EXPECT_EQ(synth.voices[2].pitch, 71);
    EXPECT_EQ(synth.voices[4].pitch, 72);
    EXPECT_EQ(synth.voices[4].serial, 7u);
}

// ---------------------------------------------------------------------------------------
// Note-on arguments

TEST(SynthNoteOn, OutOfRangeArgumentsChangeNothing)
{
    struct Case { int32_t pitch; float velocity; int32_t channel; };
    // Pitch 60 on channel 0 is held below: a non-finite velocity must not act as a note-off.
    const Case cases[] = {
        {128, 1.0f, 0}, {-1, 1.0f, 0}, {60, 1.0f, 16}, {60, 1.0f, -1},
        {60, kNaN, 0}, {60, kInf, 0}, {60, -kInf, 0},
        {128, 0.0f, 0}, {60, 0.0f, 16}, {INT32_MIN, 1.0f, 0}, {60, 1.0f, INT32_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pitch " << c.pitch << " velocity " << c.velocity
                                          << " channel " << c.channel);
        Synth synth;
        synth.noteOn(60, 1.0f, -1, 0);
        render(synth, 5);
        const Synth before = synth;
        synth.noteOn(c.pitch, c.velocity, -1, c.channel);
        expectSameState(synth, before);
    }
}

TEST(SynthNoteOn, VelocityIsLimitedToOneAsFloatThenWidened)
{
    const struct { float in; double stored; } cases[] = {
        {1.5f, 1.0}, {1.0f, 1.0}, {0.3f, static_cast<double>(0.3f)}, {1e-30f, static_cast<double>(1e-30f)},
    };
    for (const auto& c : cases) {
        Synth synth;
        synth.noteOn(60, c.in, -1, 0);
        EXPECT_EQ(synth.voices[0].velocity, c.stored) << c.in;
    }
}

TEST(SynthNoteOn, IncrementIsEqualTemperamentFromA440)
{
    const struct { int pitch; double rate; double increment; } cases[] = {
        {69, 44100.0, 440.0 / 44100.0},
        {81, 44100.0, 880.0 / 44100.0},
        {57, 48000.0, 220.0 / 48000.0},
        {60, 44100.0, std::pow(2.0, -9.0 / 12.0) * 440.0 / 44100.0},
    };
    for (const auto& c : cases) {
        Synth synth;
        synth.sampleRate = c.rate;
        synth.noteOn(c.pitch, 1.0f, -1, 0);
        EXPECT_EQ(synth.voices[0].increment, c.increment) << "pitch " << c.pitch;
    }
}

// A note-on of velocity 0 or below is the note-off with the same arguments: it releases
// the oldest matching held voice and starts nothing.
TEST(SynthNoteOn, ZeroOrNegativeVelocityReleasesOldestMatch)
{
    for (float velocity : {0.0f, -0.0f, -0.5f}) {
        SCOPED_TRACE(velocity);
        Synth synth;
        synth.noteOn(30, 1.0f, -1, 5);   // voice 0, freed below
        synth.noteOn(60, 1.0f, -1, 2);   // voice 1, serial 2
        synth.allSoundOff(5);
        synth.noteOn(60, 1.0f, -1, 2);   // voice 0 again, serial 3
        render(synth, 20);

        synth.noteOn(60, velocity, -1, 2);
        EXPECT_TRUE(synth.voices[1].releasing);
        EXPECT_FALSE(synth.voices[0].releasing);
        EXPECT_EQ(synth.noteCounter, 3u);
        EXPECT_EQ(activeCount(synth), 2);

        synth.noteOn(99, velocity, 42, 2);   // by identifier: nothing has 42
        EXPECT_FALSE(synth.voices[0].releasing);
    }
}

// ---------------------------------------------------------------------------------------
// Note-off matching

TEST(SynthNoteOff, MatchesByIdentifierOrElseByPitchOnTheChannel)
{
    // Held voices: index 0: pitch 60 ch 0 id 7; 1: pitch 62 ch 0 no id; 2: pitch 60 ch 1 id 7;
    // 3: pitch 64 ch 0 id 8.
    const struct { int32_t pitch, noteId, channel; int released; } cases[] = {
        {99, 7, 0, 0},     // identifier wins whatever the pitch
        {62, 7, 0, 0},     // ... and the pitch is not compared
        {60, -1, 0, 0},    // no identifier: by pitch, also a voice started with one
        {62, -1, 0, 1},
        {64, -2, 0, 3},    // any negative identifier means none
        {62, 5, 0, -1},    // a voice without identifier is not matched by one that has it
        {64, 0, 0, -1},    // 0 is an identifier, and nothing has it
        {60, 7, 1, 2},
        {60, 7, 16, -1},   // channel out of range matches nothing
        {60, -1, -1, -1},
        {128, -1, 0, -1},  // pitch out of range matches nothing
        {60, -1, 2, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "note-off pitch " << c.pitch << " id " << c.noteId
                                          << " channel " << c.channel);
        Synth synth;
        synth.noteOn(60, 1.0f, 7, 0);
        synth.noteOn(62, 1.0f, -1, 0);
        synth.noteOn(60, 1.0f, 7, 1);
        synth.noteOn(64, 1.0f, 8, 0);
        render(synth, 3);
        const Synth before = synth;
        synth.noteOff(c.pitch, c.noteId, c.channel);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(synth.voices[i].releasing, i == c.released) << "voice " << i;
        if (c.released < 0)
            expectSameState(synth, before);
    }
}

TEST(SynthNoteOff, SamePitchTwiceNeedsTwoNoteOffsOldestFirst)
{
    Synth synth;
    synth.noteOn(30, 1.0f, -1, 5);   // voice 0, freed below
    synth.noteOn(60, 1.0f, -1, 2);   // voice 1, serial 2
    synth.allSoundOff(5);
    synth.noteOn(60, 1.0f, -1, 2);   // voice 0, serial 3: first in index order, not oldest
    render(synth, 100);

    synth.noteOff(60, -1, 2);
    EXPECT_TRUE(synth.voices[1].releasing);
    EXPECT_FALSE(synth.voices[0].releasing);
    render(synth, 10);

    synth.noteOff(60, -1, 2);
    EXPECT_TRUE(synth.voices[0].releasing);

    // Both are releasing now: a third note-off finds no held voice and changes nothing,
    // the release steps included.
    const Synth before = synth;
    synth.noteOff(60, -1, 2);
    expectSameState(synth, before);
}

// ---------------------------------------------------------------------------------------
// Envelope timing at 44100 Hz

TEST(SynthEnvelope, ShortestAttackReachesFullLevelOnThe89thSample)
{
    Synth synth;
    synth.params[quilm::kParamAttack] = 0.0;   // 2 ms = 88.2 samples
    synth.noteOn(60, 1.0f, -1, 0);
    EXPECT_EQ(synth.voices[0].level, 0.0);     // nothing before the first sample
    render(synth, 88);
    EXPECT_LT(synth.voices[0].level, 1.0);
    render(synth, 1);
    EXPECT_EQ(synth.voices[0].level, 1.0);
    render(synth, 1000);
    EXPECT_EQ(synth.voices[0].level, 1.0);     // held at 1, no decay
}

// The attack step follows Attack and the sample rate as they are on each sample.
TEST(SynthEnvelope, AttackStepFollowsAttackAndRateFromTheNextSample)
{
    const struct { const char* what; double attack, rate; } cases[] = {
        {"Attack to 1", 1.0, 44100.0},      // 200 ms
        {"rate to 22050", 0.0, 22050.0},    // the processor writes the rate directly
        {"both", 0.5, 96000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Synth synth;
        synth.params[quilm::kParamAttack] = 0.0;
        synth.noteOn(60, 1.0f, -1, 0);
        render(synth, 10);
        const double level = synth.voices[0].level;
        synth.params[quilm::kParamAttack] = c.attack;
        synth.sampleRate = c.rate;
        render(synth, 1);
        EXPECT_EQ(synth.voices[0].level, level + 1.0 / ((0.002 + 0.198 * c.attack) * c.rate));
    }
}

TEST(SynthEnvelope, ShortestReleaseFreesTheVoiceAfter441Samples)
{
    // Released from full level the voice is freed on exactly the 441st sample; from a lower
    // level the step is scaled so that the release lasts as long, give or take one sample.
    const struct { int attackSamples; int minSamples, maxSamples; } cases[] = {
        {200, 441, 441}, {26, 440, 442}, {1, 440, 442}, {60, 440, 442},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "released after " << c.attackSamples << " samples");
        Synth synth;
        synth.params[quilm::kParamAttack] = 0.0;
        synth.params[quilm::kParamRelease] = 0.0;   // 10 ms
        synth.noteOn(60, 1.0f, -1, 0);
        render(synth, c.attackSamples);
        synth.noteOff(60, -1, 0);
        const int n = samplesUntilFree(synth, 0);
        EXPECT_GE(n, c.minSamples);
        EXPECT_LE(n, c.maxSamples);
    }
}

TEST(SynthEnvelope, FreeingSampleAddsNothingAndLeavesPhaseAndRegister)
{
    Synth synth;
    synth.params[quilm::kParamRelease] = 0.0;
    synth.noteOn(60, 1.0f, -1, 0);
    render(synth, 200);
    synth.noteOff(60, -1, 0);
    render(synth, 440);
    ASSERT_TRUE(synth.voices[0].active);
    const Voice last = synth.voices[0];
    EXPECT_EQ(synth.renderSample(), 0.0f);
    EXPECT_FALSE(synth.voices[0].active);
    EXPECT_EQ(synth.voices[0].phase, last.phase);
    EXPECT_EQ(synth.voices[0].noiseClock, last.noiseClock);
    EXPECT_EQ(synth.voices[0].lfsr, last.lfsr);
    EXPECT_EQ(synth.voices[0].level, 0.0);
}

TEST(SynthEnvelope, NoteOffBeforeFirstSampleIsSilentAndFreesAtOnce)
{
    Synth synth;
    synth.noteOn(60, 1.0f, -1, 0);
    synth.noteOff(60, -1, 0);
    EXPECT_EQ(synth.voices[0].releaseStep, 1e-9 / ((0.01 + 0.99 * 0.14) * 44100.0));
    EXPECT_EQ(synth.renderSample(), 0.0f);
    EXPECT_FALSE(synth.voices[0].active);
}

TEST(SynthEnvelope, ReleaseStepIsFixedAtNoteOff)
{
    Synth synth;
    synth.params[quilm::kParamAttack] = 0.0;
    synth.params[quilm::kParamRelease] = 0.5;
    synth.noteOn(60, 1.0f, -1, 0);
    render(synth, 30);
    const double level = synth.voices[0].level;
    synth.noteOff(60, -1, 0);
    const double step = level / ((0.01 + 0.99 * 0.5) * 44100.0);
    EXPECT_EQ(synth.voices[0].releaseStep, step);

    synth.params[quilm::kParamRelease] = 0.0;
    synth.allNotesOff(0);   // already releasing: keeps its step
    render(synth, 1);
    EXPECT_EQ(synth.voices[0].releaseStep, step);
    EXPECT_EQ(synth.voices[0].level, level - step);
}

// ---------------------------------------------------------------------------------------
// All notes off, all sound off

TEST(SynthChannelOff, AllNotesOffReleasesHeldVoicesOfTheChannelOnly)
{
    Synth synth;
    synth.params[quilm::kParamRelease] = 0.3;
    synth.noteOn(60, 1.0f, -1, 3);
    synth.noteOn(61, 1.0f, 4, 3);
    synth.noteOn(62, 1.0f, -1, 3);
    synth.noteOn(60, 1.0f, -1, 4);
    render(synth, 40);
    synth.noteOff(62, -1, 3);
    const double earlierStep = synth.voices[2].releaseStep;
    render(synth, 5);

    synth.params[quilm::kParamRelease] = 0.8;
    synth.allNotesOff(3);
    for (int i : {0, 1}) {
        EXPECT_TRUE(synth.voices[i].releasing);
        EXPECT_EQ(synth.voices[i].releaseStep,
                  synth.voices[i].level / ((0.01 + 0.99 * 0.8) * 44100.0));
    }
    EXPECT_EQ(synth.voices[2].releaseStep, earlierStep);
    EXPECT_FALSE(synth.voices[3].releasing);
}

TEST(SynthChannelOff, AllSoundOffFreesEveryVoiceOfTheChannelAtOnce)
{
    Synth synth;
    synth.noteOn(60, 1.0f, -1, 3);
    synth.noteOn(61, 1.0f, -1, 4);
    synth.noteOn(62, 1.0f, -1, 3);
    render(synth, 40);
    synth.noteOff(62, -1, 3);
    const Synth before = synth;

    synth.allSoundOff(3);
    EXPECT_FALSE(synth.voices[0].active);
    EXPECT_FALSE(synth.voices[2].active);   // releasing ones too
    EXPECT_TRUE(synth.voices[1].active);
    // Nothing but the flag changes.
    Synth expected = before;
    expected.voices[0].active = false;
    expected.voices[2].active = false;
    expectSameState(synth, expected);
}

// ---------------------------------------------------------------------------------------
// Pitch bend

TEST(SynthPitchBend, NewRatioActsFromNextSampleOnHeldAndReleasingVoicesOfItsChannel)
{
    Synth synth;
    synth.noteOn(69, 1.0f, -1, 2);
    synth.noteOn(72, 1.0f, -1, 2);
    synth.noteOn(69, 1.0f, -1, 3);
    render(synth, 10);
    synth.noteOff(72, -1, 2);

    double before[3];
    for (int i = 0; i < 3; ++i)
        before[i] = synth.voices[i].phase;
    synth.pitchBend[2] = 1.12;
    render(synth, 1);
    EXPECT_EQ(synth.voices[0].phase, before[0] + 1.12 * synth.voices[0].increment);
    EXPECT_EQ(synth.voices[1].phase, before[1] + 1.12 * synth.voices[1].increment);
    EXPECT_EQ(synth.voices[2].phase, before[2] + synth.voices[2].increment);
}

TEST(SynthPitchBend, PhaseStepIsCappedAt045)
{
    // At 22050 Hz note 127 bent up two semitones would step 0.6385 cycles per sample.
    Synth synth;
    synth.sampleRate = 22050.0;
    synth.pitchBend[0] = std::pow(2.0, 2.0 / 12.0);
    synth.noteOn(127, 1.0f, -1, 0);
    EXPECT_NEAR(synth.pitchBend[0] * synth.voices[0].increment, 0.6385, 1e-4);
    render(synth, 1);
    EXPECT_EQ(synth.voices[0].phase, 0.45);
    EXPECT_EQ(synth.voices[0].noiseClock, 0.95);   // 8 * 0.45 capped at 0.95
    render(synth, 1);
    EXPECT_EQ(synth.voices[0].phase, 0.9);
    render(synth, 1);
    EXPECT_EQ(synth.voices[0].phase, 0.9 + 0.45 - 1.0);   // wrapped once
}

TEST(SynthPitchBend, PhaseAndNoiseClockReachingExactlyOneWrap)
{
    Synth synth;
    synth.sampleRate = 22050.0;
    synth.pitchBend[0] = 2.0;
    synth.noteOn(127, 1.0f, -1, 0);   // step capped at 0.45, clock step at 0.95
    Voice& voice = synth.voices[0];
    voice.phase = 0.55;
    voice.noiseClock = 0.05;
    ASSERT_EQ(0.55 + 0.45, 1.0);
    ASSERT_EQ(0.05 + 0.95, 1.0);
    const uint32_t seed = voice.lfsr;
    render(synth, 1);
    EXPECT_EQ(voice.phase, 0.0);
    EXPECT_EQ(voice.noiseClock, 0.0);
    EXPECT_EQ(voice.lfsr, (seed >> 1) | (((seed ^ (seed >> 1)) & 1u) << 14));
}

// ---------------------------------------------------------------------------------------
// Noise register

TEST(SynthNoise, RegisterSequenceFromTheSeedOfPitch0Channel0)
{
    Synth synth;
    synth.pitchBend[0] = 1e4;   // phase step capped: the register shifts 0.95 times per sample
    synth.noteOn(0, 1.0f, -1, 0);
    Voice& voice = synth.voices[0];
    ASSERT_EQ(voice.lfsr, 0x7FFFu);

    // Register after n shifts: taps at bits 0 and 1 feed bit 14.
    const struct { int shifts; uint32_t lfsr; } expected[] = {
        {1, 0x3FFF}, {2, 0x1FFF}, {14, 0x0001}, {15, 0x4000}, {16, 0x2000}, {17, 0x1000},
    };
    int shifts = 0;
    int samples = 0;
    size_t next = 0;
    while (next < std::size(expected) && samples < 1000) {
        const uint32_t old = voice.lfsr;
        synth.renderSample();
        ++samples;
        if (voice.lfsr != old)
            ++shifts;
        if (shifts == expected[next].shifts && voice.lfsr != old) {
            EXPECT_EQ(voice.lfsr, expected[next].lfsr) << "after " << shifts << " shifts";
            ++next;
        }
    }
    EXPECT_EQ(samples, 18);   // the first sample only winds the clock to 0.95
}

TEST(SynthNoise, RegisterHasFullPeriodAndShiftsAtMostOncePerSample)
{
    Synth synth;
    synth.pitchBend[0] = 1e4;
    synth.noteOn(0, 1.0f, -1, 0);
    Voice& voice = synth.voices[0];
    const uint32_t seed = voice.lfsr;

    int shifts = 0;
    int samples = 0;
    do {
        const uint32_t old = voice.lfsr;
        synth.renderSample();
        ++samples;
        if (voice.lfsr != old) {
            ++shifts;
            EXPECT_EQ(voice.lfsr, (old >> 1) | (((old ^ (old >> 1)) & 1u) << 14));
        }
        ASSERT_EQ(voice.lfsr & ~0x7FFFu, 0u);
    } while ((shifts == 0 || voice.lfsr != seed) && samples < 40000);
    EXPECT_EQ(shifts, 32767);
    // 0.95 shifts per sample: never two in one sample, never a gap of two.
    EXPECT_NEAR(samples * 0.95, shifts, 1.0);
}

TEST(SynthNoise, ShiftsAtEightTimesTheBentFrequency)
{
    Synth synth;
    synth.noteOn(69, 1.0f, -1, 1);
    synth.pitchBend[1] = 0.5;   // 220 Hz: 1760 shifts per second
    int shifts = 0;
    for (int i = 0; i < 44100; ++i) {
        const uint32_t old = synth.voices[0].lfsr;
        synth.renderSample();
        shifts += synth.voices[0].lfsr != old ? 1 : 0;
    }
    EXPECT_NEAR(shifts, 1760, 1);
}

TEST(SynthNoise, OutputSignFollowsBit0BeforeTheShift)
{
    // Seeds: pitch 0 ch 0 -> 0x7FFF (odd); pitch 1 ch 0 -> 0x7F9E (even).
    for (int pitch : {0, 1, 50, 127}) {
        SCOPED_TRACE(pitch);
        Synth synth;
        synth.params[quilm::kParamWaveform] = 1.0;
        synth.pitchBend[0] = 1e4;
        synth.noteOn(pitch, 1.0f, -1, 0);
        for (int i = 0; i < 64; ++i) {
            const uint32_t before = synth.voices[0].lfsr;
            const float out = synth.renderSample();
            EXPECT_EQ(out > 0.0f, (before & 1u) != 0) << "sample " << i;
            EXPECT_NE(out, 0.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Derived values, bit reduction and known output values

TEST(SynthOutput, OneFullVoiceOfReducedValueOneGivesTanh016)
{
    Synth synth;
    const float out = renderOneVoiceAt(synth, 0.25);   // 50 % pulse, high part: value 1
    EXPECT_EQ(out, static_cast<float>(std::tanh(0.16)));
    EXPECT_EQ(out, 0.1586485f);
}

// Each row: the parameters, the phase of a lone full voice, and the reduced value the
// output must carry. The stepped parameters round halves away from zero (a product exactly
// on a half takes the upper step), and so does the reduction itself.
TEST(SynthOutput, SteppedParametersAndBitReduction)
{
    const struct Case {
        const char* what;
        double waveform, pulseWidth, bitDepth, phase, reduced;
    } cases[] = {
        {"triangle 4 bits +0.5", 0.5, 0.0, 0.0, 0.375, 4.0 / 7.0},
        {"triangle 4 bits -0.5", 0.5, 0.0, 0.0, 0.125, -4.0 / 7.0},
        {"triangle 12 bits", 0.5, 0.0, 1.0, 0.375, 1024.0 / 2047.0},
        {"triangle bottom", 0.5, 0.0, 0.0, 0.0, -1.0},
        {"pulse 12.5% high 4 bits", 0.0, 0.0, 0.0, 0.06, 12.0 / 7.0},
        {"pulse 12.5% low 4 bits", 0.0, 0.0, 0.0, 0.5, -2.0 / 7.0},
        {"pulse 75% high 8 bits", 0.0, 1.0, 0.5, 0.5, 64.0 / 127.0},
        {"pulse 50% low", 0.0, 2.0 / 3.0, 0.5, 0.75, -1.0},
        // On the falling edge the pulse is already low and the correction B(0) = -1 of
        // the edge lifts it to the middle: 0.
        {"pulse 50% on its falling edge", 0.0, 2.0 / 3.0, 0.5, 0.5, 0.0},
        // Waveform 0.25: 2v = 0.5 takes triangle (half to even would stay on pulse).
        {"waveform on half step", 0.25, 2.0 / 3.0, 0.5, 0.375, 64.0 / 127.0},
        {"waveform below half", 0.2499, 2.0 / 3.0, 0.5, 0.375, 1.0},
        // Bit Depth 5/16: 8v = 2.5 takes bit step 3 (L = 63), not 2 (L = 31).
        {"bit depth on half step", 0.5, 0.0, 5.0 / 16.0, 0.375, 32.0 / 63.0},
        {"bit depth 1/16", 0.5, 0.0, 1.0 / 16.0, 0.375, 8.0 / 15.0},
        {"bit depth below 1/16", 0.5, 0.0, 0.0624, 0.375, 4.0 / 7.0},
        // Pulse Width 5/6: 3v = 2.5 takes duty 75 %: high at phase 0.7 (50 % would be low).
        {"duty on half step", 0.0, 5.0 / 6.0, 0.5, 0.7, 64.0 / 127.0},
        {"duty 1/6", 0.0, 1.0 / 6.0, 0.5, 0.3, -64.0 / 127.0},   // 25 %: low at 0.3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Synth synth;
        synth.params[quilm::kParamWaveform] = c.waveform;
        synth.params[quilm::kParamPulseWidth] = c.pulseWidth;
        synth.params[quilm::kParamBitDepth] = c.bitDepth;
        EXPECT_EQ(renderOneVoiceAt(synth, c.phase), outputForReduced(c.reduced));
    }
}

TEST(SynthOutput, NoiseAtFullLevelIsPlusOrMinusOne)
{
    Synth synth;
    synth.params[quilm::kParamWaveform] = 1.0;
    synth.params[quilm::kParamBitDepth] = 0.0;
    EXPECT_EQ(renderOneVoiceAt(synth, 0.0), outputForReduced(1.0));   // seed 0x7FFF is odd
}

TEST(SynthOutput, PulseEdgesAreBandLimited)
{
    // Right at the rising edge the correction pulls the value to the middle of the step:
    // p - (2d - 1) + B(0) = 1 - 0 - 1 = 0, and the first sample of a pulse note is silent.
    Synth synth;
    synth.params[quilm::kParamBitDepth] = 1.0;
    EXPECT_EQ(renderOneVoiceAt(synth, 0.0), 0.0f);
    // Half a phase step before the falling edge at 0.5 the correction B(t2), x = -0.5,
    // takes 0.25 off the high part: 0.75, reduced at 12 bits to 1535/2047.
    synth.reset();
    synth.sampleRate = 44000.0;   // note 69: dt = 0.01
    synth.noteOn(69, 1.0f, -1, 0);
    synth.voices[0].level = 1.0;
    synth.voices[0].phase = 0.495;
    EXPECT_EQ(synth.renderSample(), outputForReduced(1535.0 / 2047.0));
}

// ---------------------------------------------------------------------------------------
// Silence and output smoothing

TEST(SynthOutput, SilenceIsExactlyZeroWhileTheSmootherMoves)
{
    Synth synth;
    synth.params[quilm::kParamOutput] = 0.0;
    synth.reset();
    synth.params[quilm::kParamOutput] = 1.0;
    synth.smoothCoeff = 0.25;
    const double expected[] = {0.25, 0.4375, 0.578125, 0.68359375};
    for (double smoothed : expected) {
        const float out = synth.renderSample();
        EXPECT_EQ(out, 0.0f);
        EXPECT_FALSE(std::signbit(out));
        EXPECT_EQ(synth.smoothedOutput, smoothed);
    }
}

TEST(SynthOutput, SmoothedLevelIsUpdatedBeforeItScalesTheSample)
{
    Synth synth;
    synth.params[quilm::kParamOutput] = 0.0;
    synth.reset();
    synth.noteOn(0, 1.0f, -1, 0);
    synth.voices[0].level = 1.0;
    synth.voices[0].phase = 0.25;
    synth.params[quilm::kParamOutput] = 1.0;
    synth.smoothCoeff = 0.25;
    EXPECT_EQ(synth.renderSample(), outputForReduced(0.25));
}

TEST(SynthOutput, ResetStartsTheSmootherAtTheOutputValue)
{
    Synth synth;
    synth.params[quilm::kParamOutput] = 0.3;
    render(synth, 10);
    synth.reset();
    EXPECT_EQ(synth.smoothedOutput, 0.3);
}

// ---------------------------------------------------------------------------------------
// Reset

TEST(SynthReset, SilencesVoicesAndClearsPerNoteStateButKeepsSettings)
{
    Synth synth;
    synth.params[quilm::kParamRelease] = 0.9;
    synth.sampleRate = 96000.0;
    synth.smoothCoeff = 0.01;
    for (int i = 0; i < 10; ++i)
        synth.noteOn(50 + i, 0.7f, i, i % 3);
    synth.pitchBend[1] = 1.05;
    synth.pitchBend[15] = 0.9;
    synth.noteOff(0, 9, 0);
    render(synth, 100);
    const Synth before = synth;

    synth.reset();
    Synth expected = before;
    for (Voice& voice : expected.voices)
        voice = Voice{};
    for (double& bend : expected.pitchBend)
        bend = 1.0;
    expected.noteCounter = 0;
    expected.smoothedOutput = before.params[quilm::kParamOutput];
    expectSameState(synth, expected);
    EXPECT_EQ(synth.renderSample(), 0.0f);
}
