// Fuzzes what a host hands the processor, call after call: blocks of any length (0 and
// negative too), any sample size, missing or odd output buses, parameter queues (null,
// empty, refusing points, more than 54, unknown and hidden identifiers, NaN, infinite and
// out-of-range values, unsorted offsets), events of any type, bus, pitch, channel,
// velocity, note identifier and offset, and state, setup and activation calls between
// blocks. After every call:
// - the result code is the one that input calls for;
// - a refused or early-out block has written nothing and read no event;
// - a rendered block holds finite samples in [-1, 1], equal on both channels, and silence
//   flags that say exactly whether every sample was zero;
// - nothing was allocated inside process();
// - each stored value is its value before or one that a point of the block could set;
// - the stored state is still a valid record.
// Every call also goes to a twin processor that renders the other sample size: the 32-bit
// and 64-bit forms must write the same values.
#include "fuzzhost.h"

#include "hostevents.h"
#include "hostparameters.h"
#include "hoststream.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define QUILM_COUNT_ALLOCATIONS 1
#endif
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;
using quilm::fuzz::Bytes;

namespace {

// Allocations made while the flag is up; counted through the sanitizer's allocator hooks.
bool countingAllocations = false;
size_t allocationsWhileCounting = 0;

#ifdef QUILM_COUNT_ALLOCATIONS
void onMalloc(const volatile void*, size_t)
{
    if (countingAllocations)
        ++allocationsWhileCounting;
}
void onFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
#endif

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kUntouchedSample = 42.0;            // never a rendered sample
constexpr uint64 kUntouchedFlags = 0xA5A5A5A5A5A5A5A5;
constexpr int32 kMaxBlock = 4096;                    // samples per block at most

// A normalized value as a host might send it, weighted toward the edges.
double pickValue(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: return in.PickValueInArray({std::nan(""), kInf, -kInf});
    case 1: return in.PickValueInArray({-0.0, 0.0, 1.0, 4.9e-324, 2.2250738585072014e-308});
    case 2: return in.PickValueInArray({1.5, -0.25, 1.0000000000000002, -1e300, 1e300});
    case 3: return in.ConsumeFloatingPoint<double>();
    default: return in.ConsumeProbability<double>();
    }
}

// Narrowed the way IEEE does it: beyond the float range is infinity, not undefined.
float toFloat(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (value > kLargest)
        return std::numeric_limits<float>::infinity();
    if (value < -kLargest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

ParamID pickId(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeIntegral<ParamID>();
    case 1: return in.PickValueInArray<ParamID>({6, 99, 116, 199, 216, 299, 316, 0xFFFFFFFF});
    default: return in.PickValueInArray<ParamID>({0, 1, 2, 3, 4, 5}) + 100 * in.ConsumeIntegralInRange(0, 3)
                    + (in.ConsumeBool() ? in.ConsumeIntegralInRange<ParamID>(0, 15) : 0);
    }
}

// A sample offset: mostly inside the block or just past it, sometimes anywhere.
int32 pickOffset(FuzzedDataProvider& in, int32 numSamples)
{
    switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return in.ConsumeIntegral<int32>();
    case 1: return -in.ConsumeIntegralInRange<int32>(1, 8);
    default: return in.ConsumeIntegralInRange<int32>(0, std::max(numSamples, 0) + 4);
    }
}

int32 pickNumSamples(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 9)) {
    case 0: return in.ConsumeIntegralInRange<int32>(std::numeric_limits<int32>::min(), 0);
    case 1: return in.ConsumeIntegralInRange<int32>(0, kMaxBlock);
    default: return in.ConsumeIntegralInRange<int32>(0, 96);
    }
}

Event pickEvent(FuzzedDataProvider& in, int32 numSamples)
{
    Event event{};
    event.busIndex = in.ConsumeIntegralInRange(0, 7) == 0 ? in.ConsumeIntegral<int32>() : 0;
    event.sampleOffset = pickOffset(in, numSamples);
    event.flags = in.ConsumeIntegral<uint16>();
    const int kind = in.ConsumeIntegralInRange(0, 9);
    event.type = kind < 5 ? Event::kNoteOnEvent : kind < 9 ? Event::kNoteOffEvent : in.ConsumeIntegral<uint16>();
    // The note-on and note-off records start alike (channel, pitch, ...); fill the one asked for.
    const int16 channel = in.ConsumeIntegralInRange(0, 7) == 0 ? in.ConsumeIntegral<int16>()
                                                                : in.ConsumeIntegralInRange<int16>(0, 15);
    const int16 pitch = in.ConsumeIntegralInRange(0, 7) == 0 ? in.ConsumeIntegral<int16>()
                                                              : in.ConsumeIntegralInRange<int16>(0, 127);
    const float velocity = toFloat(pickValue(in));
    const int32 noteId = in.ConsumeBool() ? -1 : in.ConsumeIntegralInRange<int32>(-2, 40);
    if (event.type == Event::kNoteOffEvent)
        event.noteOff = {channel, pitch, velocity, noteId, 0.0f};
    else
        event.noteOn = {channel, pitch, 0.0f, velocity, 0, noteId};
    return event;
}

// How the output is handed over.
enum class Layout { Normal, NoOutputs, NegativeOutputs, NullOutputs, NullBufferArray, OddChannelCount,
                    NullLeft, NullRight, TwoBuses, kMaxValue = TwoBuses };

struct QueuePlan
{
    bool null = false;
    ParamID id = 0;
    std::vector<quilm::test::ParamPoint> points;
    int32 refuseFrom = -1;
};

// One process call, decided from the input once and then made for both processors.
struct BlockPlan
{
    int32 sampleSize = kSample32;
    int32 numSamples = 0;
    Layout layout = Layout::Normal;
    int32 oddChannels = 1;
    bool hasChanges = false;
    std::vector<QueuePlan> queues;
    bool hasEvents = false;
    std::vector<Event> events;
    int32 failFrom = -1;
};

BlockPlan pickBlock(FuzzedDataProvider& in)
{
    BlockPlan plan;
    const int size = in.ConsumeIntegralInRange(0, 19);
    plan.sampleSize = size < 9 ? kSample32 : size < 18 ? kSample64 : in.ConsumeIntegral<int32>();
    plan.numSamples = pickNumSamples(in);
    plan.layout = in.ConsumeIntegralInRange(0, 3) != 0 ? Layout::Normal : in.ConsumeEnum<Layout>();
    plan.oddChannels = in.PickValueInArray({0, 1, 3, 8});

    plan.hasChanges = in.ConsumeIntegralInRange(0, 7) != 0;
    if (plan.hasChanges) {
        const int count = in.ConsumeIntegralInRange(0, 7) == 0 ? in.ConsumeIntegralInRange(40, 70)
                                                                : in.ConsumeIntegralInRange(0, 8);
        for (int q = 0; q < count; ++q) {
            QueuePlan queue;
            queue.null = in.ConsumeIntegralInRange(0, 15) == 0;
            queue.id = pickId(in);
            const int points = in.ConsumeIntegralInRange(0, 5);
            for (int p = 0; p < points; ++p) {
                const int32 offset = pickOffset(in, plan.numSamples);
                queue.points.push_back({offset, pickValue(in)});
            }
            queue.refuseFrom = in.ConsumeIntegralInRange(0, 5) == 0 ? in.ConsumeIntegralInRange(0, points) : -1;
            plan.queues.push_back(std::move(queue));
        }
    }

    plan.hasEvents = in.ConsumeIntegralInRange(0, 7) != 0;
    if (plan.hasEvents) {
        const int count = in.ConsumeIntegralInRange(0, 24);
        for (int e = 0; e < count; ++e)
            plan.events.push_back(pickEvent(in, plan.numSamples));
        plan.failFrom = in.ConsumeIntegralInRange(0, 5) == 0 ? in.ConsumeIntegralInRange(0, count) : -1;
    }
    return plan;
}

tresult expectedResult(const BlockPlan& plan)
{
    if (plan.sampleSize != kSample32 && plan.sampleSize != kSample64)
        return kResultFalse;
    switch (plan.layout) {
    case Layout::NoOutputs:
    case Layout::NegativeOutputs:   // a negative bus count is taken as none
    case Layout::NullOutputs:
        return kResultOk;
    default:
        break;
    }
    if (plan.numSamples <= 0)
        return kResultOk;
    switch (plan.layout) {
    case Layout::NullBufferArray:
    case Layout::OddChannelCount:
    case Layout::NullLeft:
    case Layout::NullRight:
        return kInvalidArgument;
    default:
        return kResultOk;
    }
}

// The buffers of one call: every channel the layout hands over, filled with a value that
// no rendered sample can have, each exactly numSamples long so that ASan sees any overrun.
template <typename Sample>
struct Output
{
    Output(const BlockPlan& plan)
    {
        const size_t length = static_cast<size_t>(std::max(plan.numSamples, 0));
        const int32 channels = plan.layout == Layout::OddChannelCount ? plan.oddChannels : 2;
        for (int b = 0; b < 2; ++b) {
            for (int32 c = 0; c < std::max(channels, 1); ++c)
                buffers[b].emplace_back(length, static_cast<Sample>(kUntouchedSample));
            for (auto& buffer : buffers[b])
                pointers[b].push_back(buffer.data());
            buses[b].numChannels = b == 0 ? channels : 2;
            buses[b].silenceFlags = kUntouchedFlags;
            Sample** array = pointers[b].data();
            if constexpr (sizeof(Sample) == 4)
                buses[b].channelBuffers32 = array;
            else
                buses[b].channelBuffers64 = array;
        }
        switch (plan.layout) {
        case Layout::NullBufferArray: buses[0].channelBuffers32 = nullptr; break;
        case Layout::NullLeft: pointers[0][0] = nullptr; break;
        case Layout::NullRight: pointers[0][1] = nullptr; break;
        default: break;
        }
    }

    bool untouched() const
    {
        for (int b = 0; b < 2; ++b) {
            if (buses[b].silenceFlags != kUntouchedFlags)
                return false;
            for (const auto& buffer : buffers[b])
                for (Sample sample : buffer)
                    if (sample != static_cast<Sample>(kUntouchedSample))
                        return false;
        }
        return true;
    }

    std::vector<std::vector<Sample>> buffers[2];
    std::vector<Sample*> pointers[2];
    AudioBusBuffers buses[2] = {};
};

// The host objects of one call, made from the plan.
struct Inputs
{
    explicit Inputs(const BlockPlan& plan)
    : events(plan.events)
    {
        for (const QueuePlan& queue : plan.queues) {
            if (queue.null) {
                changes.addNull();
                continue;
            }
            changes.add(queue.id, queue.points).refuseFrom = queue.refuseFrom;
        }
        changes.asked.reserve(256);   // so that recording the calls allocates nothing
        events.failFrom = plan.failFrom;
    }

    quilm::test::ParameterChanges changes;
    quilm::test::EventList events;
};

// Values each main parameter may hold after a block that was not refused: its value before,
// or the clamped value of a point the block could reach. A queue takes part when it is one
// of the first 54 whose point 0 can be fetched; its points count up to the first refused
// one or the first that lies beyond the block (a later point is never due before it).
std::vector<double> reachableValues(const BlockPlan& plan, int id, double before)
{
    std::vector<double> values{before};
    const int32 lastSample = plan.numSamples > 0 ? plan.numSamples - 1 : 0;
    int accepted = 0;
    for (const QueuePlan& queue : plan.queues) {
        if (accepted == quilm::kMaxParameterQueues)
            break;
        if (queue.null || queue.points.empty() || queue.refuseFrom == 0)
            continue;
        ++accepted;
        const size_t limit = queue.refuseFrom < 0 ? queue.points.size() : static_cast<size_t>(queue.refuseFrom);
        for (size_t k = 0; k < limit && queue.points[k].offset <= lastSample; ++k) {
            const double v = queue.points[k].value;
            if (queue.id == static_cast<ParamID>(id) && std::isfinite(v))
                values.push_back(v > 1.0 ? 1.0 : v < 0.0 ? 0.0 : v);
        }
    }
    return values;
}

double storedValue(const Bytes& state, int id)
{
    double value;
    std::memcpy(&value, state.data() + 8 + 8 * id, 8);
    return value;
}

// A processor, its last rendered samples (as doubles) and the result of its last call.
struct Run
{
    Steinberg::IPtr<quilm::Processor> processor = quilm::fuzz::startedProcessor();
    std::vector<double> rendered;
    tresult result = kResultOk;
};

template <typename Sample>
void processBlock(Run& run, const BlockPlan& plan, int32 sampleSize)
{
    Output<Sample> output(plan);
    Inputs inputs(plan);
    const Bytes stateBefore = quilm::fuzz::stateOf(*run.processor);

    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = sampleSize;
    data.numSamples = plan.numSamples;
    data.numOutputs = plan.layout == Layout::TwoBuses ? 2 : plan.layout == Layout::NoOutputs ? 0
                      : plan.layout == Layout::NegativeOutputs ? -1 : 1;
    data.outputs = plan.layout == Layout::NullOutputs ? nullptr : output.buses;
    data.inputParameterChanges = plan.hasChanges ? &inputs.changes : nullptr;
    data.inputEvents = plan.hasEvents ? &inputs.events : nullptr;

    allocationsWhileCounting = 0;
    countingAllocations = true;
    run.result = run.processor->process(data);
    countingAllocations = false;
    FUZZ_CHECK(allocationsWhileCounting == 0);

    BlockPlan sized = plan;
    sized.sampleSize = sampleSize;
    FUZZ_CHECK(run.result == expectedResult(sized));
    run.rendered.clear();

    if (run.result == kResultOk && plan.hasChanges) {
        const Bytes stateAfter = quilm::fuzz::stateOf(*run.processor);
        for (int id = 0; id < quilm::kNumMainParameters; ++id) {
            const double now = storedValue(stateAfter, id);
            bool reachable = false;
            for (double value : reachableValues(plan, id, storedValue(stateBefore, id)))
                reachable = reachable || std::memcmp(&value, &now, sizeof now) == 0;   // -0.0 kept as sent
            FUZZ_CHECK(reachable);
        }
    }

    const bool rendering = run.result == kResultOk && plan.numSamples > 0
                           && (plan.layout == Layout::Normal || plan.layout == Layout::TwoBuses);
    if (!rendering) {
        FUZZ_CHECK(output.untouched());
        FUZZ_CHECK(inputs.events.getEventCountCalls == 0 && inputs.events.getEventCalls == 0);
        if (run.result != kResultOk)   // refused: not a single point applied either
            FUZZ_CHECK(quilm::fuzz::stateOf(*run.processor) == stateBefore);
        if (run.result == kResultFalse)
            FUZZ_CHECK(inputs.changes.asked.empty());
        return;
    }

    const auto& left = output.buffers[0][0];
    const auto& right = output.buffers[0][1];
    bool silent = true;
    for (size_t s = 0; s < left.size(); ++s) {
        const Sample x = left[s];
        FUZZ_CHECK(std::isfinite(x) && x >= -1.0 && x <= 1.0);
        FUZZ_CHECK(std::memcmp(&x, &right[s], sizeof x) == 0);
        FUZZ_CHECK(static_cast<Sample>(static_cast<float>(x)) == x);   // single precision in either form
        silent = silent && x == 0.0;
        run.rendered.push_back(static_cast<double>(x));
    }
    FUZZ_CHECK(output.buses[0].silenceFlags == (silent ? 3u : 0u));
    // Only the first bus is written.
    for (const auto& buffer : output.buffers[1])
        for (Sample sample : buffer)
            FUZZ_CHECK(sample == static_cast<Sample>(kUntouchedSample));
    FUZZ_CHECK(output.buses[1].silenceFlags == kUntouchedFlags);
}

void processBlock(Run& run, const BlockPlan& plan, int32 sampleSize)
{
    if (sampleSize == kSample64)
        processBlock<Sample64>(run, plan, sampleSize);
    else
        processBlock<Sample32>(run, plan, sampleSize);
}

// A record from the input: mostly well-formed with picked values, sometimes raw bytes.
Bytes pickRecord(FuzzedDataProvider& in)
{
    if (in.ConsumeIntegralInRange(0, 3) == 0)
        return in.ConsumeBytes<unsigned char>(in.ConsumeIntegralInRange(0, 64));
    Bytes bytes(8);
    std::memcpy(bytes.data(), &quilm::kStateMagic, 4);
    std::memcpy(bytes.data() + 4, &quilm::kStateVersion, 4);
    for (int i = 0; i < quilm::kNumMainParameters; ++i) {
        const double value = in.ConsumeIntegralInRange(0, 7) == 0 ? pickValue(in) : in.ConsumeProbability<double>();
        unsigned char raw[8];
        std::memcpy(raw, &value, 8);
        bytes.insert(bytes.end(), raw, raw + 8);
    }
    return bytes;
}

void setState(Run& run, const Bytes& record)
{
    const bool valid = quilm::fuzz::isValidRecord(record.data(), record.size());
    const Bytes before = quilm::fuzz::stateOf(*run.processor);
    quilm::test::ByteStream stream(record);
    FUZZ_CHECK(run.processor->setState(&stream) == (valid ? kResultOk : kResultFalse));
    const Bytes after = quilm::fuzz::stateOf(*run.processor);
    FUZZ_CHECK(after == (valid ? Bytes(record.begin(), record.begin() + quilm::kStateSize) : before));
}

void setupProcessing(Run& run, double rate, int32 sampleSize)
{
    const uint32 tailBefore = run.processor->getTailSamples();
    ProcessSetup setup{kRealtime, sampleSize, kMaxBlock, rate};
    const tresult result = run.processor->setupProcessing(setup);
    if (!std::isfinite(rate) || rate <= 0.0) {
        FUZZ_CHECK(result == kInvalidArgument);
        FUZZ_CHECK(run.processor->getTailSamples() == tailBefore);
        return;
    }
    FUZZ_CHECK(result == (sampleSize == kSample32 || sampleSize == kSample64 ? kResultOk : kResultFalse));
    if (rate < 4294967295.0)   // one second, truncated
        FUZZ_CHECK(run.processor->getTailSamples() == static_cast<uint32>(rate));
}

double pickRate(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeFloatingPoint<double>();
    case 1: return in.PickValueInArray({0.0, -44100.0, std::nan(""), kInf, -kInf, 4.9e-324, 1e-300, 1.0,
                                        1e300, std::numeric_limits<double>::max(), 4294967296.0});
    default: return in.PickValueInArray({44100.0, 48000.0, 96000.0, 8000.0, 192000.0, 44100.9});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    Run runs[2];   // the second renders every block in the other sample size

    for (int step = 0; step < 24 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange(0, 15)) {
        case 0: {
            const Bytes record = pickRecord(in);
            for (Run& run : runs)
                setState(run, record);
            break;
        }
        case 1: {
            const double rate = pickRate(in);
            const int32 sampleSize = in.PickValueInArray<int32>({kSample32, kSample64, 2, -1});
            for (Run& run : runs)
                setupProcessing(run, rate, sampleSize);
            break;
        }
        case 2: {
            const bool state = in.ConsumeBool();
            const bool active = in.ConsumeBool();
            for (Run& run : runs)
                FUZZ_CHECK((active ? run.processor->setActive(state) : run.processor->setProcessing(state)) == kResultOk);
            break;
        }
        default: {
            const BlockPlan plan = pickBlock(in);
            const bool valid = plan.sampleSize == kSample32 || plan.sampleSize == kSample64;
            processBlock(runs[0], plan, plan.sampleSize);
            processBlock(runs[1], plan, valid ? kSample32 + kSample64 - plan.sampleSize : plan.sampleSize);
            FUZZ_CHECK(runs[0].result == runs[1].result);
            FUZZ_CHECK(runs[0].rendered == runs[1].rendered);
            break;
        }
        }
        FUZZ_CHECK(quilm::fuzz::stateOf(*runs[0].processor) == quilm::fuzz::stateOf(*runs[1].processor));
    }
    for (Run& run : runs)
        run.processor->terminate();
    return 0;
}
