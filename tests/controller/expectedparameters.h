// The parameter table a host must read from the controller, by container index: shared by the
// controller's unit tests and the test that reads it through the built bundle.
#pragma once

#include "definitions.h"

#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <string>
#include <vector>

namespace quilm::test {

struct ExpectedParameter
{
    Steinberg::int32 index;
    Steinberg::Vst::ParamID id;
    const char* title;
    const char* units;
    Steinberg::int32 stepCount;
    Steinberg::Vst::ParamValue defaultValue; // compared bit for bit
    Steinberg::int32 flags;
    const char* defaultText; // the text of defaultValue
};

inline std::vector<ExpectedParameter> expectedParameters()
{
    using Steinberg::Vst::ParameterInfo;
    constexpr Steinberg::int32 kAutomate = ParameterInfo::kCanAutomate;
    constexpr Steinberg::int32 kList = ParameterInfo::kCanAutomate | ParameterInfo::kIsList;
    constexpr Steinberg::int32 kHidden = ParameterInfo::kIsHidden;

    std::vector<ExpectedParameter> rows = {
        {0, 0, "Waveform", "", 2, 0.0, kList, "PULSE"},
        {1, 1, "Pulse Width", "", 3, 0.6666666666666666, kList, "50%"},
        {2, 2, "Attack", "ms", 0, 0.0, kAutomate, "2.0"},
        // Derived from the plain 148.6 ms: one unit in the last place below 0.14.
        {3, 3, "Release", "ms", 0, 0.13999999999999999, kAutomate, "148.6"},
        {4, 4, "Bit Depth", "bits", 8, 0.5, kAutomate, "8"},
        {5, 5, "Output", "%", 0, 0.65, kAutomate, "65.0"},
    };
    // Interleaved per MIDI channel.
    for (Steinberg::int32 channel = 0; channel < kNumChannels; ++channel) {
        const Steinberg::int32 index = 6 + 3 * channel;
        const auto id = static_cast<Steinberg::Vst::ParamID>(channel);
        rows.push_back({index, kParamPitchBendBase + id, "Pitch Bend", "", 0, 0.5, kHidden, "0.5000"});
        rows.push_back({index + 1, kParamAllNotesOffBase + id, "All Notes Off", "", 0, 0.0, kHidden, "0.0000"});
        rows.push_back({index + 2, kParamAllSoundOffBase + id, "All Sound Off", "", 0, 0.0, kHidden, "0.0000"});
    }
    return rows;
}

// The SDK's UTF-16 texts as plain ASCII, for comparing and printing.
inline std::string narrow(const Steinberg::Vst::TChar* text)
{
    std::string result;
    for (; *text != 0; ++text)
        result += static_cast<char>(*text);
    return result;
}

} // namespace quilm::test
