// What every check shares: the bundle, JUCE's VST 3 format and the description it found.
#pragma once

#include "audio.h"
#include "report.h"

#include <memory>

namespace quilm::jucehost
{

// The instrument's own texts as its factory reports them.
inline const char* const kExpectedName = "QUILM FENK";
inline const char* const kExpectedVendor = "QUILM";
inline const char* const kExpectedCategory = "Instrument|Synth";
inline const char* const kExpectedVersion = "0.1.0";

// The defaults of parameters 0 to 5 (normalized), as the processor starts and saves them.
inline constexpr double kDefaultValues[] = { 0.0, 2.0 / 3.0, 0.0, 0.14, 0.5, 0.65 };

// Release at its default: 0.01 + 0.99 * 0.14 seconds.
inline constexpr double kDefaultReleaseSeconds = 0.1486;

struct Host
{
    juce::File bundle;
    juce::VST3PluginFormat format;
    // Set by the first check when JUCE finds the instrument in the bundle.
    std::unique_ptr<juce::PluginDescription> description;

    // A new instance through JUCE's VST3 format, or null with the reason in check.
    std::unique_ptr<juce::AudioPluginInstance> createInstance (Check& check, double sampleRate = 48000.0,
                                                               int blockSize = 512);
};

// A parameter by its VST 3 identifier, or null.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, int id);

void checkDescription (Report& report, Host& host);
void checkPlayback (Report& report, Host& host);
void checkParameters (Report& report, Host& host);
void checkMidiControllers (Report& report, Host& host);
void checkState (Report& report, Host& host);
void checkEditor (Report& report, Host& host);

} // namespace quilm::jucehost
