#!/bin/bash
# The real program in a real (virtual) display: the menu, its lit Start
# button, the level intro after a click, a shot's cost on the score panel,
# and the close box ending the program with exit code 0.
# Usage: menu_e2e.sh VENDRA_BINARY SOURCE_DIR
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
DATA=$SOURCE/Data
source "$(dirname "$0")/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
[[ -f $DATA/bg_start.bmp ]] || fail "no pictures in $DATA"
start_xvfb

(cd "$SOURCE" && exec "$VENDRA") 2>"$WORK/game.err" &
GAME_PID=$!
ID=$(wait_for_window Vendra)

# The window: an 800 x 600 client area, centred on the 1024 x 768 screen.
geometry=$(xwininfo -id "$ID")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[[ $width == 800 && $height == 600 ]] || fail "client area is ${width}x$height"
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
[[ $left == 112 && $top == 84 ]] || fail "window at ($left, $top), not centred"
xprop -id "$ID" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "the window has no 32 x 32 icon"
# With no board named, the board's HTTP library is never loaded.
if grep -q libcurl "/proc/$GAME_PID/maps"; then fail "a start without a board loaded libcurl"; fi

# The menu, then Start lit under the pointer.
wait_for_picture "$ID" "$DATA/bg_start.bmp" $START_X $START_Y
wait_for_picture "$ID" "$DATA/bg_exit.bmp" $EXIT_X $EXIT_Y
xdotool mousemove --window "$ID" $START_IN_X $START_IN_Y
wait_for_picture "$ID" "$DATA/bg_start2.bmp" $START_X $START_Y

# A click on Start: the level intro shows the level panel with the level's
# number strip over it.
xdotool click 1
wait_for_picture "$ID" "$DATA/bg_level.bmp" 290 250 --transparent --exclude 365,260,505,279 \
  --and "$DATA/n1.bmp" 365 260 --transparent

# Play starts with 0 on the score panel; Space fires a shot and costs a
# point, so the panel shows -1 from the next tick.
wait_for_picture "$ID" "$DATA/n0.bmp" 90 18 --transparent
xdotool windowfocus "$ID"
xdotool key space
wait_for_picture "$ID" "$DATA/n10.bmp" 90 18 --transparent --and "$DATA/n1.bmp" 102 18 --transparent

# The close box ends the program at once with exit code 0.
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "exit code $GAME_STATUS after closing: $(cat "$WORK/game.err")"
[[ ! -s $WORK/game.err ]] || fail "the game wrote errors: $(cat "$WORK/game.err")"
echo "menu end-to-end: passed"
