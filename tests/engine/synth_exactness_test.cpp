// quilm::Synth against the plain reference rendering, bit for bit, over a long passage
// that moves everything at once: all waveforms, duties and bit depths, a parameter change
// on every sample, bends up to the phase-step cap, dense note-ons that steal, note-offs by
// identifier and by pitch, short and long releases, all notes off, all sound off, resets,
// and four sample rates. Any rearrangement of the engine for speed must pass this unchanged.
// The same passage is played a second time through renderRun, in runs of random length
// between the script's changes, as the processor renders between due points and events,
// and a third time with main parameter changes inside the runs, as the processor hands
// the engine the points that fall between its events.
#include "engine/synth.h"
#include "referencesynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using quilm::Synth;
using quilm::test::ReferenceSynth;

namespace {

uint32_t bitsOf(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// Doubles compare by their bits: -0.0 is not +0.0 here.
bool differ(double a, double b)
{
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x != y;
}

::testing::AssertionResult sameState(const Synth& synth, const ReferenceSynth& ref)
{
    auto fail = [](int voice, const char* field) {
        return ::testing::AssertionFailure() << "voice " << voice << ": " << field << " differs";
    };
    for (int i = 0; i < quilm::kNumVoices; ++i) {
        const quilm::Voice& a = synth.voices[i];
        const ReferenceSynth::Voice& b = ref.voices[i];
        if (a.active != b.active) return fail(i, "active");
        if (a.releasing != b.releasing) return fail(i, "releasing");
        if (a.pitch != b.pitch) return fail(i, "pitch");
        if (a.channel != b.channel) return fail(i, "channel");
        if (a.noteId != b.noteId) return fail(i, "noteId");
        if (a.serial != b.serial) return fail(i, "serial");
        if (a.lfsr != b.lfsr) return fail(i, "lfsr");
        if (differ(a.phase, b.phase)) return fail(i, "phase");
        if (differ(a.noiseClock, b.noiseClock)) return fail(i, "noiseClock");
        if (differ(a.increment, b.increment)) return fail(i, "increment");
        if (differ(a.level, b.level)) return fail(i, "level");
        if (differ(a.releaseStep, b.releaseStep)) return fail(i, "releaseStep");
        if (differ(a.velocity, b.velocity)) return fail(i, "velocity");
    }
    if (synth.noteCounter != ref.noteCounter)
        return ::testing::AssertionFailure() << "noteCounter differs";
    if (differ(synth.smoothedOutput, ref.smoothedOutput))
        return ::testing::AssertionFailure() << "smoothedOutput differs";
    return ::testing::AssertionSuccess();
}

// How one stretch of the passage plays.
struct Segment
{
    const char* name;
    double sampleRate;       // 0: keep the engine as constructed (no set-up)
    int samples;
    int lowPitch, highPitch; // range of the notes played
    double noteOnChance;     // per sample
    double noteOffChance;    // per sample
    double bendChance;       // per sample
    double bendSpread;       // bends drawn from 0.5 +- this (normalized), 0.5 = the full range
    double channelOffChance; // per sample, each of all notes off and all sound off
    double resetChance;      // per sample
    double heldOutput;       // -1: Output changes like the rest; else Output stays at this value
};

// Drives the engine and the reference with the same random script.
class Passage
{
public:
    explicit Passage(uint64_t seed) : random(seed) {}

    void setUp(double rate)
    {
        for (double* r : {&synth.sampleRate, &ref.sampleRate})
            *r = rate;
        const double coeff = 1.0 - std::exp(-1.0 / (rate * 0.005));
        synth.smoothCoeff = coeff;
        ref.smoothCoeff = coeff;
        reset();
    }

    void reset()
    {
        synth.reset();
        ref.reset();
    }

    void holdOutput(double value)
    {
        synth.params[quilm::kParamOutput] = value;
        ref.output = value;
    }

    // One step of script: a parameter change, maybe events, then n samples (n >= 1), from
    // renderSample when n is 1 and `useRuns` is false, else from one renderRun call.
    ::testing::AssertionResult step(const Segment& seg, long sampleIndex, int n = 1, bool useRuns = false)
    {
        const bool output = seg.heldOutput < 0.0;
        changeParameter(output);
        if (chance(0.3))
            changeParameter(output);   // sometimes two on one sample
        events(seg);

        sawDenormalOutputLevel = sawDenormalOutputLevel || std::fpclassify(ref.smoothedOutput) == FP_SUBNORMAL;
        float got[kMaxRun];
        if (useRuns)
            synth.renderRun(got, n);
        else
            got[0] = synth.renderSample();
        return compare(seg, sampleIndex, got, n, {});
    }

    // One step with the parameter changes inside the run: the script's events, then a run
    // of n samples through renderRun with a list of changes at offsets 0 to n, which the
    // reference takes just before the sample of each offset (those at n after the run).
    ::testing::AssertionResult stepWithChanges(const Segment& seg, long sampleIndex, int n)
    {
        events(seg);
        const std::vector<quilm::ParameterChange> changes = changeList(seg.heldOutput < 0.0, n);
        for (const quilm::ParameterChange& c : changes)
            if (c.offset % Synth::kRunChunk != 0 && c.offset < n)
                ++insideChanges[c.id];
        float got[kMaxRun];
        synth.renderRun(got, n, changes.data(), static_cast<int32_t>(changes.size()));
        return compare(seg, sampleIndex, got, n, changes);
    }

    // The script's events before a step: maybe a bend, notes, channel messages, a reset.
    void events(const Segment& seg)
    {
        if (chance(seg.bendChance))
            bend(seg);
        if (chance(seg.noteOnChance))
            noteOn(seg);
        if (chance(seg.noteOffChance))
            noteOff();
        if (chance(seg.channelOffChance)) {
            const int32_t ch = channel();
            synth.allNotesOff(ch);
            ref.allNotesOff(ch);
        }
        if (chance(seg.channelOffChance)) {
            const int32_t ch = channel();
            synth.allSoundOff(ch);
            ref.allSoundOff(ch);
        }
        if (chance(seg.resetChance))
            reset();
    }

    // got[0..n-1] against the reference's next n samples, with `changes` written to the
    // reference before the sample of each offset; then every field of both.
    ::testing::AssertionResult compare(const Segment& seg, long sampleIndex, const float* got, int n,
                                       const std::vector<quilm::ParameterChange>& changes)
    {
        size_t next = 0;
        auto applyUpTo = [&](int offset) {
            for (; next < changes.size() && changes[next].offset <= offset; ++next)
                *refParam(changes[next].id) = changes[next].value;
        };
        for (int i = 0; i < n; ++i) {
            applyUpTo(i);
            const float want = ref.renderSample();
            if (bitsOf(got[i]) != bitsOf(want))
                return ::testing::AssertionFailure()
                       << "sample " << sampleIndex + i << " of " << seg.name << " (run of " << n << "): got "
                       << got[i] << " (0x" << std::hex << bitsOf(got[i]) << "), reference " << want << " (0x"
                       << bitsOf(want) << ")";
        }
        applyUpTo(n);
        for (int id = 0; id < quilm::kNumMainParameters; ++id)
            if (differ(synth.params[id], *refParam(id)))
                return ::testing::AssertionFailure() << "parameter " << id << " differs after sample "
                                                     << sampleIndex + n - 1 << " of " << seg.name;
        // Every field too: a difference in the engine's doubles shows here long before it
        // moves a bit of the (float, quantized) output.
        auto same = sameState(synth, ref);
        if (!same)
            same << " after sample " << sampleIndex + n - 1 << " of " << seg.name;
        return same;
    }

    // A run length for renderRun: single samples, short runs, and runs across one or more
    // of the engine's chunks (lengths just below, at and above multiples of the chunk).
    int runLength()
    {
        switch (pick(5)) {
        case 0: return 1;
        case 1: return 1 + pick(8);
        case 2: return Synth::kRunChunk * (1 + pick(3)) - 1 + pick(3);
        default: return 1 + pick(kMaxRun);
        }
    }

    static constexpr int kMaxRun = 4 * Synth::kRunChunk + 3;

    Synth synth;
    long insideChanges[quilm::kNumMainParameters] = {};   // changes not at a chunk's first sample
    ReferenceSynth ref;
    long sounding = 0;   // samples rendered with at least one active voice
    long stolen = 0;     // note-ons that found every voice active
    long capped = 0;     // samples on which some voice's bent step reached the cap
    bool sawDenormalOutputLevel = false;

private:
    double uniform() { return static_cast<double>(random() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return uniform() < p; }
    int pick(int n) { return static_cast<int>(uniform() * n); }

    int32_t channel()
    {
        const int r = pick(40);
        if (r == 0) return 16;   // out of range: matches nothing
        if (r == 1) return -1;
        if (r == 2) return 15;
        return r % 4;
    }

    // A normalized value as a host might send it after the processor's clamp: anywhere in
    // [0, 1], often on or next to a step boundary, the ends, or -0.0.
    double value(double current)
    {
        switch (pick(10)) {
        case 0: return 0.0;
        case 1: return 1.0;
        case 2: return -0.0;
        case 3: return pick(17) / 16.0;                   // bit-depth steps and half steps
        case 4: return pick(7) / 6.0;                     // pulse-width steps and half steps
        case 5: return pick(5) / 4.0;                     // waveform steps and half steps
        case 6: return std::nextafter(pick(17) / 16.0, pick(2) == 0 ? 0.0 : 1.0);
        case 7: return std::clamp(current + (uniform() - 0.5) * 0.01, 0.0, 1.0);   // a smooth ramp
        default: return uniform();
        }
    }

    double* refParam(int id)
    {
        double* refParams[] = {&ref.waveform, &ref.pulseWidth, &ref.attack, &ref.release, &ref.bitDepth, &ref.output};
        return refParams[id];
    }

    void changeParameter(bool output)
    {
        const int id = pick(output ? quilm::kNumMainParameters : quilm::kNumMainParameters - 1);
        const double v = value(synth.params[id]);
        synth.params[id] = v;
        *refParam(id) = v;
    }

    // Changes for a run of n samples, offsets non-decreasing from 0 to n, in one of a few
    // patterns: automation of one parameter on every sample, a few anywhere, changes around
    // the chunks' first and last samples, or waveform flips on consecutive samples; often
    // two on one sample. Output only where the segment lets it move.
    std::vector<quilm::ParameterChange> changeList(bool output, int n)
    {
        const int ids = output ? quilm::kNumMainParameters : quilm::kNumMainParameters - 1;
        std::vector<quilm::ParameterChange> list;
        double current[quilm::kNumMainParameters];
        std::copy(std::begin(synth.params), std::end(synth.params), current);
        auto add = [&](int offset, int id) {
            current[id] = value(current[id]);
            list.push_back({offset, id, current[id]});
            if (chance(0.1)) {
                const int other = pick(ids);
                current[other] = value(current[other]);
                list.push_back({offset, other, current[other]});
            }
        };
        switch (pick(5)) {
        case 0: {   // one parameter automated on every sample
            const int id = pick(ids);
            for (int i = 0; i <= n; ++i)
                add(i, id);
            break;
        }
        case 1: {   // waveform flips on consecutive samples, among other changes
            const int first = pick(n + 1);
            for (int i = first; i <= std::min(n, first + 1 + pick(6)); ++i)
                add(i, chance(0.7) ? static_cast<int>(quilm::kParamWaveform) : pick(ids));
            break;
        }
        case 2:     // around the chunks' first and last samples, and the run's ends
            for (int i = 0; i <= n; ++i) {
                const int inChunk = i % Synth::kRunChunk;
                if (i == 0 || i >= n - 1 || inChunk <= 1 || inChunk == Synth::kRunChunk - 1)
                    if (chance(0.7))
                        add(i, pick(ids));
            }
            break;
        default: {  // a few anywhere
            const int count = pick(8);
            std::vector<int> offsets;
            for (int c = 0; c < count; ++c)
                offsets.push_back(pick(n + 1));
            std::sort(offsets.begin(), offsets.end());
            for (int offset : offsets)
                add(offset, pick(ids));
            break;
        }
        }
        return list;
    }

    void bend(const Segment& seg)
    {
        const int ch = pick(4);
        const double v = std::clamp(0.5 + (uniform() * 2.0 - 1.0) * seg.bendSpread, 0.0, 1.0);
        // The ratio exactly as the processor derives it from the normalized value.
        const double ratio = std::pow(2.0, ((v * 4.0) - 2.0) / 12.0);
        synth.pitchBend[ch] = ratio;
        ref.pitchBend[ch] = ratio;
    }

    void noteOn(const Segment& seg)
    {
        int32_t pitch = seg.lowPitch + pick(seg.highPitch - seg.lowPitch + 1);
        if (chance(0.03))
            pitch = pick(2) == 0 ? -1 - pick(1000) : 128 + pick(1000);
        float velocity = static_cast<float>(0.05 + uniform());   // up to 1.05: some limited to 1
        switch (pick(40)) {
        case 0: velocity = 0.0f; break;
        case 1: velocity = -0.0f; break;
        case 2: velocity = -0.5f; break;
        case 3: velocity = std::numeric_limits<float>::quiet_NaN(); break;
        case 4: velocity = std::numeric_limits<float>::infinity(); break;
        case 5: velocity = 7.5f; break;
        default: break;
        }
        const int32_t noteId = pick(2) == 0 ? -1 : pick(24);
        const int32_t ch = channel();
        bool allActive = true;
        for (const auto& v : ref.voices)
            allActive = allActive && v.active;
        if (allActive)
            ++stolen;
        synth.noteOn(pitch, velocity, noteId, ch);
        ref.noteOn(pitch, velocity, noteId, ch);
    }

    void noteOff()
    {
        int32_t pitch = pick(128);
        int32_t noteId = pick(3) == 0 ? pick(24) : -1;
        int32_t ch = channel();
        // Mostly aimed at a sounding voice, by its identifier or by its pitch.
        const auto& v = ref.voices[pick(8)];
        if (v.active && chance(0.8)) {
            pitch = v.pitch;
            ch = v.channel;
            noteId = pick(2) == 0 ? v.noteId : -1;
        }
        synth.noteOff(pitch, noteId, ch);
        ref.noteOff(pitch, noteId, ch);
    }

    std::mt19937_64 random;
};

} // namespace

namespace {

const Segment kSegments[] = {
    // As constructed: 44.1 kHz and the plain smoothing coefficient 0.0045.
    {"as constructed", 0.0, 150000, 36, 96, 0.01, 0.01, 0.02, 0.5, 0.0002, 0.0, -1.0},
    // High notes bent far up at a low rate: the phase step and noise clock hit their caps.
    {"22.05 kHz high", 22050.0, 300000, 90, 127, 0.01, 0.008, 0.05, 0.5, 0.0003, 0.00002, -1.0},
    // Dense playing: more notes than voices, stealing and many short releases.
    {"48 kHz dense", 48000.0, 500000, 24, 108, 0.08, 0.06, 0.02, 0.2, 0.001, 0.00001, -1.0},
    // Output left alone: the smoother comes to rest while everything else moves.
    {"48 kHz Output held", 48000.0, 100000, 24, 108, 0.02, 0.02, 0.02, 0.5, 0.0005, 0.0, 0.8},
    // Output 0 for long: the smoothed level decays through the denormal range to rest.
    {"44.1 kHz Output 0", 44100.0, 200000, 36, 96, 0.02, 0.02, 0.02, 0.5, 0.0002, 0.0, 0.0},   // no resets
    // Low notes, long releases, small bends.
    {"96 kHz slow", 96000.0, 300000, 0, 60, 0.003, 0.002, 0.01, 0.05, 0.0001, 0.00001, -1.0},
    // Everything at once again at 44.1 kHz after a set-up.
    {"44.1 kHz mixed", 44100.0, 400000, 0, 127, 0.03, 0.025, 0.05, 0.5, 0.0005, 0.00002, -1.0},
};

// Plays every segment in runs of random length, each rendered by step(segment, index of its
// first sample, length), which says whether engine and reference still agree; stops at the first
// disagreement with a test failure. Returns how many runs there were.
template <class Step>
long renderInRuns(Passage& passage, Step step)
{
    long index = 0;
    long runs = 0;
    for (const Segment& seg : kSegments) {
        if (seg.sampleRate > 0.0)
            passage.setUp(seg.sampleRate);
        if (seg.heldOutput >= 0.0)
            passage.holdOutput(seg.heldOutput);
        for (int i = 0; i < seg.samples; ++runs) {
            const int n = std::min(passage.runLength(), seg.samples - i);
            if (!step(seg, index, n)) {
                ADD_FAILURE() << "engine and reference differ in the run from sample " << index;
                return runs;
            }
            i += n;
            index += n;
        }
        if (!sameState(passage.synth, passage.ref)) {
            ADD_FAILURE() << "at the end of " << seg.name;
            return runs;
        }
    }
    return runs;
}

} // namespace

TEST(SynthExactness, LongVariedPassageMatchesTheReferenceBitForBit)
{
    Passage passage(0x5EED0F5A3ULL);
    long index = 0;
    for (const Segment& seg : kSegments) {
        if (seg.sampleRate > 0.0)
            passage.setUp(seg.sampleRate);
        // After the set-up's reset, so that the smoothed level has a way to go.
        if (seg.heldOutput >= 0.0)
            passage.holdOutput(seg.heldOutput);
        for (int i = 0; i < seg.samples; ++i, ++index) {
            ASSERT_TRUE(passage.step(seg, index));
            bool anyActive = false;
            bool anyCapped = false;
            for (const auto& v : passage.ref.voices) {
                anyActive = anyActive || v.active;
                anyCapped = anyCapped || (v.active && passage.ref.pitchBend[v.channel] * v.increment > 0.45);
            }
            passage.sounding += anyActive ? 1 : 0;
            passage.capped += anyCapped ? 1 : 0;
        }
        ASSERT_TRUE(sameState(passage.synth, passage.ref)) << "at the end of " << seg.name;
    }

    // The passage really went where it was meant to go.
    EXPECT_TRUE(passage.sawDenormalOutputLevel);
    EXPECT_GT(passage.sounding, index / 2);
    EXPECT_GT(passage.stolen, 1000);
    EXPECT_GT(passage.capped, 10000);
}

// The script's changes land only between runs here, so they come less often per sample;
// every run still starts from whatever the changes before it left, mid-attack, mid-release,
// freed voices and a smoother on its way or at rest included.
TEST(SynthExactness, RunsOfRandomLengthMatchTheReferenceBitForBit)
{
    Passage passage(0x5EED0F5A3ULL);
    const long runs = renderInRuns(passage, [&](const Segment& seg, long index, int n) {
        return passage.step(seg, index, n, true);
    });
    EXPECT_GT(runs, 10000);
}

// The script's own changes are left out here: every main parameter changes inside the
// runs, at any sample of the run, chunk boundaries and consecutive samples included.
TEST(SynthExactness, ChangesInsideRunsMatchTheReferenceBitForBit)
{
    Passage passage(0xC4A9E5ULL);
    const long runs = renderInRuns(passage, [&](const Segment& seg, long index, int n) {
        return passage.stepWithChanges(seg, index, n);
    });
    EXPECT_GT(runs, 10000);
    for (int id = 0; id < quilm::kNumMainParameters; ++id)
        EXPECT_GT(passage.insideChanges[id], 10000) << "parameter " << id;
}
