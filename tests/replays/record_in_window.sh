#!/bin/bash
# Records the window's replay fixtures anew by playing the real game under a
# private Xvfb, driven by xdotool as a person would. Run it on purpose only,
# when a change of the game's behaviour is meant: the tests replay these
# files and require every checksum to match.
#   window-menu.replay       the pointer over both buttons, a click beside them, Exit
#   window-crash.replay      Start, a dive into the ground, the game-over screen, the close box
#   window-game-over.replay  Start, shots and a bomb, the top edge until the plane is out
#                            of control, the crash, back to the menu, Exit
# Usage: tests/replays/record_in_window.sh build/vendra [SOURCE_DIR]
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "${2:-$(dirname "$0")/../..}")
OUT=$SOURCE/tests/replays
source "$SOURCE/tests/window/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
start_xvfb

# Records one session: runs the function named SESSION with the game open,
# then checks that the game ended with exit code 0 and moves the file into
# place.
record() {
  local name=$1 session=$2
  rm -f "$WORK/$name" "$WORK/$name.part"
  open_game --record "$WORK/$name"
  "$session"
  wait_for_game_exit
  [[ $GAME_STATUS == 0 ]] || fail "$name: exit code $GAME_STATUS: $(cat "$WORK/game.err")"
  [[ -f $WORK/$name ]] || fail "$name was not written"
  cp "$WORK/$name" "$OUT/$name"
  echo "$OUT/$name: $(grep -vc '^#' "$OUT/$name") lines"
}

click_exit() {
  xdotool mousemove --window "$ID" 700 500 sleep 0.2 mousemove --window "$ID" $EXIT_IN_X $EXIT_IN_Y
  wait_for_picture "$ID" "$SOURCE/Data/bg_exit2.bmp" $EXIT_X $EXIT_Y
  xdotool click 1
}

menu_session() {
  xdotool mousemove --window "$ID" 300 300 sleep 0.3 mousemove --window "$ID" $START_IN_X $START_IN_Y
  wait_for_picture "$ID" "$SOURCE/Data/bg_start2.bmp" $START_X $START_Y
  xdotool mousemove --window "$ID" 400 560 sleep 0.3 click 1 sleep 0.3
  xdotool mousemove --window "$ID" $EXIT_IN_X $EXIT_IN_Y
  wait_for_picture "$ID" "$SOURCE/Data/bg_exit2.bmp" $EXIT_X $EXIT_Y
  xdotool mousemove --window "$ID" 500 400 sleep 0.3
  click_exit
}

crash_session() {
  click_start
  hold_key Down 0.75  # about 90 degrees: the nose straight down
  wait_for_game_over
  sleep 0.5
  "$PYTHON" "$HERE/close_window.py" "$ID"
}

game_over_session() {
  click_start
  xdotool key space sleep 0.2 key space sleep 0.2 key ctrl sleep 0.3
  hold_key Right 0.5
  hold_key Up 0.75  # the nose up, into the top edge: damage until out of control
  wait_for_game_over
  sleep 0.5
  xdotool mousemove --window "$ID" 400 300 sleep 0.1 click 1
  wait_for_picture "$ID" "$SOURCE/Data/bg_start.bmp" $START_X $START_Y
  click_exit
}

record window-menu.replay menu_session
record window-crash.replay crash_session
record window-game-over.replay game_over_session
