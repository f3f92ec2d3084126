// Playing the plug-in through JUCE's AudioPluginInstance and looking at what comes out.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace quilm::jucehost
{

// Two channels of rendered samples, widened to double whatever the processing precision.
struct Audio
{
    double sampleRate = 0.0;
    std::vector<double> left, right;

    int size() const { return (int) left.size(); }
};

// A MIDI message at a sample position counted from the start of one render call.
struct TimedMidi
{
    int sample = 0;
    juce::MidiMessage message;
};

// Prepares an instance for playback at a sample rate and precision, and renders it block by
// block the way a host's audio callback would. Releases the instance's resources when done.
class Player
{
public:
    Player (juce::AudioPluginInstance& instance, double sampleRate, bool doublePrecision,
            int blockSize = 512);
    ~Player();

    // Renders numSamples samples; each call starts a new block, so a message at sample 0
    // falls on the first sample of a block.
    Audio render (int numSamples, const std::vector<TimedMidi>& midi = {});

    int seconds (double s) const { return (int) (s * sampleRate); }

private:
    template <typename Sample>
    void renderBlock (Audio& out, int numSamples, juce::MidiBuffer& midi);

    juce::AudioPluginInstance& instance;
    const double sampleRate;
    const bool doublePrecision;
    const int blockSize;
};

// Index of the first or last sample in [begin, end) whose value is not exactly zero, or -1.
int firstNonZero (const std::vector<double>& samples, int begin, int end);
int lastNonZero (const std::vector<double>& samples, int begin, int end);

double peak (const std::vector<double>& samples, int begin, int end);
bool allFinite (const Audio& audio);

// Fundamental frequency in Hz from the upward zero crossings in [begin, end), interpolated
// between samples; 0 when fewer than two crossings are found.
double estimateFrequency (const std::vector<double>& samples, int begin, int end, double sampleRate);

// Frequency of MIDI note number `note` in equal temperament with note 69 at 440 Hz.
double noteFrequency (double note);

} // namespace quilm::jucehost
