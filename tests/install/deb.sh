#!/bin/bash
# The Debian package (what make deb builds): CPack's package of the build,
# its Depends from the libraries the program links, its contents, and
# lintian with no error. Slower than the other tests (lintian).
# Usage: deb.sh BUILD_DIR
set -euo pipefail
BUILD=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vendra-deb.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (make test-deps)"
done

(cd "$BUILD" && cpack -G DEB -B "$WORK" >"$WORK/cpack.log" 2>&1) || fail "cpack: $(cat "$WORK/cpack.log")"
DEB=$(find "$WORK" -maxdepth 1 -name 'vendra_*.deb')
[[ -n $DEB ]] || fail "cpack made no vendra_*.deb: $(cat "$WORK/cpack.log")"

depends=$(dpkg-deb -f "$DEB" Depends)
for library in libc6 libsdl2-2.0-0 libstdc++6 libx11-6; do
  tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$library" ||
    fail "Depends lacks $library: $depends"
done
# libcurl is opened when a board is used, not linked: recommended, not required.
if tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -q '^libcurl'; then
  fail "Depends names libcurl, which only the board needs: $depends"
fi
[[ $(dpkg-deb -f "$DEB" Recommends) == *libcurl4* ]] || fail "Recommends lacks libcurl4"
[[ $(dpkg-deb -f "$DEB" Section) == games ]] || fail "not in section games"

dpkg-deb -c "$DEB" | awk '{print $6}' >"$WORK/contents"
for file in ./usr/games/vendra ./usr/share/vendra/Data/bg_game.bmp ./usr/share/vendra/Data/engine.wav \
  ./usr/share/applications/org.vendra.Vendra.desktop ./usr/share/man/man6/vendra.6.gz \
  ./usr/share/metainfo/org.vendra.Vendra.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/org.vendra.Vendra.png ./usr/share/doc/vendra/copyright; do
  grep -qxF "$file" "$WORK/contents" || fail "the package lacks $file"
done

# Warnings are listed for the notes; errors fail.
lintian --fail-on error "$DEB" >"$WORK/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$WORK/lintian.log")"
cat "$WORK/lintian.log"
echo "Debian package: passed ($(grep -c '^W:' "$WORK/lintian.log" || true) lintian warnings)"
