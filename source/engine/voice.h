// One voice of the synth engine: a plain record, written only by Synth.
#pragma once

#include <cstdint>

namespace quilm {

struct Voice
{
    bool active = false;        // sounding and rendered
    bool releasing = false;     // in its release; only meaningful while active
    int32_t pitch = 0;          // MIDI note number, 0 to 127
    int32_t channel = 0;        // MIDI channel 0 to 15: picks the pitch bend, matched by note-offs
    int32_t noteId = -1;        // the host's note identifier, -1 for none
    uint64_t serial = 0;        // start order: a later note-on gives a larger serial (>= 1 when active)
    uint32_t lfsr = 1;          // 15-bit noise shift register; never 0 while active
    double phase = 0.0;         // oscillator phase in cycles, 0 <= phase < 1
    double noiseClock = 0.0;    // fraction of a register shift accumulated, < 1 between samples
    double increment = 0.0;     // cycles per sample without pitch bend, fixed at note-on
    double level = 0.0;         // envelope level, 0 to 1
    double releaseStep = 0.0;   // level lost per sample in the release, fixed at note-off
    double velocity = 0.0;      // note-on velocity, 0 < velocity <= 1
};

} // namespace quilm
