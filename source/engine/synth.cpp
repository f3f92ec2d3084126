#include "synth.h"

#include <algorithm>
#include <cmath>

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

float Synth::renderSample()
{
    // Derived afresh every sample so that a parameter point acts from the next sample on.
    const long waveform = std::lround(2.0 * params[kParamWaveform]);
    const double duty = kDutyTable[std::lround(3.0 * params[kParamPulseWidth])];
    const long bitStep = std::lround(8.0 * params[kParamBitDepth]);
    const double scale = static_cast<double>((1L << (bitStep + 3)) - 1);   // 2^(bits-1) - 1
    const double attackStep = 1.0 / ((0.002 + 0.198 * params[kParamAttack]) * sampleRate);

    double sum = 0.0;
    for (Voice& voice : voices) {
        if (!voice.active)
            continue;

        if (voice.releasing) {
            voice.level = std::max(voice.level - voice.releaseStep, 0.0);
            if (voice.level <= 0.0) {
                voice.active = false;
                continue;
            }
        } else {
            voice.level = std::min(voice.level + attackStep, 1.0);
        }

        const double dt = std::min(pitchBend[voice.channel] * voice.increment, kMaxPhaseStep);
        const double t = voice.phase;
        double value;
        if (waveform == 0) {
            const double p = t < duty ? 1.0 : -1.0;
            double t2 = t - duty;
            if (t2 < 0.0)
                t2 += 1.0;
            // -(2d - 1) removes the pulse's mean.
            value = p - (2.0 * duty - 1.0) + polyBlep(t, dt) - polyBlep(t2, dt);
        } else if (waveform == 1) {
            value = 1.0 - 4.0 * std::fabs(t - 0.5);
        } else {
            value = (voice.lfsr & 1u) ? 1.0 : -1.0;
        }

        const double reduced = std::round(value * scale) / scale;
        sum = sum + reduced * voice.level * voice.velocity;

        voice.phase = voice.phase + dt;
        if (voice.phase >= 1.0)
            voice.phase -= 1.0;

        // The register runs under every waveform, so noise picks up where it is.
        voice.noiseClock = voice.noiseClock + std::min(8.0 * dt, kMaxNoiseClockStep);
        if (voice.noiseClock >= 1.0) {
            voice.noiseClock -= 1.0;
            voice.lfsr = (voice.lfsr >> 1) | (((voice.lfsr ^ (voice.lfsr >> 1)) & 1u) << 14);
        }
    }

    smoothedOutput = smoothedOutput + (params[kParamOutput] - smoothedOutput) * smoothCoeff;
    return static_cast<float>(std::tanh(smoothedOutput * sum * 0.16));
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
