#!/bin/bash
# The picture filling a 1920 x 1080 screen (under openbox): by default the
# largest fit of its shape, 1440 x 1080 between bars 240 pixels wide, with
# the pointer mapped through it; --scale-mode whole keeps whole factors
# (800 x 600 in the middle, pixel for pixel).
# Usage: fill_screen.sh VENDRA_BINARY SOURCE_DIR [VENDRA_SIM_BINARY]
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
DATA=$SOURCE/Data
source "$(dirname "$0")/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
[[ -f $DATA/bg_start.bmp ]] || fail "no pictures in $DATA"
start_xvfb 1920x1080
start_window_manager

# The screen outside the rectangle LEFT TOP RIGHT BOTTOM (right and bottom
# left out) is black, and the picture fills the rectangle to its edges (the
# sky's tiles are nowhere black). The status says; the reason goes to
# $WORK/where.log.
picture_at() {
  import -window root "png:$WORK/screen.png"
  "$PYTHON" - "$WORK/screen.png" "$@" 2>"$WORK/where.log" <<'CHECK'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
left, top, right, bottom = (int(v) for v in sys.argv[2:6])
for x in range(0, shot.width, 7):
    for y in range(0, shot.height, 13):
        inside = left <= x < right and top <= y < bottom
        if not inside and shot.getpixel((x, y)) != (0, 0, 0):
            sys.exit(f"bar pixel ({x}, {y}) is {shot.getpixel((x, y))}")
middle = ((left + right) // 2, (top + bottom) // 2)
for x, y in [(left, middle[1]), (right - 1, middle[1]), (middle[0], top), (middle[0], bottom - 1),
             (left, top), (right - 1, bottom - 1)]:
    if shot.getpixel((x, y)) == (0, 0, 0):
        sys.exit(f"picture pixel ({x}, {y}) is black")
CHECK
}

# Waits (up to 5 s) for the picture at LEFT TOP RIGHT BOTTOM.
wait_for_picture_at() {
  local deadline=$((SECONDS + 5))
  until picture_at "$@"; do
    ((SECONDS < deadline)) || fail "the picture is not at $*: $(cat "$WORK/where.log")"
    sleep 0.1
  done
}

# The Start button's part of the screen, as a hash: lit or not.
start_region() {
  import -window root -crop 180x50+290+990 "png:$WORK/start.png"
  "$PYTHON" -c "import sys, hashlib; from PIL import Image; print(hashlib.sha1(Image.open(sys.argv[1]).convert('RGB').tobytes()).hexdigest())" "$WORK/start.png"
}

xdotool mousemove 0 0
(cd "$SOURCE" && exec "$VENDRA" --fullscreen) 2>"$WORK/game.err" &
GAME_PID=$!
ID=$(wait_for_window Vendra)
wait_for_picture_at 240 0 1680 1080
cp "$WORK/screen.png" "${KEEP_SHOT:-/dev/null}" 2>/dev/null || true

# Start's middle (79, 563) is at (240 + 79 * 1.8, 563 * 1.8) on the screen:
# it lights there, and goes dark on the bar beside it.
dark=$(start_region)
xdotool mousemove $((240 + 142)) 1013
deadline=$((SECONDS + 5))
until [[ $(start_region) != "$dark" ]]; do
  ((SECONDS < deadline)) || fail "Start does not light under the pointer"
  sleep 0.1
done
xdotool mousemove 200 1013
deadline=$((SECONDS + 5))
until [[ $(start_region) == "$dark" ]]; do
  ((SECONDS < deadline)) || fail "Start stays lit with the pointer on the bar"
  sleep 0.1
done
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "exit code $GAME_STATUS: $(cat "$WORK/game.err")"
[[ ! -s $WORK/game.err ]] || fail "the game wrote: $(cat "$WORK/game.err")"

# Whole factors only: 1920 x 1080 holds the picture once, pixel for pixel.
(cd "$SOURCE" && exec "$VENDRA" --fullscreen --scale-mode whole) 2>"$WORK/game.err" &
GAME_PID=$!
ID=$(wait_for_window Vendra)
wait_for_picture "$ID" "$DATA/bg_start.bmp" $((560 + START_X)) $((240 + START_Y))
wait_for_picture_at 560 240 1360 840
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "whole: exit code $GAME_STATUS: $(cat "$WORK/game.err")"
echo "fill_screen: passed"
