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
# "Vendra"; the program ends with exit code 1 once the box is closed.
start_xvfb
(cd "$WORK/one-missing" && exec "$WORK/bin/vendra") 2>"$WORK/err" &
GAME_PID=$!
BOX=$(wait_for_titled_window Vendra)
kill -0 "$GAME_PID" 2>/dev/null || fail "the program ended without waiting for the box"
"$PYTHON" "$HERE/close_window.py" "$BOX"
wait_for_game_exit
STATUS=$GAME_STATUS
ERR=$(cat "$WORK/err")
expect_failure "the error box" "zenitka02.bmp"
echo "start errors: passed"
