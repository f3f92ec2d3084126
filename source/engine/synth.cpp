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

// One sample of every active voice, in index order, added to the mix; the waveform is a
// template argument so that each loop carries only its own oscillator. Voices freed on
// this sample add nothing and keep their phase and register.
template <int kWaveform, typename Derived>
double mixVoicesOf(Voice (&voices)[kNumVoices], const double (&pitchBend)[kNumChannels], const Derived& derived)
{
    // Local copies: the voices' stores can't be seen to alias them, so they stay in registers.
    const double attackStep = derived.attackStep;
    const double duty = derived.duty;
    const double scale = derived.scale;
    const double pulse[2] = {derived.pulse[0], derived.pulse[1]};
    const double reducedPulse[2] = {derived.reducedPulse[0], derived.reducedPulse[1]};
    const double reducedNoise[2] = {derived.reducedNoise[0], derived.reducedNoise[1]};

    double sum = 0.0;
    // Unrolled: each voice's fields sit at fixed offsets, and a free voice costs one test.
#pragma GCC unroll 8
    for (Voice& voice : voices) {
        if (!voice.active)
            continue;

        double level;
        if (voice.releasing) {
            level = std::max(voice.level - voice.releaseStep, 0.0);
            voice.level = level;
            if (level <= 0.0) {
                voice.active = false;
                continue;
            }
        } else {
            level = std::min(voice.level + attackStep, 1.0);
            voice.level = level;
        }

        const double dt = std::min(pitchBend[voice.channel] * voice.increment, kMaxPhaseStep);
        const double t = voice.phase;
        const uint32_t lfsr = voice.lfsr;
        double reduced;
        if constexpr (kWaveform == kPulse) {
            // t - d plus 1 when below 0 (t - d is never -0.0, so adding 0.0 changes nothing).
            const double t2 = (t - duty) + static_cast<double>(t - duty < 0.0);
            const int high = t < duty ? 1 : 0;
            // Away from both edges both corrections are 0 and the value is one of two
            // constants, reduced in advance. One branch for the four tests (u < dt or
            // u > 1 - dt, for u = t and t2), taken only within dt of an edge.
            const double farEnd = 1.0 - dt;
            const bool nearEdge = (std::min(t, t2) < dt) | (std::max(t, t2) > farEnd);
            if (nearEdge)
                reduced = reduce(pulse[high] + polyBlep(t, dt) - polyBlep(t2, dt), scale);
            else
                reduced = reducedPulse[high];
        } else if constexpr (kWaveform == kTriangle) {
            reduced = reduce(1.0 - 4.0 * std::fabs(t - 0.5), scale);
        } else {
            reduced = reducedNoise[lfsr & 1u];
        }
        sum = sum + reduced * level * voice.velocity;

        // Wraps by arithmetic rather than by branches, whose outcome follows the pitch and
        // mispredicts: subtracting 0.0 leaves a value as it is.
        const double phase = t + dt;
        voice.phase = phase - static_cast<double>(phase >= 1.0);

        // The register runs under every waveform, so noise picks up where it is.
        const double clock = voice.noiseClock + std::min(8.0 * dt, kMaxNoiseClockStep);
        const uint32_t shift = clock >= 1.0 ? 1u : 0u;
        voice.noiseClock = clock - static_cast<double>(shift);
        const uint32_t shifted = (lfsr >> 1) | (((lfsr ^ (lfsr >> 1)) & 1u) << 14);
        voice.lfsr = lfsr ^ ((lfsr ^ shifted) & (0u - shift));   // shifted where shift is 1
    }
    return sum;
}

} // namespace

inline const Synth::Derived& Synth::derive()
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
        d.duty = kDutyTable[roundToLong(3.0 * params[kParamPulseWidth])];
        const long bitStep = roundToLong(8.0 * params[kParamBitDepth]);     // bits = 4 + bitStep
        d.scale = static_cast<double>((1L << (bitStep + 3)) - 1);            // 2^(bits-1) - 1
        // -(2d - 1) removes the pulse's mean.
        d.pulse[1] = 1.0 - (2.0 * d.duty - 1.0);
        d.pulse[0] = -1.0 - (2.0 * d.duty - 1.0);
        for (int i = 0; i < 2; ++i) {
            d.reducedPulse[i] = reduce(d.pulse[i], d.scale);
            d.reducedNoise[i] = reduce(i == 1 ? 1.0 : -1.0, d.scale);
        }
    }
    if (!sameBits(d.attackSource, params[kParamAttack]) || !sameBits(d.sampleRateSource, sampleRate)) {
        d.attackSource = params[kParamAttack];
        d.sampleRateSource = sampleRate;
        d.attackStep = 1.0 / ((0.002 + 0.198 * params[kParamAttack]) * sampleRate);
    }
    return d;
}

// One-pole smoother toward the Output value with the 5 ms time constant of smoothCoeff.
inline void Synth::smoothOutput()
{
    const double target = params[kParamOutput];
    const uint64_t moved = (bitsOf(smoothedOutput) ^ bitsOf(rest_.value)) | (bitsOf(target) ^ bitsOf(rest_.target))
                           | (bitsOf(smoothCoeff) ^ bitsOf(rest_.coeff));
    if (moved == 0)
        return;
    const double next = smoothedOutput + (target - smoothedOutput) * smoothCoeff;
    if (sameBits(next, smoothedOutput))
        rest_ = {next, target, smoothCoeff};
    smoothedOutput = next;
}

// The voices' share of one sample, kept out of line so that a sample without voices
// runs through renderSample without the loop's register set-up.
[[gnu::noinline]] double Synth::mixVoices()
{
    const Derived& d = derive();
    switch (d.waveform) {
    case kPulse:
        return mixVoicesOf<kPulse>(voices, pitchBend, d);
    case kTriangle:
        return mixVoicesOf<kTriangle>(voices, pitchBend, d);
    default:
        return mixVoicesOf<kNoise>(voices, pitchBend, d);
    }
}

float Synth::renderSample()
{
    // The eight flags at once; while no voice sounds, nothing is derived and no voice visited.
    bool anyActive = false;
#pragma GCC unroll 8
    for (const Voice& voice : voices)
        anyActive |= voice.active;
    // With no voice active the mix is exactly +0.0, as the loop would leave it.
    const double sum = anyActive ? mixVoices() : 0.0;

    smoothOutput();
    const double x = smoothedOutput * sum * 0.16;
    // tanh(+-0) is +-0 exactly: silence costs no tanh and stays exactly 0.
    if (x == 0.0)
        return static_cast<float>(x);
    return static_cast<float>(std::tanh(x));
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
