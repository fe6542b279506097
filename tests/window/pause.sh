#!/bin/bash
# Pause in the real window under a window manager: P pauses and goes on; the
# window losing the focus to another pauses too, and the game stays paused
# when the focus comes back until the player goes on; nothing moves while
# paused (the picture holds, with its notice) and play goes on after; a
# session recorded with pauses replays headless with every checksum matched.
# Usage: pause.sh VENDRA_BINARY SOURCE_DIR VENDRA_SIM_BINARY
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
SIM=$(realpath "$3")
source "$(dirname "$0")/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
[[ -x $SIM ]] || fail "no vendra-sim at $SIM"
[[ -f $SOURCE/Data/bg_start.bmp ]] || fail "no pictures in $SOURCE/Data"
need xmessage
start_xvfb
start_window_manager

shot() {
  import -window "$ID" "png:$1" 2>"$WORK/import.log" || fail "no screenshot: $(cat "$WORK/import.log")"
}

# Two screenshots half a second apart: "same" or "different".
compare_over_time() {
  shot "$WORK/a.png"
  sleep 0.5
  shot "$WORK/b.png"
  "$PYTHON" - "$WORK/a.png" "$WORK/b.png" <<'CHECK'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(f).convert("RGB") for f in sys.argv[1:3])
print("same" if ImageChops.difference(a, b).getbbox() is None else "different")
CHECK
}

# The notice: one of the game's navy panels across the picture's middle,
# with light lettering.
expect_notice() {
  shot "$WORK/notice.png"
  "$PYTHON" - "$WORK/notice.png" <<'CHECK' || fail "no pause notice over the picture: $1"
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
band = [shot.getpixel((x, y)) for y in range(285, 316) for x in range(150, 650)]
navy = sum(p == (32, 44, 66) for p in band)
light = sum(p[0] > 200 and p[1] > 190 and p[2] > 150 for p in band)
sys.exit(0 if navy > len(band) // 4 and light > 200 else f"navy {navy}, light {light}")
CHECK
}

expect_paused() {
  expect_notice "$1"
  [[ $(compare_over_time) == same ]] || fail "the picture moves while paused: $1"
}

expect_playing() {
  [[ $(compare_over_time) == different ]] || fail "nothing moves after going on: $1"
}

activate() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
}

open_game --record "$WORK/paused.replay"
activate "$ID"
click_start
hold_key Right 0.3
expect_playing "before any pause"

# P pauses: no tick, the notice over the last picture; P again goes on.
xdotool key p
expect_paused "P"
cp "$WORK/notice.png" "${KEEP_SHOT:-/dev/null}" 2>/dev/null || true
hold_key Up 0.3 # a press while paused does not reach the game
xdotool key p
expect_playing "P again"

# Another window takes the focus: paused, and still paused once the game's
# window has it back, until P.
xmessage -geometry +820+0 "another program" &
OTHER_PID=$!
OTHER=$(wait_for_window xmessage)
activate "$OTHER"
expect_paused "focus on another window"
activate "$ID"
expect_paused "the focus back"
xdotool key p
expect_playing "P after the focus came back"
kill "$OTHER_PID" 2>/dev/null || true
wait "$OTHER_PID" 2>/dev/null || true
activate "$ID"

# The Pause key pauses too.
xdotool key Pause
expect_paused "Pause"
xdotool key Pause
xdotool key space sleep 0.2 key ctrl

"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "exit code $GAME_STATUS: $(cat "$WORK/game.err")"
[[ ! -s $WORK/game.err ]] || fail "the game wrote: $(cat "$WORK/game.err")"
# P and Pause never reached the game: no key code 80 or 19 in the file.
if grep -qE " (down|up) (80|19)$" "$WORK/paused.replay"; then fail "a pause key was recorded"; fi
grep -q " down 17" "$WORK/paused.replay" || fail "play did not go on to the bomb"
status=0
"$SIM" --data "$SOURCE/Data" --replay "$WORK/paused.replay" >"$WORK/sim.json" 2>"$WORK/sim.err" || status=$?
[[ $status == 0 ]] || fail "the replay of a game with pauses: exit code $status: $(cat "$WORK/sim.err")"
"$PYTHON" - "$WORK/sim.json" <<'CHECK' || fail "$(cat "$WORK/sim.json")"
import json, sys
replay = json.load(open(sys.argv[1]))["replay"]
if replay["outcome"] != "finished" or replay["first_mismatch"] is not None or replay["checks_matched"] < 2:
    sys.exit(f"outcome {replay['outcome']}, {replay['checks_matched']} checks matched")
CHECK
echo "pause: passed"
