#!/bin/bash
# Measures the game's own CPU use on the menu under a private Xvfb: user and
# system time of the process over SECONDS (default 10), after one second to
# settle. Not a test: a figure for the notes. Extra arguments are
# environment settings for the game, e.g. SDL_FRAMEBUFFER_ACCELERATION=1 to
# see SDL's default GL path.
# Usage: measure_cpu.sh VENDRA_BINARY SOURCE_DIR [SECONDS] [NAME=VALUE...]
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
SECONDS_TO_MEASURE=${3:-10}
shift $(($# < 3 ? $# : 3))
source "$(dirname "$0")/lib.sh"
start_xvfb

(cd "$SOURCE" && exec env "$@" "$VENDRA") &
GAME_PID=$!
wait_for_window Vendra >/dev/null
sleep 1

cpu_ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
before=$(cpu_ticks)
sleep "$SECONDS_TO_MEASURE"
after=$(cpu_ticks)
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$SECONDS_TO_MEASURE" \
  'BEGIN { printf "menu, %d s: %.2f s of CPU = %.1f%% of one core\n", s, t / hz, 100 * t / hz / s }'
