#!/bin/bash
# Replaying in the real window: a recorded session plays to its end while
# keys and clicks do not reach the game (a single one would make a checksum
# differ), the outcome shows over the last picture and on stderr, and the
# window stays until Escape; Escape stops a long replay early; a checksum
# that differs ends with exit code 4; a bad file with exit code 2 before any
# window opens.
# Usage: replay.sh VENDRA_BINARY SOURCE_DIR
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
REPLAYS=$SOURCE/tests/replays
source "$(dirname "$0")/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
for fixture in window-menu window-game-over; do
  [[ -f $REPLAYS/$fixture.replay ]] || fail "no $fixture.replay in $REPLAYS"
done
start_xvfb

start_replay() {
  (cd "$SOURCE" && exec "$VENDRA" --replay "$1") 2>"$WORK/game.err" &
  GAME_PID=$!
  ID=$(wait_for_window Vendra)
}

# Waits (up to SECONDS) for a line on the game's stderr matching PATTERN.
wait_for_stderr() {
  local pattern=$1 deadline=$((SECONDS + $2))
  until grep -qE -- "$pattern" "$WORK/game.err"; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended: $(cat "$WORK/game.err")"
    ((SECONDS < deadline)) || fail "no \"$pattern\" on stderr: $(cat "$WORK/game.err")"
    sleep 0.1
  done
}

# The window shows the notice: a navy panel across the middle with light
# lettering in it, over the game's picture, dimmed.
expect_notice() {
  import -window "$ID" "png:$WORK/notice.png" 2>/dev/null || fail "no screenshot"
  cp "$WORK/notice.png" "${KEEP_SHOT:-/dev/null}" 2>/dev/null || true
  "$PYTHON" - "$WORK/notice.png" <<'CHECK' || fail "no notice in the window"
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
band = [shot.getpixel((x, y)) for y in range(285, 316) for x in range(340, 460)]
navy = sum(p == (32, 44, 66) for p in band)
light = sum(p[0] > 200 and p[1] > 190 and p[2] > 120 for p in band)  # cream or gold
edge = [shot.getpixel((x, 100)) for x in range(0, 800, 10)]
if navy < len(band) // 3 or light < 150 or all(p == (32, 44, 66) for p in edge):
    sys.exit(f"navy {navy}, light {light} of {len(band)}")
CHECK
}

stop_with_escape() {
  xdotool windowfocus "$ID" 2>/dev/null || true
  xdotool key Escape
  wait_for_game_exit
}

# ---- a whole replay, the player's keys and clicks kept from the game --------
start_replay "$REPLAYS/window-menu.replay"
xdotool windowfocus "$ID"
xdotool mousemove --window "$ID" $START_IN_X $START_IN_Y click 1 key space key ctrl key Down key Return \
  mousemove --window "$ID" $EXIT_IN_X $EXIT_IN_Y click 1
wait_for_stderr "replay finished at tick [0-9]+" 30
expect_notice
sleep 0.3
kill -0 "$GAME_PID" 2>/dev/null || fail "the window did not stay after the end"
stop_with_escape
[[ $GAME_STATUS == 0 ]] || fail "a matched replay: exit code $GAME_STATUS: $(cat "$WORK/game.err")"
[[ $(wc -l <"$WORK/game.err") == 1 ]] || fail "more than the outcome on stderr: $(cat "$WORK/game.err")"

# ---- Escape stops a long replay early ---------------------------------------
start_replay "$REPLAYS/window-game-over.replay"
wait_for_picture "$ID" "$SOURCE/Data/bg_start.bmp" $START_X $START_Y
sleep 0.5
stop_with_escape
[[ $GAME_STATUS == 0 ]] || fail "stopped early: exit code $GAME_STATUS: $(cat "$WORK/game.err")"
grep -qE "replay stopped at tick [0-9]+" "$WORK/game.err" || fail "stopped: $(cat "$WORK/game.err")"

# ---- the close box ends it too ---------------------------------------------
start_replay "$REPLAYS/window-game-over.replay"
wait_for_picture "$ID" "$SOURCE/Data/bg_start.bmp" $START_X $START_Y
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "closed: exit code $GAME_STATUS: $(cat "$WORK/game.err")"

# ---- a checksum that differs: told at its tick, exit code 4 -----------------
# The second check of the menu session, one digit changed.
awk '/ check / && ++n == 2 { $3 = substr($3, 1, 15) (substr($3, 16, 1) == "0" ? "1" : "0") } 1' \
  "$REPLAYS/window-menu.replay" >"$WORK/changed.replay"
tick=$(awk '/ check / && ++n == 2 { print $1 }' "$REPLAYS/window-menu.replay")
! cmp -s "$WORK/changed.replay" "$REPLAYS/window-menu.replay" || fail "no checksum was changed"
start_replay "$WORK/changed.replay"
wait_for_stderr "checksum differs at tick $tick" 10
expect_notice
stop_with_escape
[[ $GAME_STATUS == 4 ]] || fail "a mismatch: exit code $GAME_STATUS: $(cat "$WORK/game.err")"

# ---- bad files: a message naming the file, exit code 2, no window -----------
printf 'vendra-replay 1\ngame 1.0\nseed 12\n0 down 99999\n' >"$WORK/bad key.replay"
printf 'not a replay\n' >"$WORK/garbage.replay"
for file in "$WORK/bad key.replay" "$WORK/garbage.replay" "$WORK/missing.replay"; do
  status=0
  (cd "$SOURCE" && exec timeout 10 "$VENDRA" --replay "$file") 2>"$WORK/game.err" || status=$?
  [[ $status == 2 ]] || fail "--replay $(basename "$file"): exit code $status"
  grep -qF "$file" "$WORK/game.err" || fail "--replay $(basename "$file"): $(cat "$WORK/game.err")"
  [[ $(wc -l <"$WORK/game.err") == 1 ]] || fail "not one line: $(cat "$WORK/game.err")"
done
echo "replay: passed"
