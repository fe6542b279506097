#!/bin/bash
# Recording in the real window: a session played with the keyboard and the
# mouse replays headless with every checksum matching, the end one included,
# while a second game asked for the same file is refused as such;
# SIGTERM and SIGINT finish the file as the close box does; SIGKILL leaves
# FILE.part, a valid replay up to its last flush; a file that cannot be made
# stops the game before it starts; a write error during play is shown once
# and the game goes on unrecorded.
# Usage: record.sh VENDRA_BINARY SOURCE_DIR VENDRA_SIM_BINARY
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
SIM=$(realpath "$3")
source "$(dirname "$0")/lib.sh"

[[ -x $VENDRA ]] || fail "no program at $VENDRA"
[[ -x $SIM ]] || fail "no vendra-sim at $SIM"
[[ -f $SOURCE/Data/bg_start.bmp ]] || fail "no pictures in $SOURCE/Data"
start_xvfb

# Replays FILE headless; checks exit code 0 and the replay's outcome
# (finished or cut_short), and prints the ticks it ran.
expect_replay() {
  local file=$1 outcome=$2 status=0
  "$SIM" --data "$SOURCE/Data" --replay "$file" >"$WORK/sim.json" 2>"$WORK/sim.err" || status=$?
  [[ $status == 0 ]] || fail "vendra-sim --replay $(basename "$file"): exit code $status: $(cat "$WORK/sim.err")"
  "$PYTHON" - "$WORK/sim.json" "$outcome" <<'CHECK' || fail "$(basename "$file"): $(cat "$WORK/sim.json")"
import json, sys
replay = json.load(open(sys.argv[1]))["replay"]
if replay["outcome"] != sys.argv[2] or replay["first_mismatch"] is not None:
    sys.exit(f"outcome {replay['outcome']}, expected {sys.argv[2]}")
if replay["checks_matched"] < 2:
    sys.exit("hardly a checksum was compared")
print(replay["ticks"])
CHECK
}

# The top-level window titled "Vendra" that is not the game's: the error box.
wait_for_box() {
  local deadline=$((SECONDS + 10)) id
  while :; do
    id=$(xwininfo -root -children 2>/dev/null | awk '$2 == "\"Vendra\":" {print $1}' |
      while read -r hex; do (($hex != ${ID:-0})) && echo "$hex"; done | head -n1)
    [[ -n $id ]] && break
    ((SECONDS < deadline)) || fail "no error box appeared: $(cat "$WORK/game.err")"
    sleep 0.05
  done
  echo "$id"
}

dismiss_box() {
  local box
  box=$(wait_for_box)
  sleep 0.2
  xdotool windowfocus "$box" 2>/dev/null || true
  xdotool key Return
}

# ---- a session played in the window, closed by the close box ----------------
open_game --record "$WORK/played.replay"
[[ -f $WORK/played.replay.part ]] || fail "no played.replay.part while recording"
# A second game asked for the same file meanwhile is told that this one
# records there (not that the file was left by a game cut short), and
# leaves it be.
(cd "$SOURCE" && exec "$VENDRA" --record "$WORK/played.replay") 2>"$WORK/second.err" &
second=$!
dismiss_box
second_status=0
timeout 5 tail --pid="$second" -f /dev/null || fail "the second game did not end"
wait "$second" || second_status=$?
[[ $second_status == 1 ]] || fail "a second recording into played.replay: exit code $second_status"
grep -qF "'$WORK/played.replay.part': another vendra is recording into '$WORK/played.replay' now" \
  "$WORK/second.err" || fail "a second recording into played.replay: $(cat "$WORK/second.err")"
xdotool windowfocus "$ID"
# The focus went to the other game's box: this one paused until P.
xdotool key p
click_start
hold_key Down 0.3
xdotool key space sleep 0.1 key space
hold_key Right 0.4
xdotool key ctrl
hold_key Up 0.5
xdotool key space
xdotool mousemove --window "$ID" 400 300 sleep 0.1 click 1
sleep 0.3
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "recording: exit code $GAME_STATUS: $(cat "$WORK/game.err")"
[[ ! -s $WORK/game.err ]] || fail "recording: the game wrote: $(cat "$WORK/game.err")"
[[ -f $WORK/played.replay && ! -e $WORK/played.replay.part ]] || fail "played.replay not finished"
# Every kind of call the window makes is in the file (the key codes of
# Down, Space, Right, Ctrl and Up).
for line in " down 40" " up 40" " down 32" " down 39" " down 17" " down 38" " move 400 300" \
  " click" " end "; do
  grep -q -- "$line" "$WORK/played.replay" || fail "no \"$line\" in played.replay"
done
ticks=$(expect_replay "$WORK/played.replay" finished)
((ticks > 150)) || fail "played.replay ran only $ticks ticks"

# ---- SIGTERM and SIGINT end the session as the close box does -------------
for signal in TERM INT; do
  open_game --record "$WORK/$signal.replay"
  click_start
  hold_key Right 0.3
  kill -"$signal" "$GAME_PID"
  wait_for_game_exit
  [[ $GAME_STATUS == 0 ]] || fail "SIG$signal: exit code $GAME_STATUS: $(cat "$WORK/game.err")"
  [[ -f $WORK/$signal.replay && ! -e $WORK/$signal.replay.part ]] ||
    fail "SIG$signal: $signal.replay not finished"
  expect_replay "$WORK/$signal.replay" finished >/dev/null
done

# ---- SIGKILL halfway: the part file replays up to its last flush ------------
open_game --record "$WORK/killed.replay"
click_start
killed_at=$SECONDS
for _ in 1 2 3; do
  hold_key Down 0.2
  xdotool key space
  hold_key Up 0.4
  xdotool key ctrl sleep 0.3
done
kill -KILL "$GAME_PID"
played=$((SECONDS - killed_at))
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=
[[ ! -e $WORK/killed.replay ]] || fail "SIGKILL: killed.replay exists"
[[ -f $WORK/killed.replay.part ]] || fail "SIGKILL: no killed.replay.part"
ticks=$(expect_replay "$WORK/killed.replay.part" cut_short)
# The menu, the intro (91 ticks) and about three seconds of play, less at
# most one flush period.
((ticks >= 250)) || fail "killed.replay.part replays only $ticks ticks"
echo "killed after about $played s of play: the part file replays $ticks ticks"
grep -q " down 17" "$WORK/killed.replay.part" || fail "killed.replay.part has no Ctrl"

# ---- files that cannot be made: a message naming the file, exit code 1 ------
ID=
left_before=$(sha256sum "$WORK/killed.replay.part")
for target in "$WORK/no/such/folder/x.replay" "$WORK/killed.replay"; do
  (cd "$SOURCE" && exec "$VENDRA" --record "$target") 2>"$WORK/game.err" &
  GAME_PID=$!
  dismiss_box
  wait_for_game_exit
  [[ $GAME_STATUS == 1 ]] || fail "--record $target: exit code $GAME_STATUS"
  grep -qF "'$target.part'" "$WORK/game.err" || fail "--record $target: $(cat "$WORK/game.err")"
done
grep -q "move it away" "$WORK/game.err" || fail "no advice for a part file left: $(cat "$WORK/game.err")"
[[ $(sha256sum "$WORK/killed.replay.part") == "$left_before" ]] || fail "the part file left was changed"
[[ ! -e $WORK/no ]] || fail "a folder was made"

# ---- a write error during play: shown once, the game goes on ----------------
# The file may grow to 1 KiB only; past it a write fails (EFBIG, SIGXFSZ
# ignored) as on a full disk.
xdotool mousemove 0 0
(cd "$SOURCE" && trap '' XFSZ && ulimit -f 1 && exec "$VENDRA" --record "$WORK/full.replay") \
  2>"$WORK/game.err" &
GAME_PID=$!
ID=$(wait_for_window Vendra)
wait_for_picture "$ID" "$SOURCE/Data/bg_start.bmp" $START_X $START_Y
# Pointer moves over the menu, a line each, until the file is past its bound.
for i in $(seq 1 150); do xdotool mousemove --window "$ID" $((200 + i)) $((100 + i)); done
dismiss_box
sleep 0.5
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended after the write error"
# No second box, and play goes on: Start still starts the game.
for i in $(seq 1 60); do xdotool mousemove --window "$ID" $((300 + i)) $((100 + i)); done
click_start
[[ $(xwininfo -root -children | grep -c '"Vendra":') == 1 ]] || fail "a second error box"
"$PYTHON" "$HERE/close_window.py" "$ID"
wait_for_game_exit
[[ $GAME_STATUS == 1 ]] || fail "after a write error: exit code $GAME_STATUS, expected 1"
[[ $(grep -c "cannot write '$WORK/full.replay.part': File too large" "$WORK/game.err") == 1 ]] ||
  fail "the write error not told once: $(cat "$WORK/game.err")"
grep -q "not recorded in full" "$WORK/game.err" || fail "no word at the end: $(cat "$WORK/game.err")"
[[ -f $WORK/full.replay.part && ! -e $WORK/full.replay ]] || fail "full.replay.part not kept"
echo "recording: passed"
