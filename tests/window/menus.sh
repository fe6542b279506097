#!/bin/bash
# The menus and the kept settings in a real window under a window manager,
# with folders of the test's own for the settings and the kept games:
# Escape in play opens the pause menu (the picture stops), Escape again
# goes on; a settings file with key.fire = F makes F fire, and the game
# left by Quit to menu is kept with "down 32" in its replay; M's choice and
# the window's size are in the file after exit; the window resized to
# 1200 x 900 shows the picture filling it; --scale 2 on a 1920 x 1080
# screen opens a window that fits, with one line saying so; muted = true
# starts silent (SDL's disk audio driver writes silence).
# Usage: menus.sh VENDRA_BINARY SOURCE_DIR
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
start_xvfb 1920x1080
start_window_manager
SETTINGS=$XDG_CONFIG_HOME/vendra/settings.ini
mkdir -p "$(dirname "$SETTINGS")"

shot() {
  import -window "$ID" "png:$1" 2>"$WORK/import.log" || fail "no screenshot: $(cat "$WORK/import.log")"
}

# The pause menu's panel: the navy of the game's panels over much of the
# picture's middle, light lettering on it.
menu_shown() {
  shot "$WORK/menu.png"
  cp "$WORK/menu.png" "${KEEP_SHOT:-/dev/null}$1" 2>/dev/null || true
  "$PYTHON" - "$WORK/menu.png" <<'CHECK'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
band = [shot.getpixel((x, y)) for y in range(250, 350, 2) for x in range(260, 540, 2)]
navy = sum(p == (32, 44, 66) for p in band)
light = sum(p[0] > 200 and p[1] > 190 and p[2] > 150 for p in band)
sys.exit(0 if navy > len(band) // 3 and light > 100 else f"navy {navy}, light {light} of {len(band)}")
CHECK
}

same_over_time() {
  shot "$WORK/a.png"
  sleep 0.4
  shot "$WORK/b.png"
  "$PYTHON" - "$WORK/a.png" "$WORK/b.png" <<'CHECK'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(f).convert("RGB") for f in sys.argv[1:3])
sys.exit(0 if ImageChops.difference(a, b).getbbox() is None else 1)
CHECK
}

# ---- the player's own fire key, the pause menu, Quit to menu -----------------
printf 'key.fire = F\n# mine\n' >"$SETTINGS"
open_game
click_start
xdotool key f f f
sleep 0.3
xdotool key Escape
sleep 0.3
menu_shown .pause.png || fail "no pause menu after Escape"
same_over_time || fail "the picture moves under the pause menu"
xdotool key Escape
sleep 0.2
! same_over_time || fail "Escape again did not go on"
! menu_shown .gone.png 2>/dev/null || fail "the pause menu stayed"
# Quit to menu: the fourth entry; the game under way is kept.
xdotool key Escape
sleep 0.2
xdotool key Down Down Down Return
wait_for_picture "$ID" "$SOURCE/Data/bg_start.bmp" $START_X $START_Y
kept=
deadline=$((SECONDS + 10))
until kept=$(ls "$XDG_DATA_HOME"/vendra/*.replay 2>/dev/null | head -n1) && [[ -n $kept ]]; do
  ((SECONDS < deadline)) || fail "the game left by Quit to menu was not kept"
  sleep 0.1
done
grep -qE '^[0-9]+ down 32$' "$kept" || fail "F did not give the game 32: $(grep down "$kept" | head -5)"
! grep -qE '^[0-9]+ down 70$' "$kept" || fail "F reached the game as itself"

# ---- M's choice and the window's size are kept ------------------------------------
xdotool key m
sleep 0.2
xdotool windowsize "$ID" 1200 900
sleep 0.5
read -r width height < <(xwininfo -id "$ID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
[[ $width == 1200 && $height == 900 ]] || fail "the window is ${width}x$height, not 1200x900"
shot "$WORK/big.png"
cp "$WORK/big.png" "${KEEP_SHOT:-/dev/null}.resized.png" 2>/dev/null || true
"$PYTHON" - "$WORK/big.png" <<'CHECK' || fail "the picture does not fill the resized window"
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
assert shot.size == (1200, 900), shot.size
# Filled: no black bar at any side; the sky in the corners, the Start
# button enlarged by 1.5 at the bottom left.
for x, y in ((5, 5), (1194, 5), (600, 5), (5, 450), (1194, 450)):
    if shot.getpixel((x, y)) == (0, 0, 0):
        sys.exit(f"black at ({x}, {y})")
olive = sum(1 for x in range(50, 185) for y in range(830, 862) if shot.getpixel((x, y))[1] > shot.getpixel((x, y))[2] + 20)
sys.exit(0 if olive > 1500 else f"no Start where it belongs ({olive})")
CHECK
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "exit code $GAME_STATUS: $(cat "$WORK/game.err")"
grep -qx 'muted = true' "$SETTINGS" || fail "M's choice is not kept: $(cat "$SETTINGS")"
grep -qx 'window_size = 1200x900' "$SETTINGS" || fail "the window's size is not kept: $(cat "$SETTINGS")"
grep -qx '# mine' "$SETTINGS" || fail "the file's own line was lost"
grep -qx 'key.fire = F' "$SETTINGS" || fail "the fire key was lost"

# ---- --scale 2 on a 1920 x 1080 screen fits -------------------------------------
open_game --scale 2
read -r width height < <(xwininfo -id "$ID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
((height <= 1080 && width <= 1920)) || fail "--scale 2 opened ${width}x$height on a 1920x1080 screen"
grep -q -- "--scale 2 is larger than the screen" "$WORK/game.err" || fail "no line about --scale: $(cat "$WORK/game.err")"
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit

# ---- muted = true starts silent --------------------------------------------------
printf 'muted = true\n' >"$SETTINGS"
mkdir "$WORK/mute"
(cd "$SOURCE" && "$PYTHON" "$HERE/sound_capture.py" "$WORK/mute" 0.5 -- \
  "$VENDRA" --replay "$SOURCE/tests/replays/level1-clean.replay") || fail "muted: exit code $?"
check_silent "$WORK/mute/capture.raw" "muted by the settings" "muted = true is not silent"
echo "menus: passed"
