#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer, UndefinedBehaviorSanitizer and
# coverage over the whole instrument, then runs each target for a bounded time from a
# fresh copy of its seed corpus. A crash, a sanitizer report or a failed check stops the
# run with the fuzzer's output and the input that caused it (saved under <build>/fuzz-runs).
#   fuzz/run.sh [seconds per target, default 60] [build folder, default build-fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${2:-build-fuzz}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUILM_SANITIZE=address,undefined,fuzzer-no-link -DQUILM_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --target quilm_fuzzers -j "$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

runs="$build/fuzz-runs"
rm -rf "$runs"
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  work="$runs/$name"
  mkdir -p "$work/corpus"
  cp "$seeds"* "$work/corpus/"
  echo "== $name: ${seeds%/} for ${seconds} s"
  # New inputs go into the copy; the repository's seeds stay as they are.
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1 || {
    tail -n 60 "$work/log"
    echo "FAILED: $name (log and crashing input in $work)"
    exit 1
  }
  # Executions, edges covered (cov), features (ft) and the corpus it ended with.
  grep -E 'DONE|^stat::number_of_executed_units' "$work/log" || true
done
