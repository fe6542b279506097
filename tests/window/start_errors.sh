#!/bin/bash
# What the program does when it cannot start: pictures missing (with and
# without a display), and no display at all. Each ends with exit code 1 and
# a message saying why; with a display the message also shows in a box.
# Usage: start_errors.sh VENDRA_BINARY SOURCE_DIR
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
[[ -f $SOURCE/Data/bg.bmp ]] || fail "no pictures in $SOURCE/Data"

# Runs the program without a display in folder $1; sets STATUS and ERR.
run_headless() {
  STATUS=0
  (cd "$1" && exec env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$2") >"$WORK/out" \
    2>"$WORK/err" || STATUS=$?
  ERR=$(cat "$WORK/err")
}

expect_failure() {
  local what=$1 needle=$2
  [[ $STATUS == 1 ]] || fail "$what: exit code $STATUS, expected 1 ($ERR)"
  grep -qF -- "$needle" "$WORK/err" || fail "$what: no \"$needle\" in the message: $ERR"
}

# A copy of the program away from the source tree, so that no Data folder
# beside it or beside its parent can be found.
mkdir -p "$WORK/bin" "$WORK/nothing"
cp "$VENDRA" "$WORK/bin/vendra"
if [[ ! -d /usr/local/share/vendra/Data && ! -d /usr/share/vendra/Data ]]; then
  run_headless "$WORK/nothing" "$WORK/bin/vendra"
  expect_failure "no Data folder anywhere" "Data/bg.bmp"
fi

# A Data folder with the pictures but one.
mkdir -p "$WORK/one-missing/Data"
cp "$SOURCE"/Data/*.bmp "$WORK/one-missing/Data/"
rm "$WORK/one-missing/Data/zenitka02.bmp"
run_headless "$WORK/one-missing" "$WORK/bin/vendra"
expect_failure "zenitka02.bmp missing" "zenitka02.bmp"

# A picture file that is no picture.
mkdir -p "$WORK/corrupt/Data"
cp "$SOURCE"/Data/*.bmp "$WORK/corrupt/Data/"
printf 'BM not really a picture' >"$WORK/corrupt/Data/palm02.bmp"
run_headless "$WORK/corrupt" "$WORK/bin/vendra"
expect_failure "palm02.bmp corrupt" "palm02.bmp"

# Every picture there but no display: SDL would fall back to an invisible
# window; the program refuses.
run_headless "$SOURCE" "$VENDRA"
expect_failure "no display" "no display"

# With a display the missing picture shows in an error box captioned
# "Vendra", also where SDL's own box cannot show: this Xvfb has only its
# built-in fonts, as a fresh machine without the X font packages, and no
# zenity can be found on the game's PATH, whether installed or not. The
# program ends with exit code 1 once the box is dismissed, whichever way.
start_xvfb
for how in Enter Escape "a click on OK" "the close box"; do
  (cd "$WORK/one-missing" && exec env PATH="$WORK/nothing" "$WORK/bin/vendra") 2>"$WORK/err" &
  GAME_PID=$!
  BOX=$(wait_for_titled_window Vendra)
  sleep 0.3
  kill -0 "$GAME_PID" 2>/dev/null || fail "$how: the program ended without waiting for the box"
  if [[ $how == Enter ]]; then
    import -window "$BOX" "png:$WORK/box.png" 2>/dev/null || fail "no screenshot of the box"
    # A tidy box: the red sign, a good deal of black lettering, a light face.
    "$PYTHON" - "$WORK/box.png" <<'CHECK' || fail "the box shows no message: $(cat "$WORK/err")"
import sys
from PIL import Image
box = Image.open(sys.argv[1]).convert("RGB")
colours = box.getcolors(box.width * box.height)
count = {colour: n for n, colour in colours}
ok = count.get((200, 48, 40), 0) > 200 and count.get((0, 0, 0), 0) > 300 \
    and count.get((255, 255, 255), 0) > box.width * box.height // 3
sys.exit(0 if ok else 1)
CHECK
  fi
  read -r width height < <(xwininfo -id "$BOX" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  case $how in
    Enter | Escape)
      xdotool windowfocus "$BOX" 2>/dev/null || true
      xdotool key "$([[ $how == Enter ]] && echo Return || echo Escape)"
      ;;
    "a click on OK")
      xdotool mousemove --window "$BOX" $((width - 16 - 44)) $((height - 12 - 14))
      sleep 0.1
      xdotool click 1
      ;;
    "the close box")
      "$PYTHON" "$HERE/close_window.py" "$BOX"
      ;;
  esac
  wait_for_game_exit
  STATUS=$GAME_STATUS
  ERR=$(cat "$WORK/err")
  expect_failure "the error box, closed by $how" "zenitka02.bmp"
done
echo "start errors: passed"
