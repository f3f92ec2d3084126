// A plain, slow rendering of the eight-voice engine, written for reading rather than speed:
// one step per line in the order the engine's behaviour is defined, every rounding and
// every clamp spelled out. The exactness test holds quilm::Synth to it bit for bit, so that
// the fast engine may be rearranged freely as long as not one output bit moves.
//
// Kept apart from engine/ on purpose: it shares no code with quilm::Synth.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quilm::test {

class ReferenceSynth
{
public:
    struct Voice
    {
        bool active = false;
        bool releasing = false;
        int32_t pitch = 0;
        int32_t channel = 0;
        int32_t noteId = -1;
        uint64_t serial = 0;
        uint32_t lfsr = 1;
        double phase = 0.0;
        double noiseClock = 0.0;
        double increment = 0.0;
        double level = 0.0;
        double releaseStep = 0.0;
        double velocity = 0.0;
    };

    // Normalized parameters by identifier: waveform, pulse width, attack, release, bit depth, output.
    double waveform = 0.0;
    double pulseWidth = 2.0 / 3.0;
    double attack = 0.0;
    double release = 0.14;
    double bitDepth = 0.5;
    double output = 0.65;

    Voice voices[8];
    double pitchBend[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint64_t noteCounter = 0;
    double sampleRate = 44100.0;
    double smoothCoeff = 0.0045;
    double smoothedOutput = 0.65;

    void noteOn(int32_t pitch, float velocity, int32_t noteId, int32_t channel)
    {
        // Out of range: ignored, nothing changes.
        if (pitch < 0 || pitch > 127)
            return;
        if (channel < 0 || channel > 15)
            return;
        if (std::isnan(velocity) || std::isinf(velocity))
            return;
        // Velocity 0 or below is a note-off.
        if (velocity <= 0.0f) {
            noteOff(pitch, noteId, channel);
            return;
        }

        // The first free voice in index order ...
        int chosen = -1;
        for (int i = 0; i < 8 && chosen < 0; ++i)
            if (!voices[i].active)
                chosen = i;
        // ... or else the one started earliest; a tie keeps the lower index.
        if (chosen < 0) {
            chosen = 0;
            for (int i = 1; i < 8; ++i)
                if (voices[i].serial < voices[chosen].serial)
                    chosen = i;
        }

        Voice fresh;
        fresh.active = true;
        fresh.pitch = pitch;
        fresh.channel = channel;
        fresh.noteId = noteId;
        noteCounter = noteCounter + 1;
        fresh.serial = noteCounter;
        float limited = velocity;
        if (limited > 1.0f)
            limited = 1.0f;
        fresh.velocity = static_cast<double>(limited);
        const double power = std::pow(2.0, static_cast<double>(pitch - 69) / 12.0);
        fresh.increment = power * 440.0 / sampleRate;
        fresh.lfsr = static_cast<uint32_t>(97 * pitch + 31 * channel) ^ 0x7FFFu;
        voices[chosen] = fresh;
    }

    void noteOff(int32_t pitch, int32_t noteId, int32_t channel)
    {
        int oldest = -1;
        for (int i = 0; i < 8; ++i) {
            const Voice& v = voices[i];
            if (!v.active || v.releasing || v.channel != channel)
                continue;
            bool matches;
            if (noteId >= 0)
                matches = v.noteId == noteId;
            else
                matches = v.pitch == pitch;
            if (!matches)
                continue;
            if (oldest < 0 || v.serial < voices[oldest].serial)
                oldest = i;
        }
        if (oldest >= 0)
            startRelease(voices[oldest]);
    }

    void allNotesOff(int32_t channel)
    {
        for (Voice& v : voices)
            if (v.active && !v.releasing && v.channel == channel)
                startRelease(v);
    }

    void allSoundOff(int32_t channel)
    {
        for (Voice& v : voices)
            if (v.channel == channel)
                v.active = false;
    }

    void reset()
    {
        for (Voice& v : voices)
            v = Voice{};
        noteCounter = 0;
        for (double& bend : pitchBend)
            bend = 1.0;
        smoothedOutput = output;
    }

    float renderSample()
    {
        // Derived values, afresh for every sample.
        const long w = std::lround(2.0 * waveform);
        const double dutyTable[4] = {0.125, 0.25, 0.5, 0.75};
        const double d = dutyTable[std::lround(3.0 * pulseWidth)];
        const long c = std::lround(8.0 * bitDepth);
        const double L = std::pow(2.0, static_cast<double>(c + 3)) - 1.0;
        const double attackTime = 0.002 + 0.198 * attack;
        const double a = 1.0 / (attackTime * sampleRate);
        double s = 0.0;

        for (Voice& v : voices) {
            if (!v.active)
                continue;

            // 1. Envelope.
            if (v.releasing) {
                v.level = std::max(v.level - v.releaseStep, 0.0);
                if (v.level <= 0.0) {
                    v.active = false;
                    continue;
                }
            } else {
                v.level = std::min(v.level + a, 1.0);
            }

            // 2. Phase step, capped.
            double dt = pitchBend[v.channel] * v.increment;
            if (dt > 0.45)
                dt = 0.45;

            // 3. Oscillator value.
            const double t = v.phase;
            double h;
            if (w == 0) {
                const double p = t < d ? 1.0 : -1.0;
                double t2 = t - d;
                if (t2 < 0.0)
                    t2 = t2 + 1.0;
                h = p - (2.0 * d - 1.0);
                h = h + blep(t, dt);
                h = h - blep(t2, dt);
            } else if (w == 1) {
                h = 1.0 - 4.0 * std::fabs(t - 0.5);
            } else {
                h = (v.lfsr & 1u) == 1u ? 1.0 : -1.0;
            }

            // 4. Bit reduction, halves away from zero.
            const double q = std::round(h * L) / L;

            // 5. Mix.
            s = s + q * v.level * v.velocity;

            // 6. Phase.
            v.phase = v.phase + dt;
            if (v.phase >= 1.0)
                v.phase = v.phase - 1.0;

            // 7. Noise clock and register.
            v.noiseClock = v.noiseClock + std::min(8.0 * dt, 0.95);
            if (v.noiseClock >= 1.0) {
                v.noiseClock = v.noiseClock - 1.0;
                const uint32_t feed = (v.lfsr ^ (v.lfsr >> 1)) & 1u;
                v.lfsr = (v.lfsr >> 1) | (feed << 14);
            }
        }

        // 8. Output smoothing; 9. saturation, rounded to float once.
        smoothedOutput = smoothedOutput + (output - smoothedOutput) * smoothCoeff;
        const double y = std::tanh(smoothedOutput * s * 0.16);
        return static_cast<float>(y);
    }

private:
    // Two-sided polynomial band-limited step correction.
    static double blep(double u, double dt)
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

    void startRelease(Voice& v) const
    {
        v.releasing = true;
        const double releaseTime = 0.01 + 0.99 * release;
        v.releaseStep = std::max(1e-9, v.level) / (releaseTime * sampleRate);
    }
};

} // namespace quilm::test
