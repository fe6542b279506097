#!/bin/bash
# Every program ends every failure with its documented exit code and one
# line of message, never with an abort: running out of memory while loading
# a picture (the game 1, vendra-sim 1, vendra-soak 3) or reading a scenario
# (vendra-sim 5), and vendra-soak's command line (2) and missing pictures
# (3). Memory is held short with a data limit (ulimit -d), which the
# ordinary pictures and scenarios stay far below.
# Usage: exit_codes.sh VENDRA VENDRA_SIM VENDRA_SOAK SOURCE_DIR
# (VENDRA "-" in a core-only build, which has no game program: its checks
# are left out.)
set -euo pipefail
VENDRA=$([[ $1 == - ]] && echo - || realpath "$1")
SIM=$(realpath "$2")
SOAK=$(realpath "$3")
SOURCE=$(realpath "$4")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vendra-memory.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
LIMIT_KB=60000

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a command under the limit; sets STATUS and ERR (SDL's own notes left out).
run_limited() {
  STATUS=0
  (ulimit -d $LIMIT_KB && exec env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$@") \
    >"$WORK/out" 2>"$WORK/err" || STATUS=$?
  ERR=$(grep -v XDG_RUNTIME_DIR "$WORK/err" || true)
}

expect() {
  local what=$1 code=$2 needle=$3
  [[ $STATUS == "$code" ]] || fail "$what: exit code $STATUS, expected $code ($ERR)"
  [[ $(wc -l <<<"$ERR") == 1 ]] || fail "$what: the message is not one line: $ERR"
  grep -qF -- "$needle" <<<"$ERR" || fail "$what: no \"$needle\" in the message: $ERR"
}

# The pictures, but the background as large as a picture may be
# (4096 x 4096): loading it needs some 200 MB.
mkdir -p "$WORK/game/Data"
cp "$SOURCE"/Data/*.bmp "$WORK/game/Data/"
/usr/bin/python3 - "$WORK/game/Data/bg_game.bmp" <<'PY'
import struct, sys
side = 4096
pixels = bytes([40, 90, 160]) * side * side
header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
with open(sys.argv[1], "wb") as f:
    f.write(header + info + pixels)
PY

# The ordinary pictures load well within the limit (the game then stops
# for want of a display): the limit leaves room for a normal start.
if [[ $VENDRA != - ]]; then
  run_limited bash -c "cd '$SOURCE' && exec '$VENDRA'"
  expect "the game on the ordinary pictures" 1 "no display"

  run_limited bash -c "cd '$WORK/game' && exec '$VENDRA'"
  expect "the game on a huge picture" 1 "bg_game.bmp: "
fi

echo '{"steps": [{"do": "tick"}]}' >"$WORK/tick.json"
run_limited "$SIM" --data "$SOURCE/Data" "$WORK/tick.json"
[[ $STATUS == 0 ]] || fail "vendra-sim on the ordinary pictures: exit code $STATUS ($ERR)"
run_limited "$SIM" --data "$WORK/game/Data" "$WORK/tick.json"
expect "vendra-sim on a huge picture" 1 "bg_game.bmp: "

# A scenario of 12 MB whose parsed form needs far more than the limit.
/usr/bin/python3 -c "print('{\"_padding\": [' + '0,' * 6000000 + '0], \"steps\": []}')" \
  >"$WORK/huge.json"
run_limited "$SIM" --data "$SOURCE/Data" "$WORK/huge.json"
expect "vendra-sim on a huge scenario" 5 "vendra-sim: out of memory"
run_limited "$SOAK" --ticks 10 --data "$WORK/game/Data"
expect "vendra-soak on a huge picture" 3 "bg_game.bmp: "

# Not under the limit: the soak's own faults.
LIMIT_KB=unlimited
run_limited "$SOAK" --ticks 10 --data "$SOURCE/Data"
[[ $STATUS == 0 ]] || fail "vendra-soak for 10 ticks: exit code $STATUS ($ERR)"
run_limited "$SOAK" --ticks ten
expect "vendra-soak with a bad tick count" 2 "--ticks takes a whole number, not \"ten\""
run_limited "$SOAK" --data "$WORK/nothing"
expect "vendra-soak without pictures" 3 "the game cannot start: $WORK/nothing/bg.bmp"
echo "exit codes: passed"
