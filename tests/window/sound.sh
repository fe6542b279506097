#!/bin/bash
# The window's sound, as SDL's disk audio driver writes it: a replayed game's
# sounds each begin within 40 ms of the end of their tick, and the mix never
# reaches full scale; with --mute the output is silence; M shows a small
# notice at the top for about 1.5 s and does not reach the game; with no
# usable audio driver the game starts, plays and ends as always, with one
# line on stderr.
# Usage: sound.sh VENDRA_BINARY SOURCE_DIR SOUND_TIMING_BINARY
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
TIMING=$(realpath "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
REPLAYS=$SOURCE/tests/replays
source "$HERE/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
start_xvfb

# ---- a replay's sounds, each in time ----------------------------------------
# Every kind of event happens in this game: shots, the bomb, hits, blasts,
# guns firing, a crash and the game-over jingle after it. A machine busy
# with other work can stall the game or its audio thread for tens of
# milliseconds: a second try, and only a fault that both show fails.
in_time() {
  rm -rf "$WORK/replay" && mkdir "$WORK/replay"
  (cd "$SOURCE" && "$PYTHON" "$HERE/sound_capture.py" "$WORK/replay" 2.5 -- \
    "$VENDRA" --replay "$REPLAYS/damage-and-crash.replay") || fail "the replay: exit code $?"
  "$TIMING" "$REPLAYS/damage-and-crash.replay" "$SOURCE/Data" "$WORK/replay"
}
in_time || { echo "once more:"; in_time; } || fail "the replay's sounds are not each in time (above)"
[[ -z ${KEEP_CAPTURE:-} ]] || cp "$WORK/replay/capture.raw" "$KEEP_CAPTURE"

# ---- --mute: silence ----------------------------------------------------------
mkdir "$WORK/mute"
(cd "$SOURCE" && "$PYTHON" "$HERE/sound_capture.py" "$WORK/mute" 0.5 -- \
  "$VENDRA" --mute --replay "$REPLAYS/level1-clean.replay") || fail "muted: exit code $?"
check_silent "$WORK/mute/capture.raw" "muted" "--mute is not silent"

# ---- M: a notice at the top, not a key of the game's --------------------------
# The top middle of the menu's picture, as counts of the panel's navy and of
# light lettering; clear of the credit line, whose box shakes by a pixel up
# to x 341.
banner_pixels() {
  import -window "$ID" "png:$WORK/m.png" 2>/dev/null || fail "no screenshot"
  cp "$WORK/m.png" "${KEEP_SHOT:-/dev/null}$1" 2>/dev/null || true
  "$PYTHON" - "$WORK/m.png" <<'COUNT'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
band = [shot.getpixel((x, y)) for y in range(9, 35) for x in range(350, 450)]
print(sum(p == (32, 44, 66) for p in band),
      sum(p[0] > 200 and p[1] > 190 and p[2] > 150 for p in band))
COUNT
}
open_game
read -r navy light < <(banner_pixels .before.png)
xdotool key m
sleep 0.3
read -r navy_on light_on < <(banner_pixels .off.png)
((navy_on > 400 && light_on > 100 && navy_on > navy + 300)) ||
  fail "no notice after M: $navy_on navy, $light_on light (before: $navy, $light)"
sleep 2
read -r navy_after light_after < <(banner_pixels .gone.png)
((navy_after == navy && light_after == light)) || fail "the notice stayed: $navy_after navy, $light_after light"
wait_for_picture "$ID" "$SOURCE/Data/bg_start.bmp" $START_X $START_Y
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 && ! -s $WORK/game.err ]] || fail "M: exit code $GAME_STATUS: $(cat "$WORK/game.err")"

# ---- no usable audio driver: plays on, one line --------------------------------
export SDL_AUDIODRIVER=nonexistent
open_game
click_start
hold_key space 0.3
hold_key Right 0.5
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "without sound: exit code $GAME_STATUS: $(cat "$WORK/game.err")"
[[ $(wc -l <"$WORK/game.err") == 1 ]] && grep -q "no sound" "$WORK/game.err" ||
  fail "without sound, not one line: $(cat "$WORK/game.err")"
echo "sound: passed"
