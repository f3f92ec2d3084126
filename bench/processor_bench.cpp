// Processor::process at 48 kHz with eight held voices: 32- and 64-bit samples, blocks of
// 32, 256 and 1024 frames, without and with a parameter point on every sample. Also a
// block with no voice at all, the cost beyond writing the output. Counters: ns per frame
// and how many times faster than real time at 48 kHz one core renders.
#include "scenarios.h"

#include <benchmark/benchmark.h>

namespace {

template <typename Sample>
void Process(benchmark::State& state)
{
    const int blockSize = static_cast<int>(state.range(0));
    const bool automate = state.range(1) != 0;
    const int voices = static_cast<int>(state.range(2));
    quilm::bench::ProcessorRig<Sample> rig(blockSize, automate, voices);
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.process());
        benchmark::ClobberMemory();
    }
    using benchmark::Counter;
    const double frames = static_cast<double>(state.iterations()) * blockSize;
    state.counters["time/frame"] = Counter(frames, Counter::kIsRate | Counter::kInvert);
    state.counters["realtime"] = Counter(frames / quilm::bench::kRate, Counter::kIsRate);
}

void arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"block", "automated", "voices"});
    b->ArgsProduct({{32, 256, 1024}, {0, 1}, {8}});
    b->Args({256, 0, 0});
    b->Args({256, 0, 1});
}

} // namespace

BENCHMARK_TEMPLATE(Process, float)->Name("Process32")->Apply(arguments);
BENCHMARK_TEMPLATE(Process, double)->Name("Process64")->Apply(arguments);

BENCHMARK_MAIN();
