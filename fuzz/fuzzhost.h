// What the fuzz targets share: the state record's validity decided straight from its bytes
// (apart from the stream reader under test), and a processor started the way a host starts
// one. Host-side objects (streams, queues, event lists) come from tests/support.
#pragma once

#include "fuzzcheck.h"
#include "hoststream.h"

#include "definitions.h"
#include "processor.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace quilm::fuzz {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the record is read in place");

using Bytes = std::vector<unsigned char>;

// True when the first 56 bytes are a record that every reader must accept: the magic, the
// version, then six doubles each in [0, 1] (-0.0 and subnormals included, NaN not).
inline bool isValidRecord(const unsigned char* data, size_t size)
{
    if (size < static_cast<size_t>(kStateSize))
        return false;
    int32_t magic, version;
    std::memcpy(&magic, data, 4);
    std::memcpy(&version, data + 4, 4);
    if (magic != kStateMagic || version != kStateVersion)
        return false;
    for (int i = 0; i < kNumMainParameters; ++i) {
        double value;
        std::memcpy(&value, data + 8 + 8 * i, 8);
        if (!(value >= 0.0 && value <= 1.0))
            return false;
    }
    return true;
}

// Created, initialized, stereo, set up at 44.1 kHz for 32-bit samples, active, processing.
inline Steinberg::IPtr<Processor> startedProcessor()
{
    auto processor = Steinberg::owned(new Processor());
    FUZZ_CHECK(processor->initialize(nullptr) == Steinberg::kResultOk);
    Steinberg::Vst::SpeakerArrangement stereo = Steinberg::Vst::SpeakerArr::kStereo;
    FUZZ_CHECK(processor->setBusArrangements(nullptr, 0, &stereo, 1) == Steinberg::kResultTrue);
    Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 4096, 44100.0};
    FUZZ_CHECK(processor->setupProcessing(setup) == Steinberg::kResultOk);
    processor->setActive(true);
    processor->setProcessing(true);
    return processor;
}

// The processor's state stream as it writes it now; every write must be a valid record.
inline Bytes stateOf(Steinberg::Vst::IComponent& component)
{
    test::ByteStream stream;
    FUZZ_CHECK(component.getState(&stream) == Steinberg::kResultOk);
    FUZZ_CHECK(stream.bytes.size() == static_cast<size_t>(kStateSize));
    FUZZ_CHECK(isValidRecord(stream.bytes.data(), stream.bytes.size()));
    return stream.bytes;
}

} // namespace quilm::fuzz
