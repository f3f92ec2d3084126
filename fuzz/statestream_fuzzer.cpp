// Fuzzes the processor's 56-byte state record with arbitrary bytes, through all three of
// its readers: the shared reading rule, Processor::setState and Controller::setComponentState.
// Each must accept exactly the well-formed records. An accepted record round-trips through
// Processor::getState bit for bit and resets the engine; a refused one changes nothing: not
// the stored values, not the sounding voices, not a single controller parameter. The state
// is also written into a stream that takes only part of it.
#include "fuzzhost.h"

#include "hostevents.h"
#include "hostparameters.h"
#include "hoststream.h"

#include "controller.h"
#include "processorstate.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using quilm::fuzz::Bytes;
using quilm::test::ByteStream;

namespace {

// Values that no record can carry, so that any write into the output shows.
quilm::ProcessorState sentinelState()
{
    quilm::ProcessorState state;
    for (double& value : state.values)
        value = -1234.5;
    return state;
}

void checkReader(const Bytes& input, bool valid)
{
    ByteStream stream(input);
    quilm::ProcessorState state = sentinelState();
    FUZZ_CHECK(quilm::readProcessorState(&stream, state) == (valid ? kResultOk : kResultFalse));
    if (!valid) {
        const quilm::ProcessorState untouched = sentinelState();
        FUZZ_CHECK(std::memcmp(&state, &untouched, sizeof state) == 0);
        return;
    }
    FUZZ_CHECK(stream.position == quilm::kStateSize);   // nothing after the record is read
    FUZZ_CHECK(std::memcmp(state.values, input.data() + 8, sizeof state.values) == 0);

    ByteStream written;
    FUZZ_CHECK(quilm::writeProcessorState(&written, state) == kResultOk);
    FUZZ_CHECK(written.bytes == Bytes(input.begin(), input.begin() + quilm::kStateSize));
}

// One block of `samples` samples with the given inputs (either may be null); the left channel.
std::vector<float> processBlock(quilm::Processor& processor, int32 samples, IParameterChanges* changes,
                                IEventList* events)
{
    std::vector<float> left(static_cast<size_t>(samples)), right(static_cast<size_t>(samples));
    float* channels[2] = {left.data(), right.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = samples;
    data.numOutputs = 1;
    data.outputs = &bus;
    data.inputParameterChanges = changes;
    data.inputEvents = events;
    FUZZ_CHECK(processor.process(data) == kResultOk);
    return left;
}

// Sounding notes, a bend and a changed value: what a refused record must leave alone.
void playSomething(quilm::Processor& processor)
{
    quilm::test::ParameterChanges changes;
    changes.add(quilm::kParamPitchBendBase + 3, {{0, 0.8}});
    changes.add(quilm::kParamRelease, {{5, 0.3}});
    quilm::test::EventList events({quilm::test::noteOnEvent(0, 60, 0.9f, -1, 3),
                                   quilm::test::noteOnEvent(7, 67, 0.5f, 12, 0)});
    processBlock(processor, 64, &changes, &events);
}

// One block of 32 samples with nothing queued; the left channel.
std::vector<float> render(quilm::Processor& processor)
{
    return processBlock(processor, 32, nullptr, nullptr);
}

void checkProcessor(const Bytes& input, bool valid)
{
    // Two processors with the same history; only the first is handed the record.
    auto processor = quilm::fuzz::startedProcessor();
    auto twin = quilm::fuzz::startedProcessor();
    playSomething(*processor);
    playSomething(*twin);
    const Bytes before = quilm::fuzz::stateOf(*processor);

    ByteStream stream(input);
    FUZZ_CHECK(processor->setState(&stream) == (valid ? kResultOk : kResultFalse));

    if (valid) {
        const Bytes record(input.begin(), input.begin() + quilm::kStateSize);
        // Before and after a block has taken the state over.
        FUZZ_CHECK(quilm::fuzz::stateOf(*processor) == record);
        const std::vector<float> samples = render(*processor);
        FUZZ_CHECK(quilm::fuzz::stateOf(*processor) == record);
        for (float sample : samples)   // the reset silenced every voice
            FUZZ_CHECK(sample == 0.0f);
    } else {
        FUZZ_CHECK(quilm::fuzz::stateOf(*processor) == before);
        const std::vector<float> samples = render(*processor);
        const std::vector<float> expected = render(*twin);
        FUZZ_CHECK(std::memcmp(samples.data(), expected.data(), samples.size() * sizeof(float)) == 0);
    }

    // A stream that takes fewer bytes than the record (a full disk): the writer fails and
    // leaves in it exactly what went in before the short write.
    const Bytes full = quilm::fuzz::stateOf(*processor);
    ByteStream limited;
    limited.writeLimit = input.empty() ? 0 : input.back() % (quilm::kStateSize + 8);
    const size_t kept = std::min<size_t>(static_cast<size_t>(limited.writeLimit), full.size());
    FUZZ_CHECK(processor->getState(&limited) == (kept == full.size() ? kResultOk : kResultFalse));
    FUZZ_CHECK(limited.bytes == Bytes(full.begin(), full.begin() + static_cast<long>(kept)));
}

void checkController(const Bytes& input, bool valid)
{
    auto controller = owned(new quilm::Controller());
    FUZZ_CHECK(controller->initialize(nullptr) == kResultOk);
    const int32 count = controller->getParameterCount();
    std::vector<ParamID> ids(static_cast<size_t>(count));
    std::vector<ParamValue> before(ids.size());
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        FUZZ_CHECK(controller->getParameterInfo(i, info) == kResultOk);
        ids[i] = info.id;
        before[i] = controller->getParamNormalized(info.id);
    }

    ByteStream stream(input);
    FUZZ_CHECK(controller->setComponentState(&stream) == (valid ? kResultOk : kResultFalse));

    for (int32 i = 0; i < count; ++i) {
        const ParamValue now = controller->getParamNormalized(ids[i]);
        if (valid && ids[i] < static_cast<ParamID>(quilm::kNumMainParameters)) {
            double value;
            std::memcpy(&value, input.data() + 8 + 8 * ids[i], 8);
            // Numerically: a parameter keeps +0.0 when -0.0 arrives, as it is no change.
            FUZZ_CHECK(now == value);
        } else {
            FUZZ_CHECK(std::memcmp(&now, &before[i], sizeof now) == 0);
        }
    }
    controller->terminate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Bytes input(data, data + size);
    const bool valid = quilm::fuzz::isValidRecord(input.data(), input.size());
    checkReader(input, valid);
    checkProcessor(input, valid);
    checkController(input, valid);
    return 0;
}
