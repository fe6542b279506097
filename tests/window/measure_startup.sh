#!/bin/bash
# Measures the game's start: from process start to the window's first
# picture, under a private Xvfb, RUNS times (default 20). Not a test: a
# figure for the notes. The first picture comes after the first tick, so 15
# ms of every figure is the tick's wait.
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
