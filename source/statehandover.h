// The one hand-over between threads in the processor: a state loaded by setState on the
// main thread travels to the side that renders, without a lock and without the renderer
// ever waiting.
//
// Why no lock: the audio thread must finish every block in time. If it waited for the
// main thread (which the OS may preempt at any moment, even while holding a lock) a block
// could miss its deadline and the host would play a dropout.
//
// How: a sequence lock over one slot of six values. The main thread is the only writer.
// It makes the sequence odd, stores the six values, and makes it even again; it never
// waits for anyone. The consumer (the audio thread at the start of each block, or a
// main-thread call that the VST 3 calling order keeps outside processing) reads the
// sequence, the values, and the sequence again. When a write was in flight or happened
// during the read, the consumer gives up at once and tries again at its next chance; it
// never spins. Every value is an atomic, so no read is ever a data race.
//
// Guarantees:
// - publish() and pending() run on the main thread and never wait (wait-free).
// - consume() is wait-free: a fixed number of atomic loads and stores.
// - consume() hands over exactly the six values of one publish() call, never a mix of two;
//   when several were published since the last consume, only the newest is handed over.
// - After consume() has applied a state, pending() reports nothing until the next publish();
//   before that, pending() reports the published values. So the main thread always sees a
//   published state either in the slot or (once applied) in what the consumer wrote before
//   marking it applied.
// - At most one main thread publishes at a time, and at most one consumer runs at a time
//   (the VST 3 calling order gives both); the two sides may overlap freely.
#pragma once

#include "processorstate.h"

#include <atomic>
#include <cstdint>

namespace quilm {

class StateHandover
{
public:
    // Main thread: offers a validated state to the consumer. Never waits.
    void publish(const ProcessorState& state)
    {
        const uint64_t start = sequence.load(std::memory_order_relaxed);
        sequence.store(start + 1);                 // odd: a write is in flight
        for (int i = 0; i < kNumMainParameters; ++i)
            slot[i].store(state.values[i]);
        sequence.store(start + 2);                 // even: the slot holds one whole state
    }

    // Main thread: true and the values when a published state has not been applied yet.
    bool pending(ProcessorState& state) const
    {
        const uint64_t published = sequence.load(std::memory_order_relaxed); // only we write it
        if (applied.load(std::memory_order_acquire) == published)
            return false;
        for (int i = 0; i < kNumMainParameters; ++i)
            state.values[i] = slot[i].load(std::memory_order_relaxed);
        return true;
    }

    // Consumer: when a newer whole state can be read right now, calls apply(state) and
    // then marks it applied; returns whether it did. Gives up rather than waits.
    template <typename Apply>
    bool consume(Apply&& apply)
    {
        const uint64_t before = sequence.load();
        if ((before & 1u) != 0 || before == applied.load(std::memory_order_relaxed))
            return false;                          // a write in flight, or nothing new
        ProcessorState state;
        for (int i = 0; i < kNumMainParameters; ++i)
            state.values[i] = slot[i].load();
        if (sequence.load() != before)
            return false;                          // overwritten while we read: next time
        apply(static_cast<const ProcessorState&>(state));
        // Release: whoever sees this mark also sees everything apply() wrote.
        applied.store(before, std::memory_order_release);
        return true;
    }

private:
    // Sequentially consistent stores and loads on the sequence and the slot: the reader's
    // second sequence load comes after its value loads in the single total order, so a value
    // from a newer write implies a changed sequence. Six values once per block cost nothing.
    std::atomic<uint64_t> sequence{0};             // 2 x publishes so far; odd while writing
    std::atomic<uint64_t> applied{0};              // sequence of the last state applied
    std::atomic<double> slot[kNumMainParameters] = {};
};

} // namespace quilm
