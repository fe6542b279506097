#!/bin/bash
# Measures the game's start: from process start to the window's first
# picture, under a private Xvfb, RUNS times (default 20). Not a test: a
# figure for the notes. The first tick runs as the window shows, so the
# first picture follows the window's mapping at once; build/bench/bare_window
# (a bare SDL window started the same way) is the yardstick:
#   taskset -c 12,13 bash tests/window/measure_startup.sh build/vendra . 20 \
#     -- "$PWD/build/bench/bare_window"
# On the shared 2-core machine, with other builds running:
#   chrt -f 50 bash tests/window/measure_startup.sh OLD . 20 -- build/vendra
# gave a median of 50 ms (lowest 48) against 66 ms for the program before
# the window was made beside the picture loading. What is left: some 15-25
# ms of starting the process and loading SDL's 50 shared libraries, 10-15 ms
# of SDL's video start (X connections, atoms, input), 1.5 ms for the window,
# the tick's 15 ms (no longer waited for) and 1 ms for the first picture.
# Usage: measure_startup.sh VENDRA_BINARY SOURCE_DIR [RUNS] [GAME_OPTION...]
#   [-- OTHER_COMMAND [ARG...]]...   (other commands run in turn with it)
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
RUNS=${3:-20}
shift $(($# < 3 ? $# : 3))
source "$(dirname "$0")/lib.sh"
start_xvfb
cd "$SOURCE"
/usr/bin/python3 "$HERE/startup_time.py" "$RUNS" "$VENDRA" "$@"
