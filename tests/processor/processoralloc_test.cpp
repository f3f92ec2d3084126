// The audio thread never allocates: every heap allocation in this test program is counted,
// and a busy block (points on every kind of parameter, notes, a pending state) must make
// none inside IAudioProcessor::process.
#include "processorhost.h"

#include "hoststream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The sanitizers bring allocators of their own that must see every new and delete, so
// the count is taken in plain builds only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILM_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUILM_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef QUILM_COUNTS_ALLOCATIONS
#define QUILM_COUNTS_ALLOCATIONS 1
#endif

namespace {
std::atomic<long> allocations{0};
}

#if QUILM_COUNTS_ALLOCATIONS
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;
using quilm::test::Block;
using quilm::test::ByteStream;
using quilm::test::EventList;
using quilm::test::noteOffEvent;
using quilm::test::noteOnEvent;
using quilm::test::ParameterChanges;
using quilm::test::ProcessorHost;

TEST(ProcessorBlock, ProcessAllocatesNothing)
{
    if (!QUILM_COUNTS_ALLOCATIONS)
        GTEST_SKIP() << "allocations are counted in builds without sanitizers";
    for (int32 sampleSize : {kSample32, kSample64}) {
        ProcessorHost host;
        ASSERT_EQ(host.setup(44100.0, sampleSize), kResultOk);

        ParameterChanges changes;
        changes.add(quilm::kParamWaveform, {{0, 0.5}, {100, 1.0}});
        changes.add(quilm::kParamRelease, {{10, 0.3}});
        changes.add(quilm::kParamPitchBendBase + 1, {{20, 0.9}});
        changes.add(quilm::kParamAllNotesOffBase, {{200, 0.0}});
        changes.add(quilm::kParamAllSoundOffBase + 1, {{250, 0.0}});
        changes.asked.reserve(changes.queues.size());   // the test object's own record
        EventList events;
        for (int i = 0; i < 12; ++i)
            events.events.push_back(noteOnEvent(i * 10, int16(40 + i), 0.8f, i, int16(i % 2)));
        events.events.push_back(noteOffEvent(150, 0, 3, 1));

        ByteStream state;
        ASSERT_EQ(host.component->getState(&state), kResultOk);
        state.position = 0;
        ASSERT_EQ(host.component->setState(&state), kResultOk);   // lands in the block below

        Block<float> narrow(256);
        Block<double> wide(256);
        const long before = allocations.load();
        const tresult result = sampleSize == kSample32 ? host.render(narrow, &changes, &events)
                                                       : host.render(wide, &changes, &events);
        const long made = allocations.load() - before;
        ASSERT_EQ(result, kResultOk);
        EXPECT_EQ(made, 0) << "sample size " << sampleSize;
        EXPECT_GT(host.activeVoices(), 0);
    }
}
