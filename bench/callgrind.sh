#!/usr/bin/env bash
# Instructions per sample frame of each benchmark workload under callgrind: stable where
# wall-clock timings are not. Each workload runs at two lengths; the difference in
# instructions over the difference in frames leaves set-up and warm-up out.
#
#   bench/callgrind.sh [build folder]        (default: build; builds quilm_frames there)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

command -v valgrind >/dev/null || { echo "valgrind is not installed (tools/packages.txt lists it)" >&2; exit 1; }
cmake --build "$build" --target quilm_frames >/dev/null
frames_bin="$build/bench/quilm_frames"

short=4096
long=36864

# Total instructions of one run.
instructions() {
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$frames_bin" "$@" >/dev/null 2>"$out" \
    || { cat "$out" >&2; rm -f "$out"; exit 1; }
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out"
  rm -f "$out"
}

# Prints one line: the workload's name and its instructions per frame.
measure() {
  local name="$1"
  shift
  local a b
  a=$(instructions "$@" "$short")
  b=$(instructions "$@" "$long")
  awk -v n="$name" -v a="$a" -v b="$b" -v fa="$short" -v fb="$long" \
    'BEGIN { printf "%-40s %10.1f instructions/frame\n", n, (b - a) / (fb - fa) }'
}

waves=(pulse triangle noise)
for wave in 0 1 2; do
  for voices in 0 1 8; do
    measure "renderSample ${waves[$wave]} voices:$voices" engine "$wave" "$voices"
  done
done
for bits in 32 64; do
  for block in 32 256 1024; do
    for automated in 0 1; do
      measure "process$bits block:$block automated:$automated voices:8" process "$bits" "$block" "$automated" 8
    done
  done
  measure "process$bits block:256 voices:0" process "$bits" 256 0 0
  measure "process$bits block:256 voices:1" process "$bits" 256 0 1
done
