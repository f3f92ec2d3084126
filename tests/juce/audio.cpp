/*
 * Player drives a JUCE plug-in instance the way a host callback does. Its constructor sets the
 * precision before calling prepareToPlay, and its destructor releases resources. render splits the
 * request into blockSize chunks and gives each chunk only the MIDI that falls inside it, with
 * offsets relative to that chunk; renderBlock then processes a pre-filled stereo buffer and
 * appends the samples widened to double. The free functions inspect rendered vectors over
 * half-open ranges clamped to the vector's bounds.
 */
#include "audio.h"

#include <cmath>

namespace quilm::jucehost
{

Player::Player (juce::AudioPluginInstance& instanceIn, double rate, bool useDouble, int block)
    : instance (instanceIn), sampleRate (rate), doublePrecision (useDouble), blockSize (block)
{
    // The precision must be chosen before prepareToPlay so the plug-in prepares for the sample
    // type that processBlock will pass it.
    instance.setProcessingPrecision (doublePrecision ? juce::AudioProcessor::doublePrecision
                                                     : juce::AudioProcessor::singlePrecision);
    instance.prepareToPlay (sampleRate, blockSize);
}

Player::~Player()
{
    instance.releaseResources();
}

Audio Player::render (int numSamples, const std::vector<TimedMidi>& midi)
{
    Audio out;
    out.sampleRate = sampleRate;
    out.left.reserve ((size_t) numSamples);
    out.right.reserve ((size_t) numSamples);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The last chunk may be short: 1000 samples with a block of 512 gives chunks of 512 and
        // 488.
        const int n = juce::jmin (blockSize, numSamples - start);
        juce::MidiBuffer block;

        // Every message is tested against every chunk, and messages outside [0, numSamples) are
        // dropped. A message at sample 600 with blocks of 512 lands in the second chunk at offset
        // 88.
        for (const auto& m : midi)
            if (m.sample >= start && m.sample < start + n)
                block.addEvent (m.message, m.sample - start);

        if (doublePrecision)
            renderBlock<double> (out, n, block);
        else
            renderBlock<float> (out, n, block);
    }

    return out;
}

template <typename Sample>
void Player::renderBlock (Audio& out, int numSamples, juce::MidiBuffer& midi)
{
    // A new buffer of exactly this chunk's length is made for each chunk, so the plug-in sees
    // numSamples equal to n.
    juce::AudioBuffer<Sample> buffer (2, numSamples);

    // A value the plug-in must overwrite: leftovers would show up as a constant offset.
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), (Sample) 0.25, numSamples);

    instance.processBlock (buffer, midi);

    for (int i = 0; i < numSamples; ++i)
    {
        out.left.push_back ((double) buffer.getSample (0, i));
        out.right.push_back ((double) buffer.getSample (1, i));
    }
}

int firstNonZero (const std::vector<double>& samples, int begin, int end)
{
    // The range is clamped to [0, size), so out-of-range or reversed bounds give -1 rather than an
    // out-of-bounds read.
    for (int i = juce::jmax (0, begin); i < juce::jmin (end, (int) samples.size()); ++i)
        if (samples[(size_t) i] != 0.0)
            return i;
    return -1;
}

int lastNonZero (const std::vector<double>& samples, int begin, int end)
{
    for (int i = juce::jmin (end, (int) samples.size()) - 1; i >= juce::jmax (0, begin); --i)
        if (samples[(size_t) i] != 0.0)
            return i;
    return -1;
}

double peak (const std::vector<double>& samples, int begin, int end)
{
    double result = 0.0;
    for (int i = juce::jmax (0, begin); i < juce::jmin (end, (int) samples.size()); ++i)
        result = juce::jmax (result, std::abs (samples[(size_t) i]));
    return result;
}

bool allFinite (const Audio& audio)
{
    for (size_t i = 0; i < audio.left.size(); ++i)
        if (! std::isfinite (audio.left[i]) || ! std::isfinite (audio.right[i]))
            return false;
    return true;
}

double estimateFrequency (const std::vector<double>& samples, int begin, int end, double sampleRate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    end = juce::jmin (end, (int) samples.size());

    // The loop starts no lower than 1 because each step reads the previous sample.
    for (int i = juce::jmax (1, begin); i < end; ++i)
    {
        const double a = samples[(size_t) i - 1], b = samples[(size_t) i];

        if (a < 0.0 && b >= 0.0)
        {
            // The crossing is placed between the two samples. With a = -0.5 and b = 0.5, at = (i -
            // 1) + 0.5, halfway between them.
            const double at = (double) (i - 1) + a / (a - b); // linear interpolation between the two
            if (crossings == 0)
                first = at;
            last = at;
            ++crossings;
        }
    }

    if (crossings < 2)
        return 0.0;
    // There are crossings - 1 whole periods between the first and last crossing. Three crossings
    // at 10.0 and 110.0 at 48000 Hz give 2 * 48000 / 100 = 960 Hz.
    return (double) (crossings - 1) * sampleRate / (last - first);
}

double noteFrequency (double note)
{
    // Twelve semitones double the frequency: note 81 gives 440 * 2 = 880 Hz, and note 57 gives 220
    // Hz.
    return 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
}

} // namespace quilm::jucehost
