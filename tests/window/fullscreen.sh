#!/bin/bash
# Fullscreen and sharp scaling in a real window under a window manager
# (openbox; without one nothing honours a fullscreen request): --scale 2,
# F11 and Alt+Enter, the picture enlarged by whole factors and centred on
# black bars, the pointer mapped through the scaling, --fullscreen, and the
# window keys during a replay.
# Usage: fullscreen.sh VENDRA_BINARY SOURCE_DIR
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
DATA=$SOURCE/Data
source "$(dirname "$0")/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
[[ -f $DATA/bg_start.bmp ]] || fail "no pictures in $DATA"
start_xvfb 1920x1200
start_window_manager

# Waits (up to 5 s) until window ID has a client area of SIZE (WxH), and
# for FULL also covers the screen from its top-left corner.
wait_for_size() {
  local id=$1 size=$2 full=${3:-} deadline=$((SECONDS + 5)) geometry
  while :; do
    geometry=$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
      /Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h "+" x "+" y}')
    [[ $geometry == "$size"+* && (-z $full || $geometry == "$size+0+0") ]] && return 0
    ((SECONDS < deadline)) || fail "the window is $geometry, not $size${full:+ at +0+0}"
    sleep 0.05
  done
}

# The screenshot's columns left and right of the picture are black.
expect_bars() {
  import -window root "png:$WORK/screen.png"
  /usr/bin/python3 - "$WORK/screen.png" "$1" "$2" <<'CHECK' || fail "no black bars beside the picture"
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
left, right = int(sys.argv[2]), int(sys.argv[3])
for x in list(range(0, left, 7)) + list(range(right, shot.width, 7)):
    for y in range(0, shot.height, 13):
        if shot.getpixel((x, y)) != (0, 0, 0):
            sys.exit(f"({x}, {y}) is {shot.getpixel((x, y))}")
CHECK
}

# --scale 2: a window of 1600 x 1200, every picture pixel a block of 2 x 2.
(cd "$SOURCE" && exec "$VENDRA" --scale 2) 2>"$WORK/game.err" &
GAME_PID=$!
ID=$(wait_for_window Vendra)
wait_for_size "$ID" 1600x1200
wait_for_picture "$ID" "$DATA/bg_start.bmp" $((2 * START_X)) $((2 * START_Y)) --scale 2 \
  --and "$DATA/bg_exit.bmp" $((2 * EXIT_X)) $((2 * EXIT_Y)) --scale 2

# F11: the whole screen; the picture, twice as large, in the middle of it
# (x 160 to 1759) between black bars.
xdotool windowactivate --sync "$ID" 2>/dev/null || xdotool windowfocus "$ID"
xdotool key F11
wait_for_size "$ID" 1920x1200 full
wait_for_picture "$ID" "$DATA/bg_start.bmp" $((160 + 2 * START_X)) $((2 * START_Y)) --scale 2
expect_bars 160 1760
cp "$WORK/screen.png" "${KEEP_SHOT:-/dev/null}" 2>/dev/null || true

# The pointer maps through the scaling: over Start it lights; on the bar
# beside Start the game sees a point left of its picture, and Start goes
# dark again.
xdotool mousemove $((160 + 2 * START_IN_X)) $((2 * START_IN_Y))
wait_for_picture "$ID" "$DATA/bg_start2.bmp" $((160 + 2 * START_X)) $((2 * START_Y)) --scale 2
xdotool mousemove 100 $((2 * START_IN_Y))
wait_for_picture "$ID" "$DATA/bg_start.bmp" $((160 + 2 * START_X)) $((2 * START_Y)) --scale 2

# A click on Start begins the level intro.
xdotool mousemove $((160 + 2 * START_IN_X)) $((2 * START_IN_Y))
sleep 0.1
xdotool click 1
wait_for_picture "$ID" "$DATA/bg_level.bmp" 740 500 --scale 2 --transparent \
  --exclude 730,520,1010,559

# Alt+Enter: back to the 1600 x 1200 window, where play goes on.
xdotool key alt+Return
wait_for_size "$ID" 1600x1200
wait_for_picture "$ID" "$DATA/n0.bmp" 180 36 --scale 2 --transparent

/usr/bin/python3 "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "exit code $GAME_STATUS after closing: $(cat "$WORK/game.err")"

# --fullscreen starts on the whole screen (the pointer out of the way of
# Start, where the last click left it).
xdotool mousemove 0 0
(cd "$SOURCE" && exec "$VENDRA" --fullscreen) 2>"$WORK/game.err" &
GAME_PID=$!
ID=$(wait_for_window Vendra)
wait_for_size "$ID" 1920x1200 full
wait_for_picture "$ID" "$DATA/bg_start.bmp" $((160 + 2 * START_X)) $((2 * START_Y)) --scale 2
/usr/bin/python3 "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "exit code $GAME_STATUS after closing: $(cat "$WORK/game.err")"
[[ ! -s $WORK/game.err ]] || fail "the game wrote errors: $(cat "$WORK/game.err")"

# A replay keeps the window keys: once it has ended, F11 shows its notice
# on the whole screen, twice as large, and Alt+Enter goes back; Escape ends.
# (--scale 1: not the size the window was left at above, which is kept.)
(cd "$SOURCE" && exec "$VENDRA" --scale 1 --replay "$SOURCE/tests/replays/window-menu.replay") \
  2>"$WORK/game.err" &
GAME_PID=$!
ID=$(wait_for_window Vendra)
deadline=$((SECONDS + 30))
until grep -q "replay finished" "$WORK/game.err"; do
  ((SECONDS < deadline)) || fail "the replay did not finish: $(cat "$WORK/game.err")"
  sleep 0.1
done
xdotool windowactivate --sync "$ID" 2>/dev/null || xdotool windowfocus "$ID"
xdotool key F11
wait_for_size "$ID" 1920x1200 full
sleep 0.3
import -window root "png:$WORK/screen.png"
cp "$WORK/screen.png" "${KEEP_REPLAY_SHOT:-/dev/null}" 2>/dev/null || true
/usr/bin/python3 - "$WORK/screen.png" <<'CHECK' || fail "no notice on the whole screen"
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
# The panel's middle rows, enlarged twice about the screen's centre.
band = [shot.getpixel((x, y)) for y in range(575, 626) for x in range(880, 1040)]
navy = sum(p == (32, 44, 66) for p in band)
light = sum(p[0] > 200 and p[1] > 190 and p[2] > 120 for p in band)  # cream or gold
sys.exit(0 if navy > len(band) // 3 and light > 600 else f"navy {navy}, light {light}")
CHECK
expect_bars 160 1760
xdotool key alt+Return
wait_for_size "$ID" 800x600
xdotool key Escape
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "replay: exit code $GAME_STATUS: $(cat "$WORK/game.err")"
echo "fullscreen: passed"
