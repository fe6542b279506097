#!/bin/bash
# The board in the real window, against a real vendra-board on a loopback
# port (its SQLite database in the test's folder), the settings and the kept
# games in folders of the test's own: with the board on, a game played to
# its game over is on the board with the score its kept file replays to,
# and its rank is on the game-over screen; with the board stopped the game
# plays, is kept, and is sent at the next start once the board is back;
# the game on the board watched from the pause menu's panels plays in the
# window to the same score, and Escape goes on to a fresh game; `vendra
# --daily` twice the same day: two games, one ranked, its rank line naming
# both boards; leaving the board from the options, confirmed (the board
# down: nothing forgotten; back: the player deleted there, the key
# forgotten); `vendra --leave-board` forgets a key the board never knew. The
# player's key is kept in the settings and never written out.
# Usage: board.sh VENDRA_BINARY SOURCE_DIR VENDRA_SIM_BINARY VENDRA_BOARD_BINARY [SHOT_FOLDER]
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
SIM=$(realpath "$3")
BOARD=$(realpath "$4")
SHOTS=${5:-}
source "$(dirname "$0")/lib.sh"
KEPT=$XDG_DATA_HOME/vendra
export XDG_CONFIG_HOME=$WORK/config
SETTINGS=$XDG_CONFIG_HOME/vendra/settings.ini
BOARD_PID=
PORT=0
# The board's database in memory where the machine has it: what the board
# says, not how fast a loaded disk syncs, is what is tested here, and the
# game waits only a second for a session.
DATABASE=$(mktemp -d /dev/shm/vendra-board.XXXXXX 2>/dev/null || echo "$WORK")
start_xvfb

stop_board() {
  if [[ -n $BOARD_PID ]] && kill -0 "$BOARD_PID" 2>/dev/null; then
    kill "$BOARD_PID" 2>/dev/null
    wait "$BOARD_PID" 2>/dev/null || true
  fi
  BOARD_PID=
}
trap 'stop_board; [[ $DATABASE == "$WORK" ]] || rm -rf "$DATABASE"; cleanup' EXIT

# The board on 127.0.0.1, on the port it had before (0 the first time: one
# it finds).
start_board() {
  rm -f "$WORK/board.out"
  "$BOARD" serve --listen "127.0.0.1:$PORT" --database "sqlite:$DATABASE/board.db" --data "$SOURCE/Data" \
    --play-time-factor 0 >"$WORK/board.out" 2>"$WORK/board.err" &
  BOARD_PID=$!
  local deadline=$((SECONDS + 10))
  until grep -q "listening on" "$WORK/board.out" 2>/dev/null; do
    kill -0 "$BOARD_PID" 2>/dev/null || fail "vendra-board did not start: $(cat "$WORK/board.err")"
    ((SECONDS < deadline)) || fail "vendra-board did not say where it listens"
    sleep 0.05
  done
  PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/board.out" | head -n1)
  [[ -n $PORT ]] || fail "no port in: $(cat "$WORK/board.out")"
}

# "SCORE LEVEL" of a kept file as vendra-sim replays it.
replayed() {
  "$SIM" --data "$SOURCE/Data" --replay "$1" 2>"$WORK/sim.err" | "$PYTHON" -c '
import json, sys
document = json.load(sys.stdin)
print(document["final"]["Score"], document["final"]["Level"])' || fail "$(basename "$1") does not replay"
}

kept_files() {
  find "$KEPT" -maxdepth 1 -name '*.replay' -type f -printf '%f\n' 2>/dev/null | sort
}

boards() {
  "$VENDRA" --board-top >"$WORK/top.out" 2>"$WORK/top.err" || fail "--board-top: $(cat "$WORK/top.err")"
}

# Dives into the ground until the game is over.
crash() {
  for _ in 1 2 3 4 5; do
    hold_key Down 0.2
    local deadline=$((SECONDS + 8))
    while ((SECONDS < deadline)); do
      import -window "$ID" "png:$WORK/over.png" 2>/dev/null &&
        "$PYTHON" "$HERE/picture_check.py" "$WORK/over.png" "$SOURCE/Data/bg_gameover.bmp" 300 200 \
          --transparent --exclude 0,285,799,360 2>/dev/null && return 0
      sleep 0.05
    done
  done
  fail "the plane did not crash"
}

# The board's rank line on its plate below the game-over panel, its words
# lettered in cream: seen within 30 s.
expect_board_line() {
  local deadline=$((SECONDS + 30)) shot="$WORK/rank.png"
  while ((SECONDS < deadline)); do
    import -window "$ID" "png:$shot" 2>/dev/null
    "$PYTHON" - "$shot" <<'LINE' && return 0
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
strip = [shot.getpixel((x, y)) for x in range(260, 540) for y in range(322, 344)]
navy = sum(1 for p in strip if p == (32, 44, 66))
cream = sum(1 for p in strip if p == (250, 240, 214))
sys.exit(0 if navy > 500 and cream > 40 else 1)
LINE
    sleep 0.1
  done
  fail "no board line under the game-over panel: $(cat "$WORK/game.err")"
}

close_game() {
  "$PYTHON" "$HERE/close_window.py" "$ID"
  wait_for_game_exit
  [[ $GAME_STATUS == 0 ]] || fail "exit code $GAME_STATUS: $(cat "$WORK/game.err")"
}

start_board
mkdir -p "$(dirname "$SETTINGS")"
printf 'board = http://127.0.0.1:%s\nboard_send = true\nname = Window Test\n' "$PORT" >"$SETTINGS"

# ---- a game played to its game over is on the board -----------------------
# The board answers its first requests (its database made) before the game
# asks for a session: a game asks for at most a second, and a loaded machine
# may take longer than that for a cold board's first write. A session that
# came too late all the same (the game says so) is played again, once.
boards
for try in 1 2; do
  asked=$(grep -c "POST /v1/sessions " "$WORK/board.err" || true)
  open_game
  click_start
  crash
  if [[ $try == 1 ]] && grep -q "did not answer in time" "$WORK/game.err"; then
    echo "the board answered the session too late under load: once more"
    close_game
    rm -f "$KEPT"/*.replay
    continue
  fi
  break
done
expect_board_line
[[ -n $SHOTS ]] && cp "$WORK/rank.png" "$SHOTS/board-rank-line.png"
# The pause menu's Board: the panels over the paused game, the game on it.
# Right: the all-time board, where the game is (today's holds the day's
# challenges).
xdotool key Escape sleep 0.3 key Down sleep 0.1 key Down sleep 0.1 key Return sleep 0.3 key Right
deadline=$((SECONDS + 10))
until import -window "$ID" "png:$WORK/panel.png" 2>/dev/null && "$PYTHON" - "$WORK/panel.png" <<'PANEL'; do
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
rim = shot.getpixel((51, 146)) == (252, 222, 134)
# "Window Test" on the list's first line, in gold: the player's own line.
listed = sum(1 for x in range(120, 240) for y in range(170, 190) if shot.getpixel((x, y)) == (252, 222, 134))
sys.exit(0 if rim and listed > 20 else 1)
PANEL
  ((SECONDS < deadline)) || { cp "$WORK/panel.png" "${SHOTS:-/tmp}/board-panel-fail.png"; fail "no board panel from the pause menu"; }
  sleep 0.1
done
[[ -n $SHOTS ]] && cp "$WORK/panel.png" "$SHOTS/board-panel-window.png"
first=$(kept_files)
[[ $(wc -l <<<"$first") == 1 ]] || fail "one game played, kept: $first"
read -r score level < <(replayed "$KEPT/$first")
# ---- the game on the board watched in the window ------------------------------
# Down lights its line, whose foot offers Watch; Enter fetches its replay and
# plays it in the window to its end, where the panel says its score; nothing
# is sent meanwhile; Escape goes on to a fresh game, the window staying.
xdotool key Down
sleep 0.3
import -window "$ID" "png:$WORK/lit.png"
[[ -n $SHOTS ]] && cp "$WORK/lit.png" "$SHOTS/board-panel-lit.png"
# The game asks for the next game session's board session ahead, some 10 s
# after this one began: asked before Watch is chosen, it is not posted while
# watching; waited for (its line in the board's log), so that it is not
# taken for one.
deadline=$((SECONDS + 20))
until (($(grep -c "POST /v1/sessions " "$WORK/board.err" || true) >= asked + 2)) || ((SECONDS >= deadline)); do
  sleep 0.1
done
posted=$(grep -c "POST" "$WORK/board.err" || true)
xdotool key Return
sleep 3
import -window "$ID" "png:$WORK/watching.png"
[[ -n $SHOTS ]] && cp "$WORK/watching.png" "$SHOTS/board-watching.png"
deadline=$((SECONDS + 60))
until grep -q "^Vendra: watched: " "$WORK/game.err"; do
  ((SECONDS < deadline)) || fail "the game on the board was not watched to its end: $(cat "$WORK/game.err")"
  kill -0 "$GAME_PID" 2>/dev/null || fail "the program ended while watching: $(cat "$WORK/game.err")"
  sleep 0.1
done
grep -q "^Vendra: watched: Replay finished: score $score, level $level$" "$WORK/game.err" ||
  fail "the watched game ended otherwise than its kept file ($score, $level): $(grep watched "$WORK/game.err")"
sleep 0.3
import -window "$ID" "png:$WORK/watched.png"
[[ -n $SHOTS ]] && cp "$WORK/watched.png" "$SHOTS/board-watched-end.png"
[[ $(grep -c "POST" "$WORK/board.err" || true) == "$posted" ]] ||
  fail "the window posted to the board while watching: $(tail -n 5 "$WORK/board.err")"
xdotool key Escape
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "Escape after the watched game ended the program: $(cat "$WORK/game.err")"
xdotool mousemove --window "$ID" 40 540
wait_for_picture "$ID" "$SOURCE/Data/bg_start.bmp" $START_X $START_Y
close_game
[[ $(kept_files) == "$first" ]] || fail "the watch kept a game: $(kept_files)"
boards
grep -qE "^ +1\. Window Test +$score  level $level " "$WORK/top.out" ||
  fail "the all-time board does not list the game at $score: $(cat "$WORK/top.out")"
# The key made once, kept in the settings, said nowhere.
key=$(sed -n 's/^board_key = //p' "$SETTINGS")
[[ $key =~ ^[0-9a-f]{64}$ ]] || fail "no key kept in the settings: $(cat "$SETTINGS")"
! grep -qF "$key" "$WORK/game.err" "$WORK/top.out" "$WORK/top.err" "$WORK/board.err" ||
  fail "the key was written out"
grep -q "(you)" "$WORK/top.out" || fail "the player's own line is not marked: $(cat "$WORK/top.out")"

# ---- the board stopped: the game plays, is kept, and is sent later ----------
stop_board
open_game
click_start
crash
close_game
grep -q "board:" "$WORK/game.err" || fail "no word that the board did not answer: $(cat "$WORK/game.err")"
[[ $(kept_files | wc -l) == 2 ]] || fail "the game played while the board was down is not kept"
# That game had no session from the board (it was down when the game
# began): it was played offline and nothing waits. A game whose session the
# board gave, and which ended while the board was down, waits instead: the
# board goes away during play. (A session that came too late under load,
# as above: the game was offline, and is played again.)
for try in 1 2 3; do
  start_board
  open_game
  stop_board
  click_start
  crash
  if ((try < 3)) && grep -q "did not answer in time" "$WORK/game.err"; then
    echo "the board answered the session too late under load: once more"
    close_game
    continue
  fi
  break
done
# The game is kept (and handed to the board) some 2 s of ticks past its
# game over, and waits in the outbox once its send has failed.
deadline=$((SECONDS + 30))
until [[ $(grep -c "^[^ ]" "$KEPT/board-outbox.txt" 2>/dev/null) == 2 ]]; do
  ((SECONDS < deadline)) || fail "the game not sent does not wait: $(cat "$KEPT/board-outbox.txt" 2>/dev/null)"
  sleep 0.1
done
close_game
[[ $(grep -c "^[^ ]" "$KEPT/board-outbox.txt") == 2 ]] ||
  fail "the game not sent no longer waits once the window closed: $(cat "$KEPT/board-outbox.txt")"
third=$(comm -13 <(echo "$first"; kept_files | head -n2) <(kept_files) | tail -n1)
start_board
open_game
deadline=$((SECONDS + 30))
until [[ $(grep -c "^[^ ]" "$KEPT/board-outbox.txt") == 1 ]]; do
  ((SECONDS < deadline)) || fail "the waiting game was not sent: $(cat "$KEPT/board-outbox.txt")"
  sleep 0.1
done
close_game
boards
[[ $(grep -cE "^ +[0-9]+\. Window Test" <(sed -n '/^All time/,$p' "$WORK/top.out")) == 2 ]] ||
  fail "the game sent later is not on the board: $(cat "$WORK/top.out")"

# ---- the day's challenge twice: two games, one ranked ------------------------
# The first from the command line, the second from the menu screen's
# TODAY'S CHALLENGE.
for round in 1 2; do
  if [[ $round == 1 ]]; then
    xdotool mousemove 0 0
    (cd "$SOURCE" && exec "$VENDRA" --daily) 2>"$WORK/game.err" &
    GAME_PID=$!
    ID=$(wait_for_window Vendra)
    xdotool windowfocus "$ID"
  else
    open_game
    xdotool mousemove --window "$ID" 465 563 sleep 0.2 click 1
  fi
  crash
  expect_board_line
  [[ $round == 1 && -n $SHOTS ]] && cp "$WORK/rank.png" "$SHOTS/board-two-ranks-line.png"
  [[ $round == 2 && -n $SHOTS ]] && cp "$WORK/rank.png" "$SHOTS/board-practice-line.png"
  close_game
done
boards
# Both from the day's seed: the menu screen's entry started the day's game.
daily_seed=$("$PYTHON" -c 'import json, sys, urllib.request
print(json.load(urllib.request.urlopen("http://127.0.0.1:%s/v1/daily" % sys.argv[1], timeout=10))["seed"])' "$PORT")
seeds=$(kept_files | tail -n2 | while read -r f; do sed -n 's/^seed //p' "$KEPT/$f" | head -n1; done | sort -u)
[[ $seeds == "$daily_seed" ]] || fail "the day's games are not both of the day's seed $daily_seed: $seeds"
day=$(sed -n '/^Today/,/^$/p' "$WORK/top.out")
[[ $(grep -cE "^ +[0-9]+\. " <<<"$day") == 1 ]] || fail "the day's board is not one game: $(cat "$WORK/top.out")"
echo "the board's lines: $(tr '\n' '|' <"$WORK/top.out")"

# ---- leaving the board from the options, said and confirmed: with the board
# down it says so and forgets nothing; with the board back the player is
# deleted there, the key forgotten and sending off, and no later save of the
# settings brings either back --------------------------------------------------
key=$(sed -n 's/^board_key = //p' "$SETTINGS")
window_shot() { [[ -z $SHOTS ]] || import -window "$ID" "png:$SHOTS/$1"; }
open_game
# The options on the menu screen; the seventh entry down: Leave the board.
xdotool key Escape sleep 0.3
for _ in 1 2 3 4 5 6 7; do xdotool key Down sleep 0.05; done
window_shot options-leave-entry-window.png
xdotool key Return sleep 0.3
window_shot leave-confirm-window.png
stop_board
xdotool key Up sleep 0.1 key Return
deadline=$((SECONDS + 10))
until grep -q "board: Could not leave the board" "$WORK/game.err"; do
  ((SECONDS < deadline)) || fail "no word that the board was not reached: $(cat "$WORK/game.err")"
  sleep 0.1
done
grep -q "^board_key = $key$" "$SETTINGS" && grep -q "^board_send = true$" "$SETTINGS" ||
  fail "forgotten though the board was down: $(grep board "$SETTINGS")"
window_shot leave-failed-window.png
start_board
xdotool key Return  # the choice to leave is still lit: again
deadline=$((SECONDS + 10))
until grep -qE "^board_key = ?$" "$SETTINGS" && grep -q "^board_send = false$" "$SETTINGS"; do
  ((SECONDS < deadline)) || fail "the key is not forgotten: $(grep board "$SETTINGS"; cat "$WORK/game.err")"
  sleep 0.1
done
sleep 0.3
window_shot leave-done-window.png
xdotool key Escape sleep 0.3 key m sleep 0.3  # back to the options; M saves the settings
window_shot options-after-leaving-window.png
close_game
! grep -qF "$key" "$SETTINGS" || fail "the key came back into the settings"
grep -q "^board_send = false$" "$SETTINGS" || fail "sending came back on: $(grep board "$SETTINGS")"
boards
! grep -q "Window Test" "$WORK/top.out" || fail "the player's name is still on the board: $(cat "$WORK/top.out")"
grep -q "deleted player" "$WORK/top.out" || fail "the games do not show as a deleted player's: $(cat "$WORK/top.out")"

# ---- vendra --leave-board: the next start made a new key, which the board
# never knew (nothing sent with it): leaving is done all the same ----------
open_game
close_game
again=$(sed -n 's/^board_key = //p' "$SETTINGS")
[[ $again =~ ^[0-9a-f]{64}$ && $again != "$key" ]] || fail "no new key at the next start: $(grep board "$SETTINGS")"
"$VENDRA" --leave-board >"$WORK/leave.out" 2>"$WORK/leave.err" || fail "--leave-board: $(cat "$WORK/leave.err")"
grep -qE "^board_key = ?$" "$SETTINGS" && grep -q "^board_send = false$" "$SETTINGS" ||
  fail "the key is not forgotten: $(grep board "$SETTINGS")"
grep -q "You have left the board" "$WORK/leave.out" || fail "--leave-board said: $(cat "$WORK/leave.out")"
