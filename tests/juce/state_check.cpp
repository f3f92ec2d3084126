// The state a host keeps in its project: JUCE wraps the processor's stream (and the
// controller's, when it gives one) in its own XML, as base64 under "IComponent".
#include "host.h"

#include <cmath>
#include <cstring>

namespace quilm::jucehost
{
namespace
{

constexpr int kNote = 69;
constexpr size_t kRecordSize = 56;

// The processor's stream inside JUCE's saved state, or an empty block.
juce::MemoryBlock componentState (const juce::MemoryBlock& saved)
{
    juce::MemoryBlock record;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

    if (xml != nullptr)
        if (auto* component = xml->getChildByName ("IComponent"))
            record.fromBase64Encoding (component->getAllSubText());

    return record;
}

// Checks the 56-byte record: magic "QUFE" as a little-endian 32-bit word, version 1, then
// the six normalized values as little-endian doubles.
void expectRecord (Check& check, const juce::MemoryBlock& record, const double (&values)[6], const juce::String& when)
{
    if (! check.expect (record.getSize() == kRecordSize,
                        when + ": component state of " + juce::String ((int) record.getSize()) + " bytes"))
        return;

    const auto* bytes = static_cast<const juce::uint8*> (record.getData());
    static const juce::uint8 header[] = { 0x45, 0x46, 0x55, 0x51, 0x01, 0x00, 0x00, 0x00 };
    check.expect (std::memcmp (bytes, header, sizeof (header)) == 0, when + ": magic or version wrong");

    for (int i = 0; i < 6; ++i)
    {
        juce::uint64 bits = 0;
        for (int b = 7; b >= 0; --b)
            bits = (bits << 8) | bytes[8 + 8 * i + b];
        double value;
        std::memcpy (&value, &bits, sizeof (value));
        check.expect (value == values[i], when + ": value " + juce::String (i) + " is " + juce::String (value, 17)
                                              + ", expected " + juce::String (values[i], 17));
    }
}

// A note played from silence, after the output level has settled, and let die away (the
// longest release is one second).
Audio playNote (Player& player)
{
    player.render (player.seconds (0.2));
    const auto audio = player.render (player.seconds (0.3), { { 0, juce::MidiMessage::noteOn (1, kNote, (juce::uint8) 100) } });
    player.render (player.seconds (1.1), { { 0, juce::MidiMessage::noteOff (1, kNote) } });
    return audio;
}

double largestDifference (const Audio& a, const Audio& b)
{
    double result = a.size() == b.size() ? 0.0 : 1.0;
    for (int i = 0; i < juce::jmin (a.size(), b.size()); ++i)
        result = juce::jmax (result, std::abs (a.left[(size_t) i] - b.left[(size_t) i]));
    return result;
}

void checkSaveAndRestore (Check& check, Host& host)
{
    auto instance = host.createInstance (check);
    if (instance == nullptr)
        return;

    juce::MemoryBlock saved, changedState;
    Audio before, changed, restored;
    // New values, each one a float as JUCE's parameters hold them: triangle, 12.5 %, 50 ms
    // attack, 505 ms release, 6 bits, output 30 %.
    const float newValues[6] = { 0.5f, 0.0f, 0.25f, 0.5f, 0.25f, 0.3f };
    double newRecord[6];
    for (int i = 0; i < 6; ++i)
        newRecord[i] = (double) newValues[i];

    {
        Player player (*instance, 48000.0, false);
        before = playNote (player);

        instance->getStateInformation (saved);
        expectRecord (check, componentState (saved), kDefaultValues, "saved at the defaults");

        for (int id = 0; id < 6; ++id)
            if (auto* parameter = findParameter (*instance, id))
                parameter->setValueNotifyingHost (newValues[id]);

        changed = playNote (player);
        check.expect (largestDifference (before, changed) > 0.05, "changed parameters do not change the sound");
        instance->getStateInformation (changedState);
        expectRecord (check, componentState (changedState), newRecord, "saved after the changes");

        instance->setStateInformation (saved.getData(), (int) saved.getSize());
        restored = playNote (player);
    }

    for (int id = 0; id < 6; ++id)
        if (auto* parameter = findParameter (*instance, id))
            check.expect (parameter->getValue() == (float) kDefaultValues[id],
                          "parameter " + juce::String (id) + " restored as " + juce::String (parameter->getValue()));

    if (auto* release = findParameter (*instance, 3))
        check.expect (release->getText (release->getValue(), 64) == "148.6",
                      "Release shows \"" + release->getText (release->getValue(), 64) + "\" after restoring");

    check.expect (largestDifference (before, restored) == 0.0,
                  "restored sound differs by up to " + juce::String (largestDifference (before, restored)));

    juce::MemoryBlock again;
    instance->getStateInformation (again);
    check.expect (componentState (again) == componentState (saved), "state saved after restoring differs");

    // A project reopened: a new instance given the saved state sounds as the one that saved it.
    auto reopened = host.createInstance (check);
    if (reopened == nullptr)
        return;

    reopened->setStateInformation (changedState.getData(), (int) changedState.getSize());
    for (int id = 0; id < 6; ++id)
        if (auto* parameter = findParameter (*reopened, id))
            check.expect (parameter->getValue() == newValues[id],
                          "parameter " + juce::String (id) + " reopened as " + juce::String (parameter->getValue()));
    Player player (*reopened, 48000.0, false);
    const auto replayed = playNote (player);
    check.expect (largestDifference (changed, replayed) < 1e-6,
                  "a new instance given the saved state sounds different, by up to " + juce::String (largestDifference (changed, replayed)));
}

} // namespace

void checkState (Report& report, Host& host)
{
    report.run ("state: the 56-byte record inside JUCE's saved state; save, change and restore bring values and sound back",
                { "bundle", "controller" }, [&] (Check& check) { checkSaveAndRestore (check, host); });
}

} // namespace quilm::jucehost
