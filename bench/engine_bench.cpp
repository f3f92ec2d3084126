// Synth::renderSample alone: 0, 1 and 8 held voices for each waveform, at 48 kHz, rendered
// into a 256-frame buffer as the processor would. Counters: ns per frame, and how many
// times faster than real time at 48 kHz one core renders.
#include "scenarios.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFramesPerIteration = 256;

void setCounters(benchmark::State& state, int64_t frames)
{
    using benchmark::Counter;
    // Seconds per frame, shown with its SI prefix (n for nanoseconds).
    state.counters["time/frame"] = Counter(static_cast<double>(frames), Counter::kIsRate | Counter::kInvert);
    state.counters["realtime"] = Counter(static_cast<double>(frames) / quilm::bench::kRate, Counter::kIsRate);
}

void RenderSample(benchmark::State& state)
{
    const int waveform = static_cast<int>(state.range(0));
    const int voices = static_cast<int>(state.range(1));
    // On the heap, as inside the processor: on the stack, next to the output buffer, the
    // timings came out up to half as high again, varying with the buffer's offset.
    auto synth = std::make_unique<quilm::Synth>();
    quilm::bench::setUpEngine(*synth, waveform, voices);
    std::vector<float> out(kFramesPerIteration);
    for (auto _ : state) {
        quilm::bench::renderFrames(*synth, out.data(), kFramesPerIteration);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setCounters(state, state.iterations() * kFramesPerIteration);
}

} // namespace

// Arguments: waveform (0 pulse, 1 triangle, 2 noise), held voices.
BENCHMARK(RenderSample)->ArgNames({"wave", "voices"})->ArgsProduct({{0, 1, 2}, {0, 1, 8}});

BENCHMARK_MAIN();
