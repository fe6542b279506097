#!/bin/bash
# Installation as a packager and a player do it: everything lands under a
# temporary DESTDIR, the desktop entry and the metainfo pass their
# validators, and the installed program, moved to another folder, finds
# its own pictures and shows the menu when started from elsewhere.
# Usage: destdir.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD=$(realpath "$1")
SOURCE=$(realpath "$2")
source "$SOURCE/tests/window/lib.sh"
need desktop-file-validate appstreamcli
ID=org.vendra.Vendra

# Into a DESTDIR, with the prefix a package uses.
ROOT=$WORK/root
DESTDIR=$ROOT cmake --install "$BUILD" --prefix /usr >"$WORK/install.log" ||
  fail "cmake --install: $(cat "$WORK/install.log")"
expect_file() {
  [[ -f $ROOT$1 ]] || fail "not installed: $1"
}
[[ -x $ROOT/usr/games/vendra ]] || fail "no program at /usr/games/vendra"
pictures=$(find "$ROOT/usr/share/vendra/Data" -name '*.bmp' | wc -l)
[[ $pictures == 50 ]] || fail "$pictures pictures installed, not 50"
sounds=$(find "$ROOT/usr/share/vendra/Data" -name '*.wav' | wc -l)
[[ $sounds == $(find "$SOURCE/Data" -name '*.wav' | wc -l) && $sounds -gt 0 ]] ||
  fail "$sounds sound effects installed, not those of Data/"
for file in "$SOURCE"/Data/*.bmp "$SOURCE"/Data/*.wav; do
  cmp -s "$file" "$ROOT/usr/share/vendra/Data/$(basename "$file")" ||
    fail "$(basename "$file") installed differs from Data/"
done
expect_file /usr/share/applications/$ID.desktop
expect_file /usr/share/metainfo/$ID.metainfo.xml
expect_file /usr/share/man/man6/vendra.6.gz
expect_file /usr/share/doc/vendra/copyright
expect_file /usr/share/doc/vendra/changelog.gz
for size in 16 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x$size/apps/$ID.png
  expect_file "$icon"
  /usr/bin/python3 -c "
import sys
from PIL import Image
icon = Image.open(sys.argv[1])
sys.exit(0 if icon.size == ($size, $size) and icon.mode == 'RGBA' else f'{icon.size} {icon.mode}')
" "$ROOT$icon" || fail "$icon is not a $size x $size picture with alpha"
done
# Nothing but these.
unexpected=$(cd "$ROOT" && find . -type f | grep -vE "^\./usr/(games/vendra|share/vendra/Data/[a-z0-9_]+\.(bmp|wav)|share/applications/$ID\.desktop|share/metainfo/$ID\.metainfo\.xml|share/man/man6/vendra\.6\.gz|share/doc/vendra/(copyright|changelog\.gz)|share/icons/hicolor/[0-9]+x[0-9]+/apps/$ID\.png)$" || true)
[[ -z $unexpected ]] || fail "installed files nobody asked for: $unexpected"
gzip -t "$ROOT/usr/share/man/man6/vendra.6.gz" || fail "the manual page is no gzip file"

desktop-file-validate "$ROOT/usr/share/applications/$ID.desktop" >"$WORK/validate.log" 2>&1 ||
  fail "desktop-file-validate: $(cat "$WORK/validate.log")"
grep -q "^Categories=.*Game;.*ArcadeGame;" "$ROOT/usr/share/applications/$ID.desktop" ||
  fail "the desktop entry is not in Game and ArcadeGame"
appstreamcli validate --no-net "$ROOT/usr/share/metainfo/$ID.metainfo.xml" >"$WORK/validate.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$WORK/validate.log")"

# Into another folder than the configured prefix, then moved again; the
# game started from an empty folder must find the pictures of this tree,
# which to tell them apart shows the lit Start button unlit.
cmake --install "$BUILD" --prefix "$WORK/installed" >"$WORK/install.log" ||
  fail "cmake --install --prefix: $(cat "$WORK/install.log")"
mv "$WORK/installed" "$WORK/moved"
cp "$WORK/moved/share/vendra/Data/bg_start2.bmp" "$WORK/moved/share/vendra/Data/bg_start.bmp"
mkdir "$WORK/elsewhere"
start_xvfb
(cd "$WORK/elsewhere" && exec "$WORK/moved/games/vendra") 2>"$WORK/game.err" &
GAME_PID=$!
WINDOW=$(wait_for_window Vendra)
wait_for_picture "$WINDOW" "$SOURCE/Data/bg_start2.bmp" $START_X $START_Y --and "$SOURCE/Data/bg_exit.bmp" $EXIT_X $EXIT_Y
/usr/bin/python3 "$HERE/close_window.py" "$WINDOW"
wait_for_game_exit
[[ $GAME_STATUS == 0 ]] || fail "exit code $GAME_STATUS: $(cat "$WORK/game.err")"
[[ ! -s $WORK/game.err ]] || fail "the installed game wrote errors: $(cat "$WORK/game.err")"
echo "install into DESTDIR: passed"
