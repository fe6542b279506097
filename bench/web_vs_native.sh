#!/bin/sh
# The busy level-6 play tick in WebAssembly (node) beside the desktop's, in
# one run: the desktop's Google Benchmark figure, then the same timing
# program built both ways on the same picture pack. The ratio is of the two
# timing programs' figures of this run. Needs `make build web`.
#   bench/web_vs_native.sh [BUILD BUILD_WEB]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
web=${2:-build-web}
echo "== desktop, Google Benchmark"
"$build/bench/play_bench" --benchmark_filter=BusyLevel6 2>/dev/null | grep BM_
echo "== desktop, play_tick_timing"
native=$("$build/bench/play_tick_timing" "$web/Data")
echo "$native"
echo "== WebAssembly under node $(node --version), play_tick_timing"
wasm=$(node --no-experimental-fetch "$web/bench/play_tick_timing.js" "$web/Data")
echo "$wasm"
median() { echo "$1" | sed 's/.*: \([0-9.]*\) us.*/\1/'; }
awk -v w="$(median "$wasm")" -v n="$(median "$native")" \
  'BEGIN { printf "WebAssembly / desktop play_tick_timing: %.2f (goal: at most 1.3)\n", w / n }'
