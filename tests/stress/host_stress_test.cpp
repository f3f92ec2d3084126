// The built bundle under load, through our own host as a DAW drives it: thousands of
// blocks of random length with automation on every parameter and dense notes on all 16
// channels on one thread, while a second thread keeps setting and getting the state.
// Every block must come out whole (finite samples in [-1, 1], both channels alike, silence
// flags that match the samples) and every state read must be a value that was really set
// or automated, never a torn or half-applied one. CI also runs this under ThreadSanitizer.
#include "bundle.h"
#include "instance.h"

#include "definitions.h"
#include "processorstate.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace quilm::host;

namespace {

constexpr int kBlocks = 4000;
constexpr int32 kMaxBlockSize = 1024;   // samples
constexpr double kSampleRate = 48000.0;

// Automation values are k/64: all exactly representable, and what a clamp of an
// out-of-range point (1.5, -0.25) gives lies among them too.
constexpr int kAutomationSteps = 64;

// Values that setState loads: none of them is k/64, so a read tells which side it came from.
std::vector<double> loadedValues()
{
    std::vector<double> values;
    for (int k = 0; k < 32; ++k)
        values.push_back((2 * k + 1) / 65.0);
    return values;
}

bool isAutomationValue(double value)
{
    const double scaled = value * kAutomationSteps;
    return scaled == std::floor(scaled) && value >= 0.0 && value <= 1.0;
}

std::vector<char> record(const double (&values)[quilm::kNumMainParameters])
{
    quilm::ProcessorState state;
    std::copy(std::begin(values), std::end(values), state.values);
    MemoryStream stream;
    EXPECT_EQ(quilm::writeProcessorState(&stream, state), kResultOk);
    return std::vector<char>(stream.getData(), stream.getData() + stream.getSize());
}

// The six values of a state the processor wrote, which must be a record every reader accepts.
bool readRecord(std::vector<char>& bytes, quilm::ProcessorState& state)
{
    MemoryStream stream(bytes.data(), static_cast<TSize>(bytes.size()));
    return bytes.size() == static_cast<size_t>(quilm::kStateSize)
           && quilm::readProcessorState(&stream, state) == kResultOk;
}

// One block: points on a random half of the value parameters, now and then All Notes Off
// or All Sound Off on a channel, and a burst of notes spread over all 16 channels.
Block randomBlock(std::mt19937& random)
{
    Block block;
    block.numSamples = std::uniform_int_distribution<int32>(0, kMaxBlockSize)(random);
    const int32 span = std::max<int32>(block.numSamples, 1);
    std::uniform_int_distribution<int32> offset(0, span - 1);
    std::uniform_int_distribution<int> step(0, kAutomationSteps);
    std::bernoulli_distribution half(0.5), rare(0.02), odd(0.05);

    auto automate = [&](Steinberg::Vst::ParamID id) {
        std::vector<int32> offsets(std::uniform_int_distribution<int>(1, 3)(random));
        for (int32& at : offsets)
            at = offset(random);
        std::sort(offsets.begin(), offsets.end());
        for (int32 at : offsets) {
            double value = step(random) / static_cast<double>(kAutomationSteps);
            if (odd(random))   // what a careless host sends: clamped or ignored
                value = std::array<double, 3>{1.5, -0.25, std::nan("")}[random() % 3];
            block.points.push_back({id, at, value});
        }
    };
    for (int id = 0; id < quilm::kNumMainParameters; ++id)
        if (half(random))
            automate(static_cast<Steinberg::Vst::ParamID>(id));
    for (int channel = 0; channel < quilm::kNumChannels; ++channel) {
        if (half(random))
            automate(quilm::kParamPitchBendBase + channel);
        if (rare(random))
            automate(quilm::kParamAllNotesOffBase + channel);
        if (rare(random))
            automate(quilm::kParamAllSoundOffBase + channel);
    }

    const int notes = std::uniform_int_distribution<int>(4, 24)(random);
    std::uniform_int_distribution<int16> channel(0, quilm::kNumChannels - 1), pitch(24, 108);
    std::uniform_real_distribution<float> velocity(0.05f, 1.0f);
    for (int n = 0; n < notes; ++n) {
        const int32 at = offset(random);
        const bool on = half(random);
        const int16 ch = channel(random);
        const int16 key = pitch(random);
        block.events.push_back(on ? noteOnEvent(at, key, velocity(random), -1, ch) : noteOffEvent(at, key, -1, ch));
    }
    std::stable_sort(block.events.begin(), block.events.end(),
                     [](const auto& a, const auto& b) { return a.sampleOffset < b.sampleOffset; });
    return block;
}

class HostStress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        bundle = Bundle::load(QUILM_BUNDLE_PATH, error);
        ASSERT_TRUE(bundle) << error;
        factory = bundle->factory();
        ASSERT_TRUE(factory);
        instance = Instance::create(*factory, error);
        ASSERT_TRUE(instance) << error;
        ASSERT_EQ(instance->start(ProcessConfig{kSampleRate, kMaxBlockSize}), kResultOk);
    }

    void TearDown() override
    {
        instance.reset();
        factory = nullptr;
        bundle.reset();
    }

    std::unique_ptr<Bundle> bundle;
    IPtr<IPluginFactory> factory;
    std::unique_ptr<Instance> instance;
};

} // namespace

TEST_F(HostStress, BlocksStayWholeWhileAnotherThreadSetsAndGetsState)
{
    const std::vector<double> loaded = loadedValues();
    std::atomic<bool> audioDone{false};
    std::atomic<int> badBlocks{0};
    int statesSet = 0, statesRead = 0, badReads = 0;

    std::thread audio([&] {
        std::mt19937 random(20240613);
        std::vector<float> left(kMaxBlockSize), right(kMaxBlockSize);
        for (int b = 0; b < kBlocks; ++b) {
            const Block block = randomBlock(random);
            uint64 silenceFlags = 0xA5A5;
            const tresult result = instance->process(block, left.data(), right.data(), &silenceFlags);
            bool whole = result == kResultOk;
            bool silent = true;
            for (int32 s = 0; s < block.numSamples; ++s) {
                whole = whole && std::isfinite(left[s]) && std::fabs(left[s]) <= 1.0f
                        && std::memcmp(&left[s], &right[s], sizeof(float)) == 0;
                silent = silent && left[s] == 0.0f;
            }
            // A block without samples writes no flags.
            if (block.numSamples > 0)
                whole = whole && silenceFlags == (silent ? 3u : 0u);
            if (!whole)
                badBlocks.fetch_add(1);
        }
        audioDone.store(true);
    });

    // The main thread, as a host saving and loading presets during playback; a few of the
    // records it offers are broken and must be refused.
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, loaded.size() - 1);
    while (!audioDone.load()) {
        double values[quilm::kNumMainParameters];
        for (double& value : values)
            value = loaded[pick(random)];
        std::vector<char> bytes = record(values);
        const bool broken = random() % 8 == 0;
        if (broken)
            bytes.resize(bytes.size() - 1);
        if (instance->setState(bytes) != (broken ? kResultFalse : kResultOk))
            ++badReads;
        ++statesSet;

        std::vector<char> state;
        quilm::ProcessorState read;
        if (instance->getState(state) != kResultOk || !readRecord(state, read)) {
            ++badReads;
            continue;
        }
        ++statesRead;
        for (int i = 0; i < quilm::kNumMainParameters; ++i) {
            const double value = read.values[i];
            const bool known = isAutomationValue(value) || value == quilm::kDefaultParamValues[i]
                               || std::find(loaded.begin(), loaded.end(), value) != loaded.end();
            if (!known)
                ++badReads;
        }
    }
    audio.join();

    EXPECT_EQ(badBlocks.load(), 0);
    EXPECT_EQ(badReads, 0);
    EXPECT_GT(statesSet, 0);
    EXPECT_GT(statesRead, 0);

    // Quiet again: the last state loaded is what comes back, and its reset silenced the voices.
    const double last[quilm::kNumMainParameters] = {loaded[0], loaded[1], loaded[2], loaded[3], loaded[4], loaded[5]};
    const std::vector<char> bytes = record(last);
    ASSERT_EQ(instance->setState(bytes), kResultOk);
    std::vector<float> left(256), right(256);
    Block empty;
    empty.numSamples = 256;
    uint64 silenceFlags = 0;
    ASSERT_EQ(instance->process(empty, left.data(), right.data(), &silenceFlags), kResultOk);
    EXPECT_EQ(silenceFlags, 3u);
    std::vector<char> state;
    ASSERT_EQ(instance->getState(state), kResultOk);
    EXPECT_EQ(state, bytes);
}
