// The controller's one parameter table, the MIDI controller mapping onto the hidden
// per-channel parameters, and following the processor's state.
#include "controller.h"

#include "definitions.h"
#include "processorstate.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "public.sdk/source/vst/vstparameters.h"

#include <cmath>

namespace quilm {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int32 kAutomatableList = ParameterInfo::kCanAutomate | ParameterInfo::kIsList;

struct ListParameter
{
    const TChar* title;
    ParamID id;
    const TChar* strings[4]; // in list order; unused entries null
};

// The two stepped sound parameters: a list of n strings has step count n - 1, and shows
// index min(n - 1, floor(n * v)) for a normalized value v.
const ListParameter kListParameters[] = {
    {STR16("Waveform"), kParamWaveform, {STR16("PULSE"), STR16("TRIANGLE"), STR16("NOISE"), nullptr}},
    {STR16("Pulse Width"), kParamPulseWidth, {STR16("12.5%"), STR16("25%"), STR16("50%"), STR16("75%")}},
};

struct RangeDeclaration
{
    const TChar* title;
    ParamID id;
    const TChar* units;
    ParamValue minPlain, maxPlain, defaultPlain;
    int32 stepCount; // 0: continuous; n: n + 1 whole values from minPlain
    int32 precision; // digits after the decimal point in the text (continuous ones only)
};

// The plain ranges match the processor's own mapping: Attack 2 to 200 ms, Release 10 to
// 1000 ms, Bit Depth 4 to 12 bits in 8 steps, Output 0 to 100 %. Defaults are plain values;
// RangeParameter derives the normalized ones (Release's 148.6 ms gives 0.13999999999999999).
const RangeDeclaration kRangeParameters[] = {
    {STR16("Attack"), kParamAttack, STR16("ms"), 2.0, 200.0, 2.0, 0, 1},
    {STR16("Release"), kParamRelease, STR16("ms"), 10.0, 1000.0, 148.6, 0, 1},
    {STR16("Bit Depth"), kParamBitDepth, STR16("bits"), 4.0, 12.0, 8.0, 8, 4},
    {STR16("Output"), kParamOutput, STR16("%"), 0.0, 100.0, 65.0, 0, 1},
};

// True when the text up to its terminator is well-formed UTF-16: every high surrogate is
// followed by a low one, and no low surrogate stands alone.
bool isWellFormedUtf16(const TChar* text)
{
    for (; *text != 0; ++text) {
        const auto unit = static_cast<uint16>(*text);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const auto next = static_cast<uint16>(text[1]);
            if (next < 0xDC00 || next > 0xDFFF)
                return false;
            ++text;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

} // namespace

tresult PLUGIN_API Controller::initialize(FUnknown* context)
{
    // The base refuses only while it holds a host context; after an initialize with a null
    // context it would accept again, so a declared set refuses here as well.
    if (parameters.getParameterCount() != 0)
        return kResultFalse;
    const tresult result = EditControllerEx1::initialize(context);
    if (result != kResultOk)
        return result;

    for (const ListParameter& list : kListParameters) {
        auto* parameter = new StringListParameter(list.title, list.id, nullptr, kAutomatableList);
        for (const TChar* string : list.strings)
            if (string != nullptr)
                parameter->appendString(string);
        // Pulse Width starts at 50 %: the list's default is its first entry unless both the
        // value and the description say otherwise.
        if (list.id == kParamPulseWidth) {
            parameter->setNormalized(kDefaultParamValues[kParamPulseWidth]);
            parameter->getInfo().defaultNormalizedValue = kDefaultParamValues[kParamPulseWidth];
        }
        parameters.addParameter(parameter);
    }

    for (const RangeDeclaration& range : kRangeParameters) {
        auto* parameter = new RangeParameter(range.title, range.id, range.units, range.minPlain,
                                             range.maxPlain, range.defaultPlain, range.stepCount,
                                             ParameterInfo::kCanAutomate);
        parameter->setPrecision(range.precision);
        parameters.addParameter(parameter);
    }

    // Targets of the MIDI mapping only: hidden from the host's lists and its automation.
    // Interleaved per channel, so index 6 + 3c is channel c's pitch bend.
    for (int32 channel = 0; channel < kNumChannels; ++channel) {
        parameters.addParameter(STR16("Pitch Bend"), nullptr, 0, 0.5, ParameterInfo::kIsHidden,
                                kParamPitchBendBase + channel);
        parameters.addParameter(STR16("All Notes Off"), nullptr, 0, 0.0, ParameterInfo::kIsHidden,
                                kParamAllNotesOffBase + channel);
        parameters.addParameter(STR16("All Sound Off"), nullptr, 0, 0.0, ParameterInfo::kIsHidden,
                                kParamAllSoundOffBase + channel);
    }
    return kResultOk;
}

tresult PLUGIN_API Controller::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    // The container's lookup by index throws outside its range; a host asking past the count
    // gets a plain refusal instead.
    if (paramIndex < 0 || paramIndex >= parameters.getParameterCount())
        return kResultFalse;
    return EditControllerEx1::getParameterInfo(paramIndex, info);
}

tresult PLUGIN_API Controller::getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                     String128 string)
{
    // A list parameter indexes its strings with the value unchecked, so a value below 0 or a
    // NaN would read outside the list. Values are normalized: clamp as Parameter does, and
    // refuse what has no place in [0, 1].
    if (std::isnan(valueNormalized))
        return kResultFalse;
    valueNormalized = std::fmin(1.0, std::fmax(0.0, valueNormalized));
    return EditControllerEx1::getParamStringByValue(id, valueNormalized, string);
}

tresult PLUGIN_API Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    // The SDK converts the text to UTF-8 before reading a number from it, and that conversion
    // throws on an unpaired surrogate: no exception may leave through a host's call, so such
    // text is refused first. Its readers also hand back what they read unchecked (a whole
    // number beyond Bit Depth's 4 to 12, any number for a hidden parameter, "nan"): a NaN is
    // refused, anything else held to the normalized range.
    if (string == nullptr || !isWellFormedUtf16(string))
        return kResultFalse;
    ParamValue value = 0.0;
    if (EditControllerEx1::getParamValueByString(id, string, value) != kResultOk || std::isnan(value))
        return kResultFalse;
    valueNormalized = std::fmin(1.0, std::fmax(0.0, value));
    return kResultOk;
}

tresult PLUGIN_API Controller::getMidiControllerAssignment(int32 busIndex, int16 channel,
                                                           CtrlNumber midiControllerNumber, ParamID& id)
{
    if (busIndex != 0)
        return kResultFalse;
    // Read as unsigned so that a negative channel fails the same test as one above 15.
    const auto midiChannel = static_cast<uint16>(channel);
    if (midiChannel >= kNumChannels)
        return kResultFalse;

    switch (midiControllerNumber) {
    case kPitchBend:
        id = kParamPitchBendBase + midiChannel;
        return kResultTrue;
    case kCtrlAllNotesOff:
        id = kParamAllNotesOffBase + midiChannel;
        return kResultTrue;
    case kCtrlAllSoundsOff:
        id = kParamAllSoundOffBase + midiChannel;
        return kResultTrue;
    default:
        return kResultFalse;
    }
}

tresult PLUGIN_API Controller::setComponentState(IBStream* state)
{
    // The processor's own reading rule: a refused record changes no parameter.
    ProcessorState read;
    if (readProcessorState(state, read) != kResultOk)
        return kResultFalse;
    // Only the six sound parameters are in the record. setParamNormalized tells the parameter's
    // dependents (an open editor's controls), never the host: this is no edit. Before initialize
    // there is nothing to set, and that is no failure.
    for (int32 index = 0; index < kNumMainParameters; ++index)
        setParamNormalized(static_cast<ParamID>(index), read.values[index]);
    return kResultOk;
}

} // namespace quilm
