// Fuzzes the processor's 56-byte state record with arbitrary bytes: the shared reading
// rule must accept exactly the well-formed records, copy their six values bit for bit, and
// leave its output untouched on a refusal; an accepted record must write back unchanged.
#include "fuzzcheck.h"

#include "definitions.h"
#include "processorstate.h"

#include "pluginterfaces/base/ibstream.h"
#include "public.sdk/source/common/memorystream.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::MemoryStream;

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the oracle reads the record in place");

// The record's validity decided straight from the bytes, apart from the stream reader.
bool isValidRecord(const uint8_t* data, size_t size)
{
    if (size < static_cast<size_t>(quilm::kStateSize))
        return false;
    int32_t magic, version;
    std::memcpy(&magic, data, 4);
    std::memcpy(&version, data + 4, 4);
    if (magic != quilm::kStateMagic || version != quilm::kStateVersion)
        return false;
    for (int i = 0; i < quilm::kNumMainParameters; ++i) {
        double value;
        std::memcpy(&value, data + 8 + 8 * i, 8);
        if (!(value >= 0.0 && value <= 1.0)) // NaN fails both
            return false;
    }
    return true;
}

// Values that no record can carry, so that any write into the output shows.
quilm::ProcessorState sentinelState()
{
    quilm::ProcessorState state;
    for (double& value : state.values)
        value = -1234.5;
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const bool valid = isValidRecord(data, size);

    MemoryStream input(const_cast<uint8_t*>(data), static_cast<Steinberg::TSize>(size));
    quilm::ProcessorState state = sentinelState();
    const Steinberg::tresult result = quilm::readProcessorState(&input, state);
    FUZZ_CHECK(result == (valid ? kResultOk : kResultFalse));

    if (!valid) {
        const quilm::ProcessorState untouched = sentinelState();
        FUZZ_CHECK(std::memcmp(&state, &untouched, sizeof state) == 0);
        return 0;
    }

    // Nothing after the record is read.
    Steinberg::int64 position = -1;
    input.tell(&position);
    FUZZ_CHECK(position == quilm::kStateSize);
    FUZZ_CHECK(std::memcmp(state.values, data + 8, sizeof state.values) == 0);

    MemoryStream output;
    FUZZ_CHECK(quilm::writeProcessorState(&output, state) == kResultOk);
    FUZZ_CHECK(output.getSize() == quilm::kStateSize);
    FUZZ_CHECK(std::memcmp(output.getData(), data, quilm::kStateSize) == 0);
    return 0;
}
