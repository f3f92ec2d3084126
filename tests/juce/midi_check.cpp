// Pitch bend and the channel-mode controllers sent as MIDI. JUCE turns them into changes of
// the parameters that the controller's MIDI mapping names, applied from the first sample of
// the block that carries the message, so each message here starts a render call.
#include "host.h"

#include <cmath>

namespace quilm::jucehost
{
namespace
{

// The note held throughout; every pitch bend is measured as an offset from it.
constexpr int kNote = 69;

bool pitchIs (Check& check, const Audio& audio, double semitones, const juce::String& when)
{
    const double expected = noteFrequency (kNote + semitones);
    const double measured = estimateFrequency (audio.left, audio.size() / 4, audio.size(), audio.sampleRate);
    return check.expect (std::abs (measured / expected - 1.0) < 0.002,
                         when + ": " + juce::String (measured, 2) + " Hz, expected " + juce::String (expected, 2) + " Hz");
}

void checkPitchBend (Check& check, Host& host)
{
    auto instance = host.createInstance (check);
    if (instance == nullptr)
        return;

    // One player at 48000 Hz with 32-bit processing keeps the same note sounding through every
    // render below, so each bend acts on that held note.
    Player player (*instance, 48000.0, false);
    const int span = player.seconds (0.25);

    pitchIs (check, player.render (span, { { 0, juce::MidiMessage::noteOn (1, kNote, (juce::uint8) 100) } }), 0.0,
             "before any bend");

    struct Bend
    {
        int channel, wheel;
        double semitones;
        const char* when;
    };
    // The order matters because each block inherits the bends before it: the channel 2 row expects
    // -2 only because channel 1 was just bent fully down. Wheel values run from 0 to 16383, and
    // 8192 is the centre.
    static const Bend bends[] = {
        { 1, 16383, 2.0, "bend fully up" },
        { 1, 0, -2.0, "bend fully down" },
        { 2, 16383, -2.0, "bend on another channel" }, // channel 1 stays fully down
        { 1, 8192, 0.0, "bend centred" },
    };

    for (const auto& b : bends)
        pitchIs (check, player.render (span, { { 0, juce::MidiMessage::pitchWheel (b.channel, b.wheel) } }), b.semitones, b.when);
}

// Holds a note on MIDI channel 1, sends `controller` on channel 2 (which must change nothing)
// and then on channel 1; returns what followed the message on channel 1.
Audio sendController (Check& check, Player& player, int controller)
{
    // A short lead-in so that the note is already sounding when the first controller arrives.
    player.render (player.seconds (0.1), { { 0, juce::MidiMessage::noteOn (1, kNote, (juce::uint8) 100) } });

    const auto other = player.render (player.seconds (0.4), { { 0, juce::MidiMessage::controllerEvent (2, controller, 0) } });
    // Only the last 0.05 s of the block is checked, so a note still sounding there shows that the
    // channel 2 message was ignored.
    check.expect (peak (other.left, other.size() - player.seconds (0.05), other.size()) > 0.05,
                  "controller " + juce::String (controller) + " on another channel stopped the note");

    return player.render (player.seconds (0.4), { { 0, juce::MidiMessage::controllerEvent (1, controller, 0) } });
}

void checkAllNotesOff (Check& check, Host& host)
{
    auto instance = host.createInstance (check);
    if (instance == nullptr)
        return;

    Player player (*instance, 48000.0, false);
    const auto after = sendController (check, player, 123);
    // Release length in samples, rounded up; for example, a half-second release at 48000 Hz gives
    // 24000.
    const int releaseSamples = (int) std::ceil (kDefaultReleaseSeconds * after.sampleRate);
    const int last = lastNonZero (after.left, 0, after.size());
    // The sound must end between 90% of the release length and two samples past it, counted from
    // the start of the block that carried the message; with 24000 that means samples 21600 to
    // 24002.
    check.expect (last >= (int) (0.9 * releaseSamples) && last <= releaseSamples + 2,
                  "after controller 123 the sound ends at sample " + juce::String (last) + ", release is "
                      + juce::String (releaseSamples));
}

void checkAllSoundOff (Check& check, Host& host)
{
    auto instance = host.createInstance (check);
    if (instance == nullptr)
        return;

    Player player (*instance, 48000.0, false);
    const auto after = sendController (check, player, 120);
    const int last = lastNonZero (after.left, 0, after.size());
    // Passes only when lastNonZero reports a negative index, meaning no nonzero sample; otherwise
    // last + 1 samples were still sounding.
    check.expect (last < 0, "sound goes on for " + juce::String (last + 1) + " samples after controller 120");
}

} // namespace

void checkMidiControllers (Report& report, Host& host)
{
    // Report::run skips each check while either piece is marked missing, and each check builds its
    // own instance.
    const juce::StringArray needs { "bundle", "controller" };
    report.run ("MIDI pitch bend moves the note's pitch by up to two semitones on its own channel", needs,
                [&] (Check& check) { checkPitchBend (check, host); });
    report.run ("MIDI controller 123 releases the channel's notes over the release time", needs,
                [&] (Check& check) { checkAllNotesOff (check, host); });
    report.run ("MIDI controller 120 silences the channel at once", needs,
                [&] (Check& check) { checkAllSoundOff (check, host); });
}

} // namespace quilm::jucehost
