# Shared helpers of the window tests: a private Xvfb, the game's window,
# screenshots compared with the picture files. Sourced by the test scripts.

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The game's sound goes to SDL's silent "dummy" device unless a test asks for
# another: a machine without a sound card would otherwise have the game say
# so on stderr, which the tests read.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The Python with Pillow that CMake found (the test's environment names it).
PYTHON=${PYTHON:-/usr/bin/python3}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vendra-window.XXXXXX")
# Every game played is kept, and the settings too: into folders of the
# test's own, never the home folder's.
export XDG_DATA_HOME=$WORK/data
export XDG_CONFIG_HOME=$WORK/config
XVFB_PID=
WM_PID=
GAME_PID=

cleanup() {
  if [[ -n $GAME_PID ]] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID" 2>/dev/null
    local deadline=$((SECONDS + 3))
    while kill -0 "$GAME_PID" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
    kill -9 "$GAME_PID" 2>/dev/null || true
    wait "$GAME_PID" 2>/dev/null || true
  fi
  if [[ -n $WM_PID ]] && kill -0 "$WM_PID" 2>/dev/null; then
    kill "$WM_PID" 2>/dev/null
    wait "$WM_PID" 2>/dev/null
  fi
  if [[ -n $XVFB_PID ]] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The menu's buttons as src/game/menu_buttons.h has them (through the
# catalogue file): where each picture is drawn, and the middle of the region
# that lights it and takes its clicks.
read -r START_X START_Y START_IN_X START_IN_Y EXIT_X EXIT_Y EXIT_IN_X EXIT_IN_Y \
  < <("$PYTHON" "$HERE/../../tools/art/catalogue.py" buttons)
[[ -n $EXIT_IN_Y ]] || fail "the menu's buttons are not in tools/art/catalogue.json"

need() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (make test-deps)"
  done
}

# Starts Xvfb on a display number of its own choosing and exports DISPLAY;
# the screen is 1024 x 768 unless given as WIDTHxHEIGHT. Held keys do not
# auto-repeat (-ardelay 10000) unless a test wants it. The server gets only
# its built-in fonts (-fp built-ins), as on a fresh machine without the X
# font packages, whatever else this machine has installed. -noreset: by
# default the server resets when its last client leaves, and a game started
# in that moment finds no display and falls back to SDL's invisible one.
# XVFB_OPTIONS in the environment adds options (such as "-extension MIT-SHM",
# a server without shared memory, as a remote display is).
start_xvfb() {
  local screen=${1:-1024x768} options=()
  read -ra options <<<"${XVFB_OPTIONS:-}"
  need Xvfb xdotool import xwininfo "$PYTHON"
  exec {display_fd}>"$WORK/display"
  Xvfb -displayfd "$display_fd" -screen 0 "${screen}x24" -fp built-ins -noreset -ardelay 10000 \
    -nolisten tcp "${options[@]}" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec {display_fd}>&-
  local deadline=$((SECONDS + 10))
  until [[ -s $WORK/display ]]; do
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    ((SECONDS < deadline)) || fail "Xvfb gave no display number"
    sleep 0.05
  done
  export DISPLAY=":$(head -n1 "$WORK/display")"
  unset WAYLAND_DISPLAY
}

# Starts the small window manager openbox on the display (fullscreen needs a
# window manager to honour it) and waits until it manages the screen.
start_window_manager() {
  need openbox xprop
  openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
  WM_PID=$!
  local deadline=$((SECONDS + 10))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    kill -0 "$WM_PID" 2>/dev/null || fail "openbox did not start: $(cat "$WORK/openbox.log")"
    ((SECONDS < deadline)) || fail "openbox did not take the screen"
    sleep 0.05
  done
}

# Prints the id of the window named exactly NAME once it is mapped. The
# waits below are generous: a loaded machine can be slow to show what comes
# at once on an idle one, and a wait ends as soon as it sees what it waits for.
wait_for_window() {
  local name=$1 id
  id=$(timeout 20 xdotool search --sync --onlyvisible --name "^$name\$" | head -n1) || true
  [[ -n $id ]] || fail "no window named \"$name\" appeared"
  echo "$id"
}

# Prints the id of a top-level window titled exactly TITLE once it shows,
# for windows such as SDL's message box whose UTF-8 title xdotool cannot match.
# A window that exists but is not shown (the game's own, while it starts) is
# passed over.
wait_for_titled_window() {
  local title=$1 deadline=$((SECONDS + 20)) id candidate
  while :; do
    id=
    for candidate in $(xwininfo -root -children 2>/dev/null | awk -v t="\"$title\":" '$2 == t {print $1}'); do
      if xwininfo -id "$candidate" 2>/dev/null | grep -q "Map State: IsViewable"; then
        id=$candidate
        break
      fi
    done
    [[ -n $id ]] && break
    ((SECONDS < deadline)) || fail "no window titled \"$title\" appeared"
    sleep 0.05
  done
  echo "$id"
}

# Waits (up to 15 s) until PICTURE shows at (X, Y) of window ID; extra
# arguments go to picture_check.py (--transparent, --exclude, and --and with
# further pictures that must show in the same screenshot).
wait_for_picture() {
  local id=$1 picture=$2 x=$3 y=$4
  shift 4
  local deadline=$((SECONDS + 15)) shot="$WORK/shot.png"
  while :; do
    if import -window "$id" "png:$shot" 2>"$WORK/import.log" &&
      "$PYTHON" "$HERE/picture_check.py" "$shot" "$picture" "$x" "$y" "$@" 2>"$WORK/check.log"; then
      return 0
    fi
    if ((SECONDS >= deadline)); then
      cp "$shot" "${KEEP_SHOT:-/dev/null}" 2>/dev/null || true
      fail "$(basename "$picture") not seen at ($x, $y): $(cat "$WORK/check.log" "$WORK/import.log")"
    fi
    sleep 0.05
  done
}

# Waits (up to 15 s) for the game to end; its exit status goes to
# GAME_STATUS. Not for use in a subshell: only this shell can wait for it.
wait_for_game_exit() {
  local deadline=$((SECONDS + 15))
  while kill -0 "$GAME_PID" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the game did not end"
    sleep 0.05
  done
  GAME_STATUS=0
  wait "$GAME_PID" || GAME_STATUS=$?
  GAME_PID=
}

# ---- playing as a person would (the recording tests and the fixtures) -----

# Starts the game in SOURCE with the given options, its stderr in
# $WORK/game.err; sets GAME_PID and ID and waits for the menu (the pointer
# first off the window, away from where a last game may have left it).
open_game() {
  xdotool mousemove 0 0
  (cd "$SOURCE" && exec "$VENDRA" "$@") 2>"$WORK/game.err" &
  GAME_PID=$!
  ID=$(wait_for_window Vendra)
  wait_for_picture "$ID" "$SOURCE/Data/bg_start.bmp" $START_X $START_Y
  xdotool windowfocus "$ID"
}

# Moves the pointer over Start, waits for it to light, clicks, and waits for
# play to begin (0 on the score panel after the level's intro).
click_start() {
  xdotool mousemove --window "$ID" 40 540 sleep 0.1 mousemove --window "$ID" $START_IN_X $START_IN_Y
  wait_for_picture "$ID" "$SOURCE/Data/bg_start2.bmp" $START_X $START_Y
  xdotool click 1
  wait_for_picture "$ID" "$SOURCE/Data/n0.bmp" 90 18 --transparent
}

# Holds KEY (an X key name) down for SECONDS.
hold_key() {
  xdotool keydown "$1" sleep "$2" keyup "$1"
}

# Waits (up to 20 s) for the game-over panel after a crash.
wait_for_game_over() {
  local deadline=$((SECONDS + 20)) shot="$WORK/over.png"
  while :; do
    import -window "$ID" "png:$shot" 2>/dev/null &&
      "$PYTHON" "$HERE/picture_check.py" "$shot" "$SOURCE/Data/bg_gameover.bmp" 300 200 \
        --transparent 2>/dev/null && return 0
    ((SECONDS < deadline)) || fail "no game-over screen"
    sleep 0.1
  done
}

# Fails with MESSAGE unless CAPTURE (SDL's disk driver: 48 kHz stereo
# floats) holds more than three seconds, every sample silent. WHAT names it
# on the printed line.
check_silent() {
  local capture=$1 what=$2 message=$3
  "$PYTHON" - "$capture" "$what" <<'CHECK' || fail "$message"
import array, sys
samples = array.array("f", open(sys.argv[1], "rb").read())
seconds = len(samples) / 2 / 48000
loudest = max((abs(s) for s in samples), default=0)
print(f"{sys.argv[2]}: {seconds:.1f} s written, loudest sample {loudest}")
sys.exit(0 if seconds > 3 and loudest == 0 else 1)
CHECK
}
