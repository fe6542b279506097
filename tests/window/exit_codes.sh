#!/bin/bash
# Ending the game, again and again: a click on Exit and the close box must
# each end it with exit code 0 and nothing on stderr, every time. (SDL's
# wake-up message could reach the display after the window was gone, and the
# late X error then ended the program with exit code 1 in about one close of
# four.)
# Usage: exit_codes.sh VENDRA_BINARY SOURCE_DIR
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
DATA=$SOURCE/Data
source "$(dirname "$0")/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
[[ -f $DATA/bg_exit.bmp ]] || fail "no pictures in $DATA"
start_xvfb

for round in 1 2 3 4 5 6 7 8 9 10 11 12; do
  # The pointer off the window, where the last round's click left it over Exit.
  xdotool mousemove 0 0
  (cd "$SOURCE" && exec "$VENDRA") 2>"$WORK/game.err" &
  GAME_PID=$!
  ID=$(wait_for_window Vendra)
  wait_for_picture "$ID" "$DATA/bg_exit.bmp" $EXIT_X $EXIT_Y
  if ((round % 4)); then
    how="a click on Exit"
    xdotool mousemove --window "$ID" $EXIT_IN_X $EXIT_IN_Y
    sleep 0.2
    xdotool click 1 2>/dev/null
  else
    how="the close box"
    "$PYTHON" "$HERE/close_window.py" "$ID"
  fi
  wait_for_game_exit
  [[ $GAME_STATUS == 0 ]] || fail "round $round, $how: exit code $GAME_STATUS: $(cat "$WORK/game.err")"
  [[ ! -s $WORK/game.err ]] || fail "round $round, $how: the game wrote: $(cat "$WORK/game.err")"
done
echo "exit codes: passed"
