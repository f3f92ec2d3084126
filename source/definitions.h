// Definitions shared by the processor, the controller, the engine and the factory:
// parameter identifiers, counts, the state record's constants and the class identifiers.
// Processor and controller agree on nothing but what stands here and the state stream.
#pragma once

#include <cstdint>

namespace Steinberg { class FUID; }

namespace quilm {

// Parameter identifiers. The hidden per-channel parameters are base + MIDI channel (0 to 15).
enum ParameterId : uint32_t
{
    kParamWaveform = 0,
    kParamPulseWidth = 1,
    kParamAttack = 2,
    kParamRelease = 3,
    kParamBitDepth = 4,
    kParamOutput = 5,

    kParamPitchBendBase = 100,
    kParamAllNotesOffBase = 200,
    kParamAllSoundOffBase = 300,
};

constexpr int kNumMainParameters = 6;   // identifiers 0 to 5
constexpr int kNumChannels = 16;        // MIDI channels 0 to 15
constexpr int kNumVoices = 8;
// One queue per declared parameter: 6 main + 3 hidden per channel.
constexpr int kMaxParameterQueues = kNumMainParameters + 3 * kNumChannels;

// Normalized values a new processor starts from, indexed by identifier 0 to 5:
// pulse, 50 % duty, 2 ms attack, 148.6 ms release, 8 bits, output 0.65.
constexpr double kDefaultParamValues[kNumMainParameters] = {0.0, 2.0 / 3.0, 0.0, 0.14, 0.5, 0.65};

// The processor's 56-byte state record: magic, version, six doubles (little-endian).
// The magic is "QUFE" with Q most significant, so the stream begins 45 46 55 51.
constexpr int32_t kStateMagic = 0x51554645;
constexpr int32_t kStateVersion = 1;
constexpr int kStateSize = 4 + 4 + 8 * kNumMainParameters;

// Class identifiers; hosts store them in projects. Defined in definitions.cpp.
extern const Steinberg::FUID kProcessorUID;
extern const Steinberg::FUID kControllerUID;

} // namespace quilm
