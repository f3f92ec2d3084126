// Instances created, paired and run as a host runs them: notes render, state travels from
// the processor to a new pair and its controller.
#include "loadedbundle.h"

#include "definitions.h"
#include "instance.h"

#include <cmath>
#include <vector>

using namespace Steinberg;
using namespace quilm::host;

namespace {

// Every process call in this file renders exactly this many samples, and each Rendered buffer and
// output vector is sized to it, so the plug-in never writes past the buffers.
constexpr int32 kBlockSize = 256;

class InstanceTest : public LoadedBundle
{
protected:
    // Creates the instance from the fixture's factory and starts it at 48 kHz with kBlockSize.
    // When creation fails it returns null after a failed expectation, so callers must ASSERT on
    // the result. A failed start is only recorded, and the instance is still returned.
    std::unique_ptr<Instance> startedInstance()
    {
        std::string error;
        std::unique_ptr<Instance> instance = Instance::create(*factory, error);
        EXPECT_TRUE(instance) << error;
        if (instance)
        {
            EXPECT_EQ(instance->start(ProcessConfig {48000.0, kBlockSize}), kResultOk);
        }
        return instance;
    }
};

struct Rendered
{
    // Zero-initialised and sized to one block, so a fresh pair is made for each block and nothing
    // from a previous block can leak into the comparisons.
    std::vector<float> left = std::vector<float>(kBlockSize);
    std::vector<float> right = std::vector<float>(kBlockSize);
};

} // namespace

// Two instances at once, fed the same note: each renders it on both channels alike, and
// neither disturbs the other.
TEST_F(InstanceTest, NoteSoundsOnBothChannelsAlikeInEachInstance)
{
    std::unique_ptr<Instance> first = startedInstance();
    std::unique_ptr<Instance> second = startedInstance();
    ASSERT_TRUE(first && second);

    constexpr int32 kNoteOffset = 10;
    float peak = 0.0f;
    // Eight blocks of 256 samples make 2048 in all. The note starts at sample 10 of block 0 and
    // stops at the start of block 4 (sample 1024), so blocks 4 to 7 hear only its release.
    for (int blockIndex = 0; blockIndex < 8; ++blockIndex)
    {
        SCOPED_TRACE(blockIndex);
        Block block;
        block.numSamples = kBlockSize;
        if (blockIndex == 0)
            block.events.push_back(noteOnEvent(kNoteOffset, 69, 0.8f, 1));
        if (blockIndex == 4)
            block.events.push_back(noteOffEvent(0, 69, 1));

        Rendered a;
        Rendered b;
        ASSERT_EQ(first->process(block, a.left.data(), a.right.data()), kResultOk);
        ASSERT_EQ(second->process(block, b.left.data(), b.right.data()), kResultOk);
        // These are exact vector comparisons of floats, so the two channels, and the two
        // instances, must match sample for sample, not just roughly.
        EXPECT_EQ(a.left, a.right);
        EXPECT_EQ(a.left, b.left);
        EXPECT_EQ(b.left, b.right);
        for (int32 i = 0; i < kBlockSize; ++i)
        {
            ASSERT_TRUE(std::isfinite(a.left[i]));
            // Only block 0's first kNoteOffset samples (0 to 9) must be exactly zero. After that
            // the note may sound.
            if (blockIndex == 0 && i < kNoteOffset)
            {
                ASSERT_EQ(a.left[i], 0.0f) << "sound before the note at sample " << i;
            }
            peak = std::max(peak, std::fabs(a.left[i]));
        }
    }
    EXPECT_GT(peak, 0.05f);
}

TEST_F(InstanceTest, StateTravelsToANewPairAndItsController)
{
    std::unique_ptr<Instance> source = startedInstance();
    ASSERT_TRUE(source);
    Block block;
    block.numSamples = kBlockSize;
    // Two parameter changes are carried by this one block. The state saved after processing must
    // already hold them, so the processor takes them in during this call.
    block.points = {{quilm::kParamWaveform, 0, 1.0}, {quilm::kParamOutput, 3, 0.25}};
    std::vector<float> left(kBlockSize), right(kBlockSize);
    ASSERT_EQ(source->process(block, left.data(), right.data()), kResultOk);

    std::vector<char> state;
    ASSERT_EQ(source->getState(state), kResultOk);
    // A valid stream has a fixed length of quilm::kStateSize bytes. The truncated 20-byte stream
    // below relies on being shorter than that.
    ASSERT_EQ(state.size(), static_cast<size_t>(quilm::kStateSize));

    std::unique_ptr<Instance> restored = startedInstance();
    ASSERT_TRUE(restored);
    // The controller checks that follow show that setState on the instance hands the stream to the
    // controller as well as to the processor.
    ASSERT_EQ(restored->setState(state), kResultOk);
    std::vector<char> again;
    ASSERT_EQ(restored->getState(again), kResultOk);
    // The round trip must be byte-identical, not just equivalent.
    EXPECT_EQ(again, state);
    EXPECT_EQ(restored->controller()->getParamNormalized(quilm::kParamWaveform), 1.0);
    EXPECT_EQ(restored->controller()->getParamNormalized(quilm::kParamOutput), 0.25);

    // A stream the processor refuses reaches neither object.
    const std::vector<char> cut(state.begin(), state.begin() + 20);
    // The cut stream must be refused, and both the saved bytes and the controller's value must
    // stay as they were before the call.
    EXPECT_NE(restored->setState(cut), kResultOk);
    ASSERT_EQ(restored->getState(again), kResultOk);
    EXPECT_EQ(again, state);
    EXPECT_EQ(restored->controller()->getParamNormalized(quilm::kParamWaveform), 1.0);
}
