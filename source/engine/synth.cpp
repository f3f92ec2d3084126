#include "synth.h"

#include "rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quilm {

namespace {

constexpr double kDutyTable[4] = {0.125, 0.25, 0.5, 0.75};

// Cap on the bent phase step: keeps the pulse's two band-limiting corrections apart
// (each spans dt on either side of an edge) and the phase below 1 after one step.
constexpr double kMaxPhaseStep = 0.45;
// The register shifts at eight times the note frequency, but at most once per sample:
// below 1.0 so the clock can never carry two shifts into one sample.
constexpr double kMaxNoiseClockStep = 0.95;
// A voice released at level 0 (before its first sample) still needs a positive step,
// so that the next sample frees it.
constexpr double kMinReleaseLevel = 1e-9;

// Two-sided polynomial band-limited step correction around an edge at u = 0 (mod 1).
double polyBlep(double u, double dt)
{
    if (u < dt) {
        const double x = u / dt;
        return 2.0 * x - x * x - 1.0;
    }
    if (u > 1.0 - dt) {
        const double x = (u - 1.0) / dt;
        return x * x + 2.0 * x + 1.0;
    }
    return 0.0;
}

enum Waveform { kPulse = 0, kTriangle = 1, kNoise = 2 };

uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

bool sameBits(double a, double b) { return bitsOf(a) == bitsOf(b); }

// Bit reduction: the nearest multiple of 1/scale, halves away from zero.
double reduce(double value, double scale)
{
    return roundHalfAwayFromZero(value * scale) / scale;
}

// std::lround without the library call: the same value for the stepped products (0 to 8).
long roundToLong(double x)
{
    return static_cast<long>(roundHalfAwayFromZero(x));
}

} // namespace

void Synth::noteOn(int32_t pitch, float velocity, int32_t noteId, int32_t channel)
{
    if (pitch < 0 || pitch > 127 || channel < 0 || channel >= kNumChannels || !std::isfinite(velocity))
        return;
    if (velocity <= 0.0f) {
        noteOff(pitch, noteId, channel);
        return;
    }

    // First free voice; with none free, steal the earliest started (lower index wins a tie).
    int chosen = -1;
    for (int i = 0; i < kNumVoices; ++i) {
        if (!voices[i].active) {
            chosen = i;
            break;
        }
    }
    if (chosen < 0) {
        chosen = 0;
        for (int i = 1; i < kNumVoices; ++i)
            if (voices[i].serial < voices[chosen].serial)
                chosen = i;
    }

    Voice& voice = voices[chosen];
    voice = Voice{};
    voice.active = true;
    voice.pitch = pitch;
    voice.channel = channel;
    voice.noteId = noteId;
    voice.serial = ++noteCounter;
    voice.velocity = static_cast<double>(std::min(velocity, 1.0f));
    voice.increment = std::pow(2.0, (pitch - 69) / 12.0) * 440.0 / sampleRate;
    // Below 0x7FFF for every valid pitch and channel, so the seed is never zero.
    voice.lfsr = static_cast<uint32_t>(97 * pitch + 31 * channel) ^ 0x7FFFu;
}

void Synth::noteOff(int32_t pitch, int32_t noteId, int32_t channel)
{
    Voice* oldest = nullptr;
    for (Voice& voice : voices) {
        if (!voice.active || voice.releasing || voice.channel != channel)
            continue;
        const bool matches = noteId >= 0 ? voice.noteId == noteId : voice.pitch == pitch;
        if (matches && (oldest == nullptr || voice.serial < oldest->serial))
            oldest = &voice;
    }
    if (oldest != nullptr)
        startRelease(*oldest);
}

void Synth::allNotesOff(int32_t channel)
{
    for (Voice& voice : voices)
        if (voice.active && !voice.releasing && voice.channel == channel)
            startRelease(voice);
}

void Synth::allSoundOff(int32_t channel)
{
    for (Voice& voice : voices)
        if (voice.channel == channel)
            voice.active = false;
}

// The step is the level at note-off over the release time in samples, so a release lasts
// the full time from any level; it is fixed here, so later Release changes don't reach it.
void Synth::startRelease(Voice& voice) const
{
    voice.releasing = true;
    voice.releaseStep = std::max(kMinReleaseLevel, voice.level)
                        / ((0.01 + 0.99 * params[kParamRelease]) * sampleRate);
}

namespace {

// How the voice loop takes its decisions: the phase's and the noise clock's wraps, and the
// pulse's half and edge tests. Within one voice's run each goes the same way for many
// samples in a row, so branches predict well and keep the phase and clock chains from one
// sample to the next one addition long (arithmetic puts compare, convert and subtract on
// both chains and measured slower there). One sample at a time, the same branches see the
// eight voices' pitches in turn and mispredict, so there the decisions are arithmetic.
// Both give the same values: subtracting or adding 0.0 leaves these values as they are.
enum Decisions { kByBranch, kByArithmetic };

// x - 1 where x >= 1, else x unchanged; says whether it wrapped.
template <Decisions kDecisions>
[[gnu::always_inline]] inline bool wrap(double& x)
{
    if constexpr (kDecisions == kByBranch) {
        if (x >= 1.0) {
            x -= 1.0;
            return true;
        }
        return false;
    } else {
        const bool wrapped = x >= 1.0;
        x -= static_cast<double>(wrapped);
        return wrapped;
    }
}

// Where a voice's envelope stands for a whole run: rising in its attack (or holding at 1),
// at 1 for good, or falling in its release. Nothing outside the voice moves it from one to
// another within a run, except that a rising level may reach 1.
enum Envelope { kRising, kFull, kFalling };

// Whether a value derived from the parameters is one for the whole run (read at index 0)
// or one per sample of the run, as when points inside the run change the parameter.
enum Variation { kConstant, kPerSample };

template <Variation kVariation, typename T>
[[gnu::always_inline]] inline const T& at(const T* values, int32_t i)
{
    return values[kVariation == kPerSample ? i : 0];
}

// One voice's share of a run of n samples, added to mix[0..n-1]; the waveform and the
// envelope's stand are template arguments so that each loop carries only its own work.
// Within a run nothing outside the voice changes but, at most, the attack step (`values`:
// the shape for the whole run, the attack step constant or per sample), so the bent step,
// the noise clock's step and the envelope's direction are fixed and the voice's state stays
// in registers from the first sample to the last. A voice freed on a sample adds nothing
// from that sample on and keeps its phase and register.
template <int kWaveform, Envelope kEnvelope, Decisions kDecisions, Variation kAttack, typename Values>
[[gnu::always_inline]] inline void addVoiceRun(Voice& voice, double bend, const Values& values,
                                               double* __restrict mix, int32_t n)
{
    // mix is restrict-qualified: its stores can't be seen to reach the derived values or the
    // voice, so these stay in registers for the whole run.
    const double* const attackSteps = values.attackSteps;
    const auto& shape = *values.shape;

    const double dt = std::min(bend * voice.increment, kMaxPhaseStep);
    const double clockStep = std::min(8.0 * dt, kMaxNoiseClockStep);
    const double farEnd = 1.0 - dt;
    const double velocity = voice.velocity;
    const double releaseStep = voice.releaseStep;
    double level = voice.level;
    double phase = voice.phase;
    double noiseClock = voice.noiseClock;
    uint32_t lfsr = voice.lfsr;

    for (int32_t i = 0; i < n; ++i) {
        if constexpr (kEnvelope == kFalling) {
            level = std::max(level - releaseStep, 0.0);
            if (level <= 0.0) {
                voice.active = false;
                break;
            }
        } else if constexpr (kEnvelope == kRising) {
            level = std::min(level + at<kAttack>(attackSteps, i), 1.0);
        }

        const double t = phase;
        double reduced;
        if constexpr (kWaveform == kPulse) {
            // t - d, plus 1 when below 0; below 0 exactly when t < d (with gradual underflow
            // a difference is 0 only for equal operands), which is also the high half.
            // Away from both edges both corrections are 0 and the value is one of two
            // constants, reduced in advance; near an edge means u < dt or u > 1 - dt, for
            // u = t or t2.
            double t2 = t - shape.duty;
            int high = 0;
            bool nearEdge;
            if constexpr (kDecisions == kByBranch) {
                if (t2 < 0.0) {
                    t2 += 1.0;
                    high = 1;
                }
                nearEdge = t < dt || t > farEnd || t2 < dt || t2 > farEnd;
            } else {
                high = t2 < 0.0 ? 1 : 0;
                t2 += static_cast<double>(high);
                // Bitwise on purpose: both tests, no branch between them.
                const int nearStart = std::min(t, t2) < dt;
                const int nearEnd = std::max(t, t2) > farEnd;
                nearEdge = (nearStart | nearEnd) != 0;
            }
            if (nearEdge)
                reduced = reduce(shape.pulse[high] + polyBlep(t, dt) - polyBlep(t2, dt), shape.scale);
            else
                reduced = shape.reducedPulse[high];
        } else if constexpr (kWaveform == kTriangle) {
            reduced = reduce(1.0 - 4.0 * std::fabs(t - 0.5), shape.scale);
        } else {
            reduced = shape.reducedNoise[lfsr & 1u];
        }
        // At 1 the level's factor is exact and leaves the product as it is.
        mix[i] = mix[i] + reduced * level * velocity;

        phase = t + dt;
        wrap<kDecisions>(phase);

        // The register runs under every waveform, so noise picks up where it is; it shifts
        // once each time the clock wraps.
        noiseClock += clockStep;
        const bool shift = wrap<kDecisions>(noiseClock);
        const uint32_t shifted = (lfsr >> 1) | (((lfsr ^ (lfsr >> 1)) & 1u) << 14);
        if constexpr (kDecisions == kByBranch) {
            if (shift)
                lfsr = shifted;
        } else {
            lfsr ^= (lfsr ^ shifted) & (0u - static_cast<uint32_t>(shift));
        }
    }

    voice.level = level;
    voice.phase = phase;
    voice.noiseClock = noiseClock;
    voice.lfsr = lfsr;
}

// Every active voice's run, voice by voice in index order: each sample's sum is built up
// in the same order as a sample-by-sample loop over the voices would build it. A voice at
// full level takes the loop without the attack's step when the run is long enough to gain
// from it; a single sample, the processor's run between events due on consecutive samples,
// gets a loop of its own with the run's set-up and loop control folded away. `attackVaries`
// says whether the attack steps are per sample; a single sample reads index 0.
template <int kWaveform, typename Values>
[[gnu::always_inline]] inline void addVoiceRuns(Voice (&voices)[kNumVoices], const double (&pitchBend)[kNumChannels],
                                                const Values& values, bool attackVaries, double* __restrict mix,
                                                int32_t n)
{
    if (n == 1) {
        // The sum in a register: through memory, each voice's addition would wait for the
        // store of the one before.
        double sum = mix[0];
        // Unrolled: each voice's fields sit at fixed offsets, and a free voice costs one test.
#pragma GCC unroll 8
        for (Voice& voice : voices) {
            if (!voice.active)
                continue;
            const double bend = pitchBend[voice.channel];
            if (voice.releasing)
                addVoiceRun<kWaveform, kFalling, kByArithmetic, kConstant>(voice, bend, values, &sum, 1);
            else
                addVoiceRun<kWaveform, kRising, kByArithmetic, kConstant>(voice, bend, values, &sum, 1);
        }
        mix[0] = sum;
        return;
    }
    // min(1 + step, 1) is 1 again for any step >= 0: the level stays where it is. Every
    // attack step of a run has the sign of the sample rate, so the first one speaks for all.
    const bool stepsKeepFullLevel = values.attackSteps[0] >= 0.0;
    for (Voice& voice : voices) {
        if (!voice.active)
            continue;
        const double bend = pitchBend[voice.channel];
        if (voice.releasing)
            addVoiceRun<kWaveform, kFalling, kByBranch, kConstant>(voice, bend, values, mix, n);
        else if (voice.level == 1.0 && stepsKeepFullLevel)
            addVoiceRun<kWaveform, kFull, kByBranch, kConstant>(voice, bend, values, mix, n);
        else if (attackVaries)
            addVoiceRun<kWaveform, kRising, kByBranch, kPerSample>(voice, bend, values, mix, n);
        else
            addVoiceRun<kWaveform, kRising, kByBranch, kConstant>(voice, bend, values, mix, n);
    }
}

// The voices' runs for the waveform index: 0 pulse, 1 triangle, any other noise.
template <typename Values>
[[gnu::always_inline]] inline void addVoiceRunsOf(int waveform, Voice (&voices)[kNumVoices],
                                                  const double (&pitchBend)[kNumChannels], const Values& values,
                                                  bool attackVaries, double* mix, int32_t n)
{
    switch (waveform) {
    case kPulse:
        addVoiceRuns<kPulse>(voices, pitchBend, values, attackVaries, mix, n);
        break;
    case kTriangle:
        addVoiceRuns<kTriangle>(voices, pitchBend, values, attackVaries, mix, n);
        break;
    default:
        addVoiceRuns<kNoise>(voices, pitchBend, values, attackVaries, mix, n);
        break;
    }
}

// The same out of line, for the stretches of a chunk whose values change: inlined into the
// loop over stretches, the voice loops lost registers to it and ran slower.
template <typename Values>
[[gnu::noinline]] void addStretchVoiceRuns(int waveform, Voice (&voices)[kNumVoices],
                                           const double (&pitchBend)[kNumChannels], const Values& values,
                                           bool attackVaries, double* mix, int32_t n)
{
    addVoiceRunsOf(waveform, voices, pitchBend, values, attackVaries, mix, n);
}

// Which main parameters a list of changes touches, one bit per identifier.
constexpr unsigned bit(int id) { return 1u << id; }
constexpr unsigned kShapeBits = bit(kParamPulseWidth) | bit(kParamBitDepth);

} // namespace

[[gnu::always_inline]] inline const Synth::Derived& Synth::derive()
{
    Derived& d = derived_;
    // Stepped values round halves away from zero: a product exactly on a half takes the
    // upper step.
    if (!sameBits(d.waveformSource, params[kParamWaveform])) {
        d.waveformSource = params[kParamWaveform];
        d.waveform = static_cast<int>(roundToLong(2.0 * params[kParamWaveform]));
    }
    if (!sameBits(d.pulseWidthSource, params[kParamPulseWidth]) || !sameBits(d.bitDepthSource, params[kParamBitDepth])) {
        d.pulseWidthSource = params[kParamPulseWidth];
        d.bitDepthSource = params[kParamBitDepth];
        // The shape follows from the two steps alone: a value that moves within its steps
        // (a slow ramp) leaves it as it is.
        const int dutyStep = static_cast<int>(roundToLong(3.0 * params[kParamPulseWidth]));
        const int bitStep = static_cast<int>(roundToLong(8.0 * params[kParamBitDepth]));   // bits = 4 + bitStep
        if (dutyStep != d.dutyStep || bitStep != d.bitStep) {
            d.dutyStep = dutyStep;
            d.bitStep = bitStep;
            Shape& shape = d.shape;
            shape.duty = kDutyTable[dutyStep];
            shape.scale = static_cast<double>((1L << (bitStep + 3)) - 1);    // 2^(bits-1) - 1
            // -(2d - 1) removes the pulse's mean.
            shape.pulse[1] = 1.0 - (2.0 * shape.duty - 1.0);
            shape.pulse[0] = -1.0 - (2.0 * shape.duty - 1.0);
            for (int i = 0; i < 2; ++i) {
                shape.reducedPulse[i] = reduce(shape.pulse[i], shape.scale);
                shape.reducedNoise[i] = reduce(i == 1 ? 1.0 : -1.0, shape.scale);
            }
        }
    }
    if (!sameBits(d.attackSource, params[kParamAttack]) || !sameBits(d.sampleRateSource, sampleRate)) {
        d.attackSource = params[kParamAttack];
        d.sampleRateSource = sampleRate;
        d.attackStep = 1.0 / ((0.002 + 0.198 * params[kParamAttack]) * sampleRate);
    }
    return d;
}

// Whether the smoother rests: see SmootherRest. While it does it stays resting, since
// nothing inside the engine moves its target or coefficient.
inline bool Synth::smootherAtRest(double target) const
{
    const uint64_t moved = (bitsOf(smoothedOutput) ^ bitsOf(rest_.value))
                           | (bitsOf(target) ^ bitsOf(rest_.target))
                           | (bitsOf(smoothCoeff) ^ bitsOf(rest_.coeff));
    return moved == 0;
}

// One-pole smoother toward the Output value `target` with the 5 ms time constant of
// smoothCoeff.
inline void Synth::smoothOutput(double target)
{
    if (smootherAtRest(target))
        return;
    const double next = smoothedOutput + (target - smoothedOutput) * smoothCoeff;
    if (sameBits(next, smoothedOutput))
        rest_ = {next, target, smoothCoeff};
    smoothedOutput = next;
}

namespace {

// The output's saturation. tanh(+-0) is +-0 exactly: silence costs no tanh and stays
// exactly 0.
inline float saturate(double x) { return x == 0.0 ? static_cast<float>(x) : static_cast<float>(std::tanh(x)); }

} // namespace

// The voices' share of n samples (at most kRunChunk), added to mix, which holds +0.0 on entry.
void Synth::mixVoices(double* mix, int32_t n)
{
    const Derived& d = derive();
    const RunValues values{&d.attackStep, &d.shape};
    addVoiceRunsOf(d.waveform, voices, pitchBend, values, false, mix, n);
}

// The same with the changes inside the chunk (offsets less `base` from 1 to n - 1, `changed`
// the identifiers they touch). The attack step is taken per sample when a voice is in its
// attack; where the changes step the waveform or the shape the chunk is split, since these
// step rarely and each stretch then keeps the loops of constant values. Leaves params as
// after the last change.
void Synth::mixVoices(double* mix, int32_t n, const ParameterChange* changes, int32_t count, int32_t base,
                      unsigned changed)
{
    const Derived& d = derive();
    bool inAttack = false;
    for (const Voice& voice : voices)
        inAttack |= voice.active && !voice.releasing && !(voice.level == 1.0 && d.attackStep >= 0.0);
    const bool attackVaries = inAttack && (changed & bit(kParamAttack)) != 0;
    if (!attackVaries && (changed & (kShapeBits | bit(kParamWaveform))) == 0) {
        mixVoices(mix, n);
        return;
    }

    // Stretches of the chunk with one waveform and one shape each.
    struct Stretch
    {
        int32_t start;
        int waveform;
        int dutyStep, bitStep;
        Shape shape;
    };
    Stretch stretches[kRunChunk + 1];
    int32_t stretchCount = 1;
    stretches[0] = {0, d.waveform, d.dutyStep, d.bitStep, d.shape};
    double attackSteps[kRunChunk];
    const double firstAttackStep = d.attackStep;

    // The attack step in force from `from` up to `to`, then the changes at `to`.
    int32_t from = 0;
    auto hold = [&](int32_t to) {
        if (attackVaries)
            for (int32_t i = from; i < to; ++i)
                attackSteps[i] = d.attackStep;
        from = to;
    };
    for (int32_t k = 0; k < count;) {
        const int32_t offset = changes[k].offset - base;
        hold(offset);
        for (; k < count && changes[k].offset - base == offset; ++k)
            params[changes[k].id] = changes[k].value;
        derive();
        const Stretch& last = stretches[stretchCount - 1];
        if (d.waveform != last.waveform || d.dutyStep != last.dutyStep || d.bitStep != last.bitStep)
            stretches[stretchCount++] = {offset, d.waveform, d.dutyStep, d.bitStep, d.shape};
    }
    hold(n);
    stretches[stretchCount].start = n;

    for (int32_t s = 0; s < stretchCount; ++s) {
        const int32_t start = stretches[s].start;
        const RunValues values{attackVaries ? attackSteps + start : &firstAttackStep, &stretches[s].shape};
        addStretchVoiceRuns(stretches[s].waveform, voices, pitchBend, values, attackVaries, mix + start,
                            stretches[s + 1].start - start);
    }
}

// n samples, 1 to kRunChunk: the voices' mix first, then the smoother and saturation
// sample by sample.
[[gnu::always_inline]] inline void Synth::renderChunk(float* out, int32_t n)
{
    // With no voice active the mix is exactly +0.0 on every sample, as the loop would leave
    // it; nothing is derived and no voice visited.
    double mix[kRunChunk];
    for (int32_t i = 0; i < n; ++i)
        mix[i] = 0.0;
    bool anyActive = false;
#pragma GCC unroll 8
    for (const Voice& voice : voices)
        anyActive |= voice.active;
    if (anyActive)
        mixVoices(mix, n);

    // A smoother at rest stays so for the whole chunk: its level is then one constant.
    const double target = params[kParamOutput];
    if (smootherAtRest(target)) {
        const double level = smoothedOutput;
        for (int32_t i = 0; i < n; ++i)
            out[i] = saturate(level * mix[i] * 0.16);
    } else {
        for (int32_t i = 0; i < n; ++i) {
            smoothOutput(target);
            out[i] = saturate(smoothedOutput * mix[i] * 0.16);
        }
    }
}

// n samples, 2 to kRunChunk, with changes[0..count-1] (count >= 1) inside the chunk: each
// offset less `base` (the run's sample at which the chunk starts) from 1 to n - 1.
void Synth::renderChunk(float* out, int32_t n, const ParameterChange* changes, int32_t count, int32_t base)
{
    unsigned changed = 0;
    for (int32_t k = 0; k < count; ++k)
        changed |= bit(changes[k].id);
    const double firstTarget = params[kParamOutput];

    double mix[kRunChunk];
    for (int32_t i = 0; i < n; ++i)
        mix[i] = 0.0;
    bool anyActive = false;
    for (const Voice& voice : voices)
        anyActive |= voice.active;
    if (anyActive)
        mixVoices(mix, n, changes, count, base, changed);

    if ((changed & bit(kParamOutput)) == 0 && smootherAtRest(firstTarget)) {
        const double level = smoothedOutput;
        for (int32_t i = 0; i < n; ++i)
            out[i] = saturate(level * mix[i] * 0.16);
    } else {
        double target = firstTarget;
        int32_t k = 0;
        for (int32_t i = 0; i < n; ++i) {
            for (; k < count && changes[k].offset - base <= i; ++k)
                if (changes[k].id == kParamOutput)
                    target = changes[k].value;
            smoothOutput(target);
            out[i] = saturate(smoothedOutput * mix[i] * 0.16);
        }
    }
    // Only each parameter's last change leaves its value: taken from the end of the list.
    for (int32_t k = count - 1; changed != 0; --k) {
        if ((changed & bit(changes[k].id)) != 0) {
            params[changes[k].id] = changes[k].value;
            changed &= ~bit(changes[k].id);
        }
    }
}

inline void Synth::applyChanges(const ParameterChange* changes, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        params[changes[k].id] = changes[k].value;
}

void Synth::renderRun(float* out, int32_t n, const ParameterChange* changes, int32_t count)
{
    // Without changes: chunk after chunk, nothing to look for between them.
    if (count == 0) {
        // The single sample on its own: the chunk's set-up folds away around a constant length.
        if (n == 1) {
            renderChunk(out, 1);
            return;
        }
        for (int32_t done = 0; done < n; done += kRunChunk)
            renderChunk(out + done, std::min(n - done, kRunChunk));
        return;
    }

    int32_t k = 0;
    auto applyUpTo = [&](int32_t offset) {
        const int32_t first = k;
        while (k < count && changes[k].offset <= offset)
            ++k;
        applyChanges(changes + first, k - first);
    };
    if (n == 1) {
        applyUpTo(0);
        renderChunk(out, 1);
        applyChanges(changes + k, count - k);
        return;
    }
    for (int32_t done = 0; done < n;) {
        const int32_t length = std::min(n - done, kRunChunk);
        // Changes at the chunk's first sample act before it; those inside go with it. Found
        // from the end: most runs are one chunk, with few changes left after it.
        applyUpTo(done);
        int32_t inside = count;
        while (inside > k && changes[inside - 1].offset >= done + length)
            --inside;
        if (inside == k)
            renderChunk(out + done, length);
        else
            renderChunk(out + done, length, changes + k, inside - k, done);
        k = inside;
        done += length;
    }
    applyChanges(changes + k, count - k);
}

float Synth::renderSample()
{
    float out;
    renderChunk(&out, 1);
    return out;
}

void Synth::reset()
{
    for (Voice& voice : voices)
        voice = Voice{};
    noteCounter = 0;
    for (double& bend : pitchBend)
        bend = 1.0;
    smoothedOutput = params[kParamOutput];
}

} // namespace quilm
