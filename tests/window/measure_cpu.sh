#!/bin/bash
# Measures the game's own CPU use under a private Xvfb: user and system time
# of the process over SECONDS (default 10), after one second to settle. Not a
# test: a figure for the notes.
# Usage: measure_cpu.sh VENDRA_BINARY SOURCE_DIR [SECONDS] [--play] [--screen WxH]
#                       [--wm] [NAME=VALUE...] [-- GAME_OPTION...]
#   --play         click Start and measure in play (level 1), not on the menu
#   --screen WxH   the Xvfb screen (default 1024x768)
#   --wm           run openbox, which fullscreen needs (with -- --fullscreen)
#   NAME=VALUE     environment settings for the game, e.g.
#                  SDL_FRAMEBUFFER_ACCELERATION=1 for SDL's default GL path
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
shift 2
SECONDS_TO_MEASURE=10
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  SECONDS_TO_MEASURE=$1
  shift
fi
PLAY=
SCREEN=1024x768
WM=
SETTINGS=()
while (($#)); do
  case $1 in
    --play) PLAY=1 ;;
    --screen) SCREEN=$2; shift ;;
    --wm) WM=1 ;;
    --) shift; break ;;
    *=*) SETTINGS+=("$1") ;;
    *) echo "measure_cpu.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
source "$(dirname "$0")/lib.sh"
start_xvfb "$SCREEN"
[[ -z $WM ]] || start_window_manager

(cd "$SOURCE" && exec env "${SETTINGS[@]}" "$VENDRA" "$@") &
GAME_PID=$!
ID=$(wait_for_window Vendra)
sleep 1
read -r width height < <(xwininfo -id "$ID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
what=menu
if [[ -n $PLAY ]]; then
  # Start, wherever the picture lies in the window (whole-factor scaling,
  # centred).
  factor=$((width / 800 < height / 600 ? width / 800 : height / 600))
  ((factor >= 1)) || factor=1
  xdotool mousemove --window "$ID" $(((width - 800 * factor) / 2 + START_IN_X * factor)) \
    $(((height - 600 * factor) / 2 + START_IN_Y * factor))
  sleep 0.3
  xdotool click 1
  what=play
  sleep 1.5  # the level intro
fi
sleep 1
geometry=${width}x$height

cpu_ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/stat"; }
before=$(cpu_ticks)
sleep "$SECONDS_TO_MEASURE"
after=$(cpu_ticks)
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$SECONDS_TO_MEASURE" \
  -v what="$what" -v g="$geometry" -v screen="$SCREEN" \
  'BEGIN { printf "%s, window %s on %s, %d s: %.2f s of CPU = %.1f%% of one core\n", what, g, screen, s, t / hz, 100 * t / hz / s }'
