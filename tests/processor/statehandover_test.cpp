// The state hand-over under load: one thread renders blocks without pause while another
// loads and saves states thousands of times. Built and run under ThreadSanitizer in CI.
//
// Every record carries its number k in each of its six values, so a block rendering from
// a mix of two records, or a saved state mixing two, shows at once. Parameter points on
// Attack, with values no record holds, keep the audio thread writing while getState reads.
#include "processorhost.h"

#include "hoststream.h"
#include "processorstate.h"
#include "statehandover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;
using quilm::test::Block;
using quilm::test::ByteStream;
using quilm::test::EventList;
using quilm::test::noteOnEvent;
using quilm::test::ParameterChanges;
using quilm::test::ProcessorHost;

namespace {

constexpr int kRecords = 20000;
constexpr int kAttack = quilm::kParamAttack;
constexpr double kMarkers[2] = {0.95, 0.97};   // Attack point values; above every record value

// Value i of record k: (8k + i) / 1e7, so each value names its record (in [0, 1) for
// k below 1.25 million).
double encoded(int k, int i) { return (8.0 * k + i) / 1.0e7; }

quilm::ProcessorState recordState(int k)
{
    quilm::ProcessorState state;
    for (int i = 0; i < quilm::kNumMainParameters; ++i)
        state.values[i] = k == 0 ? quilm::kDefaultParamValues[i] : encoded(k, i);
    return state;
}

bool isMarker(double value) { return value == kMarkers[0] || value == kMarkers[1]; }

// The record whose values these are (Attack may instead hold a marker), or -1 for a mix.
int recordOf(const double (&values)[quilm::kNumMainParameters], int candidate)
{
    for (int k : {candidate, 0}) {
        const quilm::ProcessorState expected = recordState(k);
        bool all = true;
        for (int i = 0; i < quilm::kNumMainParameters; ++i)
            all = all && (values[i] == expected.values[i] || (i == kAttack && isMarker(values[i])));
        if (all)
            return k;
    }
    return -1;
}

int decodeRecord(const double (&values)[quilm::kNumMainParameters])
{
    const int k = static_cast<int>(std::lround(values[0] * 1.0e7 / 8.0));
    return recordOf(values, k);
}

} // namespace

TEST(StateHandover, StatesLoadedAndSavedWhileBlocksRender)
{
    ProcessorHost host;
    std::atomic<bool> stop{false};
    std::atomic<int> lastLanded{0};

    // Written by the audio thread only, read after join.
    int blocks = 0, landed = 0, failures = 0;
    std::string firstFailure;

    std::thread audio([&] {
        auto fail = [&](const std::string& what) {
            if (failures++ == 0)
                firstFailure = what + " (block " + std::to_string(blocks) + ")";
        };
        quilm::Synth& synth = host.synth();
        int current = 0;
        uint64_t counter = synth.noteCounter;
        while (!stop.load()) {
            ParameterChanges changes;
            changes.add(kAttack, {{5, kMarkers[blocks % 2]}});
            EventList events({noteOnEvent(0, int16(48 + blocks % 24))});
            Block<float> block(32);
            if (host.render(block, &changes, &events) != kResultOk)
                fail("process failed");
            ++blocks;

            for (int i = 0; i < quilm::kNumMainParameters; ++i)
                if (std::memcmp(&synth.params[i], &host.processor->paramValues[i], sizeof(double)) != 0)
                    fail("paramValues and the engine's params differ");
            const int k = decodeRecord(synth.params);
            if (k < 0) {
                fail("rendered from a mix of records");
                continue;
            }
            if (k != current) {
                // A state landed at this block's start: reset first, then the block's note.
                ++landed;
                if (k < current)
                    fail("an older record came back");
                if (synth.noteCounter != 1)
                    fail("values arrived without the reset");
            } else if (synth.noteCounter != counter + 1) {
                fail("reset without new values");
            }
            current = k;
            counter = synth.noteCounter;
            lastLanded.store(k);
        }
    });

    int badSaves = 0;
    for (int k = 1; k <= kRecords; ++k) {
        ByteStream loaded;
        ASSERT_EQ(quilm::writeProcessorState(&loaded, recordState(k)), kResultOk);
        loaded.position = 0;
        ASSERT_EQ(host.component->setState(&loaded), kResultOk);

        if (k % 5 == 0) {   // a refused record leaves record k in place
            ByteStream bad(loaded.bytes);
            bad.bytes[8 + 8 * 5 + 7] = 0x7F;   // sixth value becomes NaN
            ASSERT_EQ(host.component->setState(&bad), kResultFalse);
        }

        // Right after setState, and whether or not a block ran: record k, Attack perhaps
        // already overwritten by a later point.
        ByteStream saved;
        ASSERT_EQ(host.component->getState(&saved), kResultOk);
        saved.position = 0;
        quilm::ProcessorState state;
        ASSERT_EQ(quilm::readProcessorState(&saved, state), kResultOk);
        if (recordOf(state.values, k) != k)
            ++badSaves;

        if (k % 64 == 0)
            std::this_thread::yield();
    }

    // Let the renderer take the last record before stopping it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lastLanded.load() != kRecords && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    stop.store(true);
    audio.join();

    EXPECT_EQ(badSaves, 0) << "getState wrote values of no record that was set";
    EXPECT_EQ(failures, 0) << firstFailure;
    EXPECT_EQ(lastLanded.load(), kRecords);
    EXPECT_GT(landed, 0);
    std::printf("%d blocks rendered, %d loaded states landed\n", blocks, landed);
}

TEST(StateHandover, ConsumerTakesOnlyWholeStatesAndNeverAnOlderOne)
{
    // The type alone, with the writer never pausing, so that reads overlap writes often.
    // The writer goes on until the reader has taken a fair number, however the two
    // threads happen to be scheduled.
    constexpr int kPublishes = 200000;
    constexpr int kTakes = 1000;
    quilm::StateHandover handover;
    std::atomic<bool> done{false};
    std::atomic<int> taken{0};
    int mixed = 0, older = 0, last = 0;   // consumer thread only until join

    std::thread consumer([&] {
        while (!done.load()) {
            handover.consume([&](const quilm::ProcessorState& state) {
                taken.fetch_add(1, std::memory_order_relaxed);
                const int k = decodeRecord(state.values);
                if (k < 0)
                    ++mixed;
                else if (k <= last)
                    ++older;
                else
                    last = k;
            });
        }
    });
    int published = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((published < kPublishes || taken.load(std::memory_order_relaxed) < kTakes)
           && std::chrono::steady_clock::now() < deadline)
        handover.publish(recordState(++published));
    done.store(true);
    consumer.join();

    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(older, 0);
    EXPECT_GE(taken.load(), kTakes);
    // What the consumer has not taken yet is still pending, and it is the newest.
    quilm::ProcessorState pending;
    if (handover.pending(pending)) {
        EXPECT_EQ(decodeRecord(pending.values), published);
        EXPECT_TRUE(handover.consume([&](const quilm::ProcessorState& state) { last = decodeRecord(state.values); }));
    }
    EXPECT_EQ(last, published);
    EXPECT_FALSE(handover.pending(pending));
    EXPECT_FALSE(handover.consume([](const quilm::ProcessorState&) {}));
}
