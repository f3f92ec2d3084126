/*
 * Writes the processor's six parameter values as a little-endian record (magic, version, then one
 * double each) and reads that record back. The reader accepts a record only when every field
 * checks out.
 */
#include "processorstate.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ibstream.h"

#include <cmath>

namespace quilm {

using Steinberg::kResultFalse;
using Steinberg::kResultOk;

Steinberg::tresult readProcessorState(Steinberg::IBStream* stream, ProcessorState& state)
{
    if (stream == nullptr)
        return kResultFalse;

    // The byte order is fixed, so a record written on one host reads back the same on any other.
    Steinberg::IBStreamer streamer(stream, kLittleEndian);
    Steinberg::int32 magic = 0;
    Steinberg::int32 version = 0;
    if (!streamer.readInt32(magic) || !streamer.readInt32(version))
        return kResultFalse;
    // Any other version is refused outright; no older layout is converted.
    if (magic != kStateMagic || version != kStateVersion)
        return kResultFalse;

    // Values go into a local first, so a failure partway through leaves the caller's state as it
    // was.
    ProcessorState read;
    for (double& value : read.values) {
        if (!streamer.readDouble(value))
            return kResultFalse;
        // -0.0 and subnormals pass: they are not below 0.0.
        if (!std::isfinite(value) || value < 0.0 || value > 1.0)
            return kResultFalse;
    }
    state = read;
    return kResultOk;
}

Steinberg::tresult writeProcessorState(Steinberg::IBStream* stream, const ProcessorState& state)
{
    if (stream == nullptr)
        return kResultFalse;

    Steinberg::IBStreamer streamer(stream, kLittleEndian);
    if (!streamer.writeInt32(kStateMagic) || !streamer.writeInt32(kStateVersion))
        return kResultFalse;
    for (double value : state.values)
        if (!streamer.writeDouble(value))
            return kResultFalse;
    return kResultOk;
}

} // namespace quilm
