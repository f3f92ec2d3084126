// Instances at the two common sample rates, in both processing precisions, playing one note.
#include "host.h"

#include <cmath>

namespace quilm::jucehost
{
namespace
{

// One playback run: the sample rate, whether the host asks for 64-bit processing, and the MIDI
// note to play.
struct PlaybackCase
{
    double sampleRate;
    bool doublePrecision;
    int note;
};

void playOneNote (Check& check, Host& host, const PlaybackCase& c)
{
    auto instance = host.createInstance (check, c.sampleRate);
    if (instance == nullptr)
        return;

    check.expect (instance->getTotalNumInputChannels() == 0 && instance->getTotalNumOutputChannels() == 2,
                  "buses in/out " + juce::String (instance->getTotalNumInputChannels()) + "/"
                      + juce::String (instance->getTotalNumOutputChannels()));
    check.expect (instance->acceptsMidi(), "takes no MIDI");

    // A 64-bit case ends here if the plug-in does not offer double precision, since the rest would
    // then test nothing.
    if (c.doublePrecision && ! check.expect (instance->supportsDoublePrecisionProcessing(), "refuses 64-bit processing"))
        return;

    Player player (*instance, c.sampleRate, c.doublePrecision);
    // Checked after the Player has been set up with the case's precision.
    check.expect (instance->isUsingDoublePrecision() == c.doublePrecision, "precision not taken");
    check.expect (instance->getLatencySamples() == 0, "latency " + juce::String (instance->getLatencySamples()));
    // A one-second tail, which matches the longest release.
    check.expect (std::abs (instance->getTailLengthSeconds() - 1.0) < 1e-9,
                  "tail " + juce::String (instance->getTailLengthSeconds()) + " s");

    // The note starts and stops inside blocks: both must take effect at their own sample.
    const int noteOn = 100;
    // The extra 37 samples keep the note-off away from a round position, so that sample-accurate
    // timing is actually tested.
    const int noteOff = player.seconds (0.4) + 37;
    const int releaseSamples = (int) std::ceil (kDefaultReleaseSeconds * c.sampleRate);
    // Long enough for the full release plus 0.1 s in which the output must stay silent.
    const auto audio = player.render (noteOff + releaseSamples + player.seconds (0.1),
                                      { { noteOn, juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 100) },
                                        { noteOff, juce::MidiMessage::noteOff (1, c.note) } });

    // Non-finite samples would spoil every measurement below, so the case stops here.
    if (! check.expect (allFinite (audio), "output not finite"))
        return;
    check.expect (audio.left == audio.right, "the two channels differ");

    if (c.doublePrecision)
    {
        bool singleValues = true;
        // A value that survives a round trip through float holds no more than single precision.
        for (auto x : audio.left)
            singleValues = singleValues && (double) (float) x == x;
        check.expect (singleValues, "64-bit samples carry more than single-precision values");
    }

    const int first = firstNonZero (audio.left, 0, audio.size());
    // The onset must fall within two samples of the note-on's own offset.
    check.expect (first >= noteOn && first <= noteOn + 2,
                  "first sound at sample " + juce::String (first) + ", note-on at " + juce::String (noteOn));

    // Measuring starts 0.05 s after note-on, which skips the attack.
    const int steadyFrom = noteOn + player.seconds (0.05);
    const double level = peak (audio.left, steadyFrom, noteOff);
    check.expect (level > 0.05, "held note too quiet: peak " + juce::String (level));

    const double expected = noteFrequency (c.note);
    const double measured = estimateFrequency (audio.left, steadyFrom, noteOff, c.sampleRate);
    check.expect (std::abs (measured / expected - 1.0) < 0.002,
                  "pitch " + juce::String (measured, 2) + " Hz for note " + juce::String (c.note)
                      + ", expected " + juce::String (expected, 2) + " Hz");

    // The release runs its full time and then leaves exact silence.
    const int last = lastNonZero (audio.left, noteOff, audio.size());
    // For example, at 48000 Hz with a half-second release, the last nonzero sample must fall 21600
    // to 24002 samples after note-off.
    check.expect (last >= noteOff + (int) (0.9 * releaseSamples) && last <= noteOff + releaseSamples + 2,
                  "after note-off the sound ends " + juce::String (last - noteOff) + " samples later, release is "
                      + juce::String (releaseSamples));
}

// Hosts move a running instance to another sample rate: release, then prepare anew.
void changeSampleRate (Check& check, Host& host)
{
    auto instance = host.createInstance (check, 44100.0);
    if (instance == nullptr)
        return;

    for (double rate : { 44100.0, 48000.0, 44100.0 })
    {
        // Each rate gets a fresh Player on the same instance; that Player is destroyed at the end
        // of its pass, before the next one is built.
        Player player (*instance, rate, false);
        const int length = player.seconds (0.3);
        const auto audio = player.render (length, { { 0, juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100) } });
        // Measured over the last three quarters of the block; note 69 must sound at 440 Hz within
        // 0.2%.
        const double measured = estimateFrequency (audio.left, length / 4, length, rate);
        check.expect (std::abs (measured / 440.0 - 1.0) < 0.002,
                      "at " + juce::String ((int) rate) + " Hz note 69 sounds at " + juce::String (measured, 2) + " Hz");
    }
}

} // namespace

void checkPlayback (Report& report, Host& host)
{
    // Each rate is paired with each precision, and each case plays a different note.
    static const PlaybackCase cases[] = {
        { 44100.0, false, 69 },
        { 48000.0, false, 60 },
        { 44100.0, true, 72 },
        { 48000.0, true, 57 },
    };

    for (const auto& c : cases)
    {
        const auto name = "note " + juce::String (c.note) + " at " + juce::String ((int) c.sampleRate) + " Hz, "
                        + (c.doublePrecision ? "64" : "32")
                        + "-bit: finite, on both channels, at its pitch, silent within the release time";
        // The lambda holds c by reference; c is still in scope whenever the body runs, because run
        // calls the body before it returns.
        report.run (name, { "bundle", "controller" }, [&] (Check& check) { playOneNote (check, host, c); });
    }

    report.run ("one instance moved from 44100 to 48000 Hz and back plays at the right pitch", { "bundle", "controller" },
                [&] (Check& check) { changeSampleRate (check, host); });
}

} // namespace quilm::jucehost
