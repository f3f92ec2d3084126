// The eight-voice synth engine: note starts and stops and six normalized parameters in,
// mono samples out, one per renderSample() or a run of them per renderRun(). It knows no
// plug-in type and allocates nothing; the processor owns one by value and is its only
// user, on one thread at a time.
// What it computes, one plain step per line and without synth.cpp's speed-ups, is written out
// in tests/engine/referencesynth.h; the exactness test holds this engine to it bit for bit.
#pragma once

#include "../definitions.h"
#include "voice.h"

#include <cstdint>
#include <limits>

namespace quilm {

// A main parameter's new value inside a run that the engine renders at once: it acts from
// sample `offset` of the run on, exactly as if it had been written to Synth::params just
// before that sample's renderSample().
struct ParameterChange
{
    int32_t offset;   // sample of the run it acts before, 0 to the run's length (= after the run)
    int32_t id;       // main parameter identifier, 0 to kNumMainParameters - 1
    double value;     // normalized value, in [0, 1]
};

struct Synth
{
    Voice voices[kNumVoices];                      // index 0 to 7
    double params[kNumMainParameters] = {           // normalized values by identifier, each in [0, 1]
        kDefaultParamValues[0], kDefaultParamValues[1], kDefaultParamValues[2],
        kDefaultParamValues[3], kDefaultParamValues[4], kDefaultParamValues[5]};
    double pitchBend[kNumChannels] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
                                      1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
                                                   // frequency ratio per MIDI channel, finite and > 0
    uint64_t noteCounter = 0;                      // voices started since the last reset
    double sampleRate = 44100.0;                   // Hz, finite and > 0; written by the processor's setup
    // Output smoother coefficient. Starts at the plain 0.0045, not the 44.1 kHz formula value:
    // the processor's setup stores 1 - exp(-1 / (0.005 * rate)) before anything is rendered.
    double smoothCoeff = 0.0045;
    double smoothedOutput = 0.65;                  // current smoothed Output level

    // Starts a voice; a velocity of 0 or below is a note-off. Out-of-range pitch (0-127),
    // channel (0-15) or a non-finite velocity changes nothing at all.
    void noteOn(int32_t pitch, float velocity, int32_t noteId, int32_t channel);
    // Releases the oldest held voice on the channel matching noteId (when >= 0) or else pitch.
    void noteOff(int32_t pitch, int32_t noteId, int32_t channel);
    // Releases every held voice of the channel.
    void allNotesOff(int32_t channel);
    // Frees every voice of the channel at once, without release.
    void allSoundOff(int32_t channel);
    // The next output sample, tanh-saturated, in [-1, 1]; exactly 0 with no active voice.
    float renderSample();
    // The next n samples (n >= 0) into out[0..n-1], bit for bit what n calls of renderSample
    // would give when nothing else changes the engine in between: each voice renders its
    // whole run with its state in registers, and the mix still adds the voices of each
    // sample in index order. Runs longer than kRunChunk are rendered chunk by chunk.
    void renderRun(float* out, int32_t n) { renderRun(out, n, nullptr, 0); }
    // The same with main parameter changes inside the run: changes[0..count-1], offsets
    // non-decreasing from 0 to n, each written to params at its offset in list order (those
    // at n after the last sample). Bit for bit what n calls of renderSample would give with
    // the same writes between them; params ends with every change made.
    void renderRun(float* out, int32_t n, const ParameterChange* changes, int32_t count);

    static constexpr int32_t kRunChunk = 64;       // samples mixed at once, on the stack
    // Silences all voices at once; bends back to 1, smoothed output to the Output value.
    // params, sampleRate and smoothCoeff stay.
    void reset();

private:
    // What Pulse Width and Bit Depth give the oscillators. No member initializers: a chunk's
    // stretches hold one each, written before they are read, not cleared first.
    struct Shape
    {
        double duty;                        // pulse duty, 0.125 to 0.75
        double scale;                       // quantization scale 2^(bits - 1) - 1
        double pulse[2];                    // pulse value before band-limiting, [t < duty]:
                                            // -1 - (2 duty - 1) and 1 - (2 duty - 1)
        double reducedPulse[2];             // those two values after bit reduction
        double reducedNoise[2];             // -1 and +1 after bit reduction, [register bit 0]
    };

    // Per-sample values derived from params and sampleRate, kept from one sample to the
    // next and derived again whenever one of the values they come from has changed. The
    // processor writes params and sampleRate directly, so every chunk (and every change
    // inside a run) compares them (by their bits) with the copies below; a change acts from
    // its very sample on. Three groups, so that automating one parameter re-derives only
    // what depends on it.
    struct Derived
    {
        static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();   // matches nothing

        double waveformSource = kNone;      // Waveform these were derived from
        int waveform = 0;                   // 0 pulse, 1 triangle, 2 noise

        double pulseWidthSource = kNone;    // Pulse Width and Bit Depth these were derived from
        double bitDepthSource = kNone;
        int dutyStep = -1;                  // index into the duty table, 0 to 3 (-1: none yet)
        int bitStep = -1;                   // bits - 4, 0 to 8 (-1: none yet)
        Shape shape = {};                   // what the two steps give

        double attackSource = kNone;        // Attack and sample rate this was derived from
        double sampleRateSource = kNone;
        double attackStep = 0.0;            // level gained per sample in the attack
    };

    // The derived values a voice's run reads: the shape for the whole run, and the attack
    // step either one for the whole run (read at index 0) or one per sample of the run.
    struct RunValues
    {
        const double* attackSteps;
        const Shape* shape;
    };

    // The output smoother's resting point: an update of `value` toward `target` with
    // `coeff` gives `value` again, so while the three stay as they are the update is
    // skipped. This also keeps a smoother resting on a denormal value (Output 0 for a long
    // time) from costing denormal arithmetic on every sample.
    struct SmootherRest
    {
        // A NaN never matches a smoothed value, so nothing is taken as resting at first.
        double value = std::numeric_limits<double>::quiet_NaN();
        double target = 0.0;
        double coeff = 0.0;
    };

    void startRelease(Voice& voice) const;
    const Derived& derive();
    void mixVoices(double* mix, int32_t n);
    void mixVoices(double* mix, int32_t n, const ParameterChange* changes, int32_t count, int32_t base,
                   unsigned changed);
    void renderChunk(float* out, int32_t n);
    void renderChunk(float* out, int32_t n, const ParameterChange* changes, int32_t count, int32_t base);
    void applyChanges(const ParameterChange* changes, int32_t count);
    bool smootherAtRest(double target) const;
    void smoothOutput(double target);

    Derived derived_;
    SmootherRest rest_;
};

} // namespace quilm
