#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer, UndefinedBehaviorSanitizer and
# coverage over the whole instrument, then runs every target at once, each for a bounded
# time from a fresh copy of its seed corpus. A crash, a sanitizer report or a failed check
# fails the run with the fuzzer's output; the input that caused it is kept under
# <build>/fuzz-runs/<target>.
#   fuzz/run.sh [seconds per target, default 60] [build folder, default build-fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${2:-build-fuzz}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DQUILM_SANITIZE=address,undefined,fuzzer-no-link -DQUILM_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --target quilm_fuzzers -j "$(nproc)"

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

runs="$build/fuzz-runs"
rm -rf "$runs"
names=()
pids=()
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  work="$runs/$name"
  mkdir -p "$work/corpus"
  cp "$seeds"* "$work/corpus/"   # new inputs go into the copy, the seeds stay as they are
  "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1 &
  names+=("$name")
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  log="$runs/$name/log"
  if wait "${pids[$i]}"; then
    # Executions, edges covered (cov), features (ft) and the corpus it ended with.
    echo "== $name: $(grep -E 'DONE' "$log" | tail -n 1)"
  else
    tail -n 60 "$log"
    echo "FAILED: $name (log and the input that caused it in $runs/$name)"
    failed=1
  fi
done
exit $failed
