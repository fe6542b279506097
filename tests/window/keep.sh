#!/bin/bash
# Kept games in the real window, with a data folder of the test's own
# (XDG_DATA_HOME): a game played to its game over is kept, ranked on the
# game-over screen, replays headless to the score and level `--best` lists;
# the ten best and the twenty latest stay; two games at once both keep
# theirs; a missing, damaged or folder index, a read-only folder, junk named
# like kept games and an edited replay each keep every good game and say
# what they did. Prints how soon after the game-over screen the file was
# there.
# Usage: keep.sh VENDRA_BINARY SOURCE_DIR VENDRA_SIM_BINARY VENDRA_AUTOPLAY_BINARY
set -euo pipefail
VENDRA=$(realpath "$1")
SOURCE=$(realpath "$2")
SIM=$(realpath "$3")
AUTOPLAY=$(realpath "$4")
source "$(dirname "$0")/lib.sh"
KEPT=$XDG_DATA_HOME/vendra
start_xvfb

# "SCORE LEVEL" of a replay file as vendra-sim replays it; every checksum
# must match to its end line.
replayed() {
  "$SIM" --data "$SOURCE/Data" --replay "$1" 2>"$WORK/sim.err" | "$PYTHON" -c '
import json, sys
document = json.load(sys.stdin)
if document["replay"]["outcome"] != "finished":
    sys.exit("outcome " + document["replay"]["outcome"])
print(document["final"]["Score"], document["final"]["Level"])' ||
    fail "$(basename "$1") does not replay: $(cat "$WORK/sim.err")"
}

kept_files() {
  find "$KEPT" -maxdepth 1 -name '*.replay' -type f -printf '%f\n' | sort
}

best() {
  "$VENDRA" --best >"$WORK/best.out" 2>"$WORK/best.err" || fail "--best: exit code $?: $(cat "$WORK/best.err")"
}

# The game-over panel, seen within SECONDS.
game_over_within() {
  local deadline=$((SECONDS + $1)) shot="$WORK/over.png"
  while ((SECONDS < deadline)); do
    import -window "$ID" "png:$shot" 2>/dev/null &&
      "$PYTHON" "$HERE/picture_check.py" "$shot" "$SOURCE/Data/bg_gameover.bmp" 300 200 \
        --transparent --exclude 0,290,799,330 2>/dev/null && return 0
    sleep 0.02
  done
  return 1
}

# Dives into the ground until the game is over.
crash() {
  for _ in 1 2 3 4 5; do
    hold_key Down 0.2
    game_over_within 8 && return 0
  done
  fail "the plane did not crash"
}

# The rank line under the game-over panel: light letters on a navy panel.
expect_rank_line() {
  local deadline=$((SECONDS + 5)) shot="$WORK/rank.png"
  while ((SECONDS < deadline)); do
    import -window "$ID" "png:$shot" 2>/dev/null
    "$PYTHON" - "$shot" <<'LINE' && return 0
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
strip = [shot.getpixel((x, y)) for x in range(300, 500) for y in range(290, 310)]
navy = sum(1 for p in strip if p == (32, 44, 66))
light = sum(1 for p in strip if p[0] > 200 and p[1] > 190 and p[2] > 150)
sys.exit(0 if navy > 200 and light > 20 else 1)
LINE
    sleep 0.1
  done
  cp "$shot" "${KEEP_SHOT:-/dev/null}" 2>/dev/null || true
  fail "no rank line under the game-over panel"
}

close_game() {
  "$PYTHON" "$HERE/close_window.py" "$ID"
  wait_for_game_exit
  [[ $GAME_STATUS == 0 ]] || fail "exit code $GAME_STATUS: $(cat "$WORK/game.err")"
}

# ---- a game played to its game over is kept and ranked ---------------------
open_game
click_start
crash
seen=$(date +%s%N)
until [[ -n $(kept_files) ]]; do
  (($(date +%s%N) - seen < 5000000000)) || fail "no game kept 5 s after the game over"
  sleep 0.005
done
echo "kept $((($(date +%s%N) - seen) / 1000000)) ms after the game-over screen was seen"
expect_rank_line
[[ -n ${KEEP_SHOT:-} ]] && cp "$WORK/rank.png" "$KEEP_SHOT"
close_game
[[ ! -s $WORK/game.err ]] || fail "the game wrote: $(cat "$WORK/game.err")"
first=$(kept_files)
[[ $(wc -l <<<"$first") == 1 ]] || fail "one game played, kept: $first"
read -r score level < <(replayed "$KEPT/$first")
best
grep -qxF "  1. $score  level $level  "*"  $first" <(sed 's/  [0-9]*:[0-9][0-9]  .*  /  *  /' "$WORK/best.out") ||
  fail "--best does not list $first at $score, level $level: $(cat "$WORK/best.out")"
[[ -f $KEPT/index.txt ]] || fail "no index written"
# Watching it shows its end: the game-over screen (the game ran on past its
# game over), then the replay's end notice over the dimmed picture.
xdotool mousemove 0 0
(cd "$SOURCE" && exec "$VENDRA" --watch 1) 2>"$WORK/game.err" &
GAME_PID=$!
ID=$(wait_for_window Vendra)
game_over_within 90 || fail "--watch 1 never showed the game-over screen: $(cat "$WORK/game.err")"
deadline=$((SECONDS + 10))
# (The game-over panel no longer shows undimmed, and a navy plate with a
# gold heading is in the middle.)
until import -window "$ID" "png:$WORK/notice.png" 2>/dev/null &&
  ! "$PYTHON" "$HERE/picture_check.py" "$WORK/notice.png" "$SOURCE/Data/bg_gameover.bmp" 300 200 \
    --transparent --exclude 0,290,799,330 2>/dev/null && "$PYTHON" - "$WORK/notice.png" <<'NOTICE'; do
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
middle = [shot.getpixel((x, y)) for x in range(250, 550, 2) for y in range(230, 370, 2)]
navy = sum(1 for p in middle if p == (32, 44, 66))
gold = sum(1 for p in middle if p == (252, 222, 134))  # the heading and the rim
sys.exit(0 if navy > 1000 and gold > 50 else 1)
NOTICE
  ((SECONDS < deadline)) || { cp "$WORK/notice.png" /tmp/keep-notice-fail.png 2>/dev/null || true
    fail "no end notice after the game-over screen: $(cat "$WORK/game.err")"; }
  sleep 0.1
done
[[ -n ${KEEP_SHOT:-} ]] && cp "$WORK/notice.png" "${KEEP_SHOT%.png}-notice.png"
close_game

# ---- better games take first place; the eleventh best stays while recent ----
# Thirteen older games of the bot, each better than the one played.
# YEAR "now": a millisecond apart, a second ago (a time to come would count
# for less than any gone by).
seed_games() {  # FIRST_SEED COUNT YEAR: COUNT games from the seeds that crash, one a day
  local seed=$1 made=0 second
  second=$(date -u -d "@$(($(date +%s) - 1))" +%Y%m%d-%H%M%S)
  while ((made < $2)); do
    ((seed < $1 + 3 * $2)) || fail "the bot crashed with too few seeds from $1"
    local name="${3}01$(printf '%02d' $((made + 1)))-120000-000-9.replay"
    [[ $3 == now ]] && name="$second-$(printf '%03d' $((made + 1)))-8.replay"
    if "$AUTOPLAY" --data "$SOURCE/Data" --seed "$seed" --until crash-with-damage \
      --out "$KEPT/$name" >/dev/null 2>&1; then
      made=$((made + 1))
    fi
    seed=$((seed + 1))
  done
}
seed_games 1 13 2020
best
read -r top_score _ < <(for f in "$KEPT"/2020*.replay; do replayed "$f"; done | sort -n -r | head -n1)
grep -q "^  1\. $top_score  level" "$WORK/best.out" || fail "the best game is not first: $(cat "$WORK/best.out")"
grep -q "  $first\$" "$WORK/best.out" || fail "$first is gone: $(cat "$WORK/best.out")"
! grep -q "^ *[0-9]*\. .*  $first\$" "$WORK/best.out" || fail "$first is among the best: $(cat "$WORK/best.out")"
[[ $(kept_files | wc -l) == 14 ]] || fail "14 games, kept: $(kept_files | wc -l)"
# --watch N replays the Nth best in the window; there is no 11th.
status=0
"$VENDRA" --watch 11 2>"$WORK/watch.err" || status=$?
[[ $status == 2 ]] && grep -q "no game 11 among the best" "$WORK/watch.err" ||
  fail "--watch 11: exit code $status: $(cat "$WORK/watch.err")"
xdotool mousemove 0 0
(cd "$SOURCE" && exec "$VENDRA" --watch 1) 2>"$WORK/game.err" &
GAME_PID=$!
ID=$(wait_for_window Vendra)
# Play shows after a second of the menu and the level's intro.
for _ in 1 2; do
  (wait_for_picture "$ID" "$SOURCE/Data/bg_score.bmp" 10 10 --transparent --exclude 85,10,229,41) \
    2>/dev/null && break
done
wait_for_picture "$ID" "$SOURCE/Data/bg_score.bmp" 10 10 --transparent --exclude 85,10,229,41
xdotool windowfocus "$ID" key Escape
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] && grep -q "replay stopped at tick" "$WORK/game.err" ||
  fail "--watch 1: exit code $GAME_STATUS: $(cat "$WORK/game.err")"
# Twenty later ones push it out of the latest too: it goes, and so do the
# older ones that are neither among the best nor the latest.
seed_games 100 20 now
best
[[ ! -e $KEPT/$first ]] || fail "$first stays, neither among the best nor the latest"
[[ $(kept_files | wc -l) -le 30 ]] || fail "more than 30 kept: $(kept_files | wc -l)"
[[ $(grep -c "^ *[0-9]*\. " "$WORK/best.out") == 10 ]] || fail "not ten best: $(cat "$WORK/best.out")"

# ---- two games at once both keep theirs --------------------------------------
rm "$KEPT"/*-8.replay  # the games played here are among the latest again
before=$(kept_files)
open_game
one=$GAME_PID one_id=$ID
click_start
xdotool mousemove 0 0
(cd "$SOURCE" && exec "$VENDRA") 2>"$WORK/second.err" &
GAME_PID=$!
deadline=$((SECONDS + 10))
until ID=$(xdotool search --onlyvisible --name '^Vendra$' | grep -vx "$one_id" | head -n1) && [[ -n $ID ]]; do
  ((SECONDS < deadline)) || fail "the second game's window did not show"
  sleep 0.05
done
wait_for_picture "$ID" "$SOURCE/Data/bg_start.bmp" $START_X $START_Y
xdotool windowfocus "$ID"
click_start
for id in "$ID" "$one_id"; do "$PYTHON" "$HERE/close_window.py" "$id"; done
wait_for_game_exit
GAME_PID=$one
wait_for_game_exit
new=$(comm -13 <(echo "$before") <(kept_files))
[[ $(wc -l <<<"$new") == 2 ]] ||
  fail "two games closed during play, kept: $new; $(cat "$WORK/game.err" "$WORK/second.err")"
for f in $new; do replayed "$KEPT/$f" >/dev/null; done

# ---- the index missing, damaged, a folder -------------------------------------
good=$(kept_files)
check_all_listed() {
  for f in $good; do
    [[ -e $KEPT/$f ]] || continue
    grep -q "  $f\$" "$WORK/best.out" || fail "$1: $f not listed: $(cat "$WORK/best.out")"
  done
}
rm "$KEPT/index.txt"
best
grep -q "there was none" "$WORK/best.err" || fail "a missing index is not told: $(cat "$WORK/best.err")"
check_all_listed "index missing"
head -c 40 /dev/urandom >"$KEPT/index.txt"
best
grep -q "was damaged" "$WORK/best.err" || fail "a damaged index is not told: $(cat "$WORK/best.err")"
head -n1 "$KEPT/index.txt" | grep -qx "vendra-kept 2" || fail "the damaged index was not made anew"
check_all_listed "index damaged"
good=$(kept_files)
rm "$KEPT/index.txt" && mkdir "$KEPT/index.txt"
best
grep -q "is not a file" "$WORK/best.err" || fail "an index folder is not told: $(cat "$WORK/best.err")"
check_all_listed "index a folder"
[[ $(kept_files) == "$good" ]] || fail "a game was lost with the index a folder"
rmdir "$KEPT/index.txt"
best

# ---- an edited replay is listed as such, its score never shown ---------------
victim=$(kept_files | grep "^2020" | head -n1)
sed -i '0,/ down 32$/s// down 17/; 0,/ down 40$/s// down 38/' "$KEPT/$victim"
best
grep -q "Not listed:" "$WORK/best.out" && grep -q "$victim: does not replay" "$WORK/best.out" ||
  fail "the edited $victim is not listed as such: $(cat "$WORK/best.out")"
grep -q "$victim: the index said it replays" "$WORK/best.err" || fail "not told: $(cat "$WORK/best.err")"
! grep -q "^ .*  $victim\$" <(sed '/Not listed:/,$d' "$WORK/best.out") || fail "$victim's score is shown"
[[ -e $KEPT/$victim ]] || fail "the edited file was deleted"

# ---- junk named like kept games: the game still starts, bounded --------------
truncate -s 300M "$KEPT/20210101-000000-000-1.replay"
mkdir "$KEPT/20210101-000000-000-2.replay"
mkfifo "$KEPT/20210101-000000-000-3.replay"
head -c 100000 /dev/urandom >"$KEPT/20210101-000000-000-4.replay"
# A write cut short long ago is tidied away; a young one may be another
# program's write under way and stays.
printf 'vendra-replay 1\n' >"$KEPT/.20210101-000000-000-5.replay.part"
touch -d '2 hours ago' "$KEPT/.20210101-000000-000-5.replay.part"
printf 'vendra-replay 1\n' >"$KEPT/.20210101-000000-000-6.replay.part"
# Files of other names, far more than the kept games checked at start, hide
# none.
(cd "$KEPT" && seq -f "other-%g" 20000 | xargs touch)
started=$SECONDS
best
[[ ! -e $KEPT/.20210101-000000-000-5.replay.part ]] || fail "a stale write was left behind"
[[ -e $KEPT/.20210101-000000-000-6.replay.part ]] || fail "a write under way was removed"
((SECONDS - started < 10)) || fail "--best took $((SECONDS - started)) s over junk"
grep -q "20210101-000000-000-1.replay.*larger" "$WORK/best.out" || fail "the huge file: $(cat "$WORK/best.out")"
grep -q "20210101-000000-000-2.replay' is named like a kept game but is no file" "$WORK/best.err" ||
  fail "the folder: $(cat "$WORK/best.err")"
grep -q "20210101-000000-000-4.replay" "$WORK/best.out" || fail "the random bytes: $(cat "$WORK/best.out")"
good=$(grep -v -x -F "$victim" <<<"$good") check_all_listed "20000 files of other names"
find "$KEPT" -maxdepth 1 -name 'other-*' -delete
open_game
close_game

# ---- a folder the game cannot write: one message, the game goes on ----------
before=$(kept_files)
if ((EUID == 0)); then
  # Root writes anywhere: the game runs as nobody, to whom the folder is
  # read-only.
  chmod 755 "$WORK" "$XDG_DATA_HOME"
  printf '#!/bin/bash\nexec setpriv --reuid=65534 --regid=65534 --clear-groups %q "$@"\n' \
    "$VENDRA" >"$WORK/as-nobody"
  chmod 755 "$WORK/as-nobody"
  real=$VENDRA VENDRA=$WORK/as-nobody
  open_game
  VENDRA=$real
else
  chmod 555 "$KEPT"
  open_game
fi
for round in 1 2; do
  click_start
  crash
  expect_rank_line
  xdotool mousemove --window "$ID" 400 400 key Return
  wait_for_picture "$ID" "$SOURCE/Data/bg_start.bmp" $START_X $START_Y
done
close_game
[[ $(grep -c "cannot" "$WORK/game.err") == 1 ]] || fail "not one message: $(cat "$WORK/game.err")"
grep -q "the game goes on" "$WORK/game.err" || fail "$(cat "$WORK/game.err")"
[[ $(kept_files) == "$before" ]] || fail "the read-only folder changed"
((EUID == 0)) || chmod 755 "$KEPT"
echo "every kept-games case passed"
