#!/bin/bash
# The real window with a board that never answers: a listener of the test's
# own on 127.0.0.1 takes every connection and holds it open, answering
# nothing. The game's menu shows after at most its second's wait for the
# board, the game plays to its game over and is kept, the player is told
# once that the board did not answer, and the window closes at once with
# its requests still held.
# Usage: board_hang.sh VENDRA_BINARY SOURCE_DIR
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
source "$(dirname "$0")/lib.sh"
KEPT=$XDG_DATA_HOME/vendra
SETTINGS=$XDG_CONFIG_HOME/vendra/settings.ini
HOLDER_PID=
start_xvfb
trap '[[ -z $HOLDER_PID ]] || { kill "$HOLDER_PID" 2>/dev/null; wait "$HOLDER_PID" 2>/dev/null || true; }; cleanup' EXIT

# The listener: its port first, then a line for each connection it holds
# (at most 200 held, the oldest let go).
"$PYTHON" -u -c '
import socket
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(64)
print(listener.getsockname()[1])
held = []
while True:
    connection, _ = listener.accept()
    held.append(connection)
    if len(held) > 200:
        held.pop(0).close()
    print("held")
' >"$WORK/holder.out" &
HOLDER_PID=$!
deadline=$((SECONDS + 10))
until [[ -s $WORK/holder.out ]]; do
  ((SECONDS < deadline)) || fail "the listener did not start"
  sleep 0.05
done
PORT=$(head -n1 "$WORK/holder.out")
mkdir -p "$(dirname "$SETTINGS")"
printf 'board = http://127.0.0.1:%s\nboard_send = true\nname = Hang Test\n' "$PORT" >"$SETTINGS"

started=$(date +%s%N)
open_game
shown=$((($(date +%s%N) - started) / 1000000))
echo "the menu shown ${shown} ms after the start, the board holding every request"
# A second's wait for the board beside the window's own start, with room
# for a loaded machine; a start that waited for the longer time limits of
# the board's other requests (15 s) or for ever fails here.
((shown < 8000)) || fail "the menu came ${shown} ms after the start: the start waited for the board"
[[ $(grep -c held "$WORK/holder.out") -ge 1 ]] || fail "the game never asked the board"

click_start
hold_key Down 0.2
deadline=$((SECONDS + 40))
until import -window "$ID" "png:$WORK/over.png" 2>/dev/null &&
  "$PYTHON" "$HERE/picture_check.py" "$WORK/over.png" "$SOURCE/Data/bg_gameover.bmp" 300 200 \
    --transparent --exclude 0,285,799,360 2>/dev/null; do
  ((SECONDS < deadline)) || fail "the plane did not crash"
  hold_key Down 0.2
  sleep 0.5
done
# Kept some 2 s of ticks past its game over.
deadline=$((SECONDS + 20))
until [[ -n $(find "$KEPT" -maxdepth 1 -name '*.replay' 2>/dev/null) ]]; do
  ((SECONDS < deadline)) || fail "the game was not kept: $(cat "$WORK/game.err")"
  sleep 0.1
done
told=$(grep -c "board:" "$WORK/game.err" || true)
[[ $told == 1 ]] || fail "told of the board $told times: $(cat "$WORK/game.err")"

closing=$(date +%s%N)
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "exit code $GAME_STATUS: $(cat "$WORK/game.err")"
echo "closed in $((($(date +%s%N) - closing) / 1000000)) ms with $(grep -c held "$WORK/holder.out") connections held"
echo "the game said: $(tr '\n' '|' <"$WORK/game.err")"
