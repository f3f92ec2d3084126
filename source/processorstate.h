// The processor's persistent state: the six main parameter values behind a magic and a
// version, 56 bytes little-endian. Writer and the one reading rule live here so that the
// processor and the controller can never read it two different ways.
#pragma once

#include "definitions.h"

#include "pluginterfaces/base/ftypes.h"

namespace Steinberg { class IBStream; }

namespace quilm {

struct ProcessorState
{
    double values[kNumMainParameters] = {}; // normalized values of identifiers 0 to 5, each finite in [0, 1]
};

// Reads one record from the stream's current position. Returns kResultOk and fills `state`
// only when the whole record is valid; otherwise kResultFalse and `state` is untouched.
// Refused: a null stream, a short read, a wrong magic or version, a value that is not
// finite or lies outside [0, 1]. Nothing after the 56th byte is read.
Steinberg::tresult readProcessorState(Steinberg::IBStream* stream, ProcessorState& state);

// Writes the record; kResultOk only when the stream took all 56 bytes. Stops at the first
// short write and leaves what went in before it.
Steinberg::tresult writeProcessorState(Steinberg::IBStream* stream, const ProcessorState& state);

} // namespace quilm
