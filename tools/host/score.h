// A short piece of music in absolute sample times, and how the host plays it through an
// instance block by block.
#pragma once

#include "instance.h"

#include <cstdint>
#include <vector>

namespace quilm::host {

struct ScoreNote
{
    int64_t start;    // samples from the beginning
    int64_t length;   // samples until the note-off, > 0
    Steinberg::int16 channel;
    Steinberg::int16 pitch;
    float velocity;   // 0 to 1
};

struct ScorePoint
{
    int64_t time;     // samples from the beginning
    Steinberg::Vst::ParamID id;
    Steinberg::Vst::ParamValue value; // normalized
};

struct Score
{
    int64_t length = 0; // samples to render, tails included
    std::vector<ScoreNote> notes;
    std::vector<ScorePoint> points;
};

struct StereoAudio
{
    double sampleRate = 0.0;
    std::vector<float> left;
    std::vector<float> right;
};

// The phrase the README plays: a few bars that walk through the waveforms, pulse widths and
// bit depths, about five seconds long at any rate.
Score demoPhrase(double sampleRate);

// Plays the score through a started instance in blocks of at most `blockSize` samples.
// Each note gets its own note identifier (its index) for its note-on and note-off. Returns
// the first process result other than kResultOk, or kResultOk.
Steinberg::tresult render(Instance& instance, const Score& score, Steinberg::int32 blockSize, double sampleRate,
                          StereoAudio& audio);

} // namespace quilm::host
