#!/bin/bash
# The program's command line as a player meets it: --help and --version on
# stdout with exit code 0; a wrong option or value gives one line naming it
# and the usage on stderr, nothing on stdout, and exit code 2, before any
# window or picture is touched.
# Usage: command_line.sh VENDRA_BINARY VERSION
set -euo pipefail
VENDRA=$1
VERSION=$2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vendra-cli.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

run() {
  STATUS=0
  # No display and an empty working directory: none is needed.
  (cd "$WORK" && exec env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$VENDRA" "$@") \
    >"$WORK/out" 2>"$WORK/err" || STATUS=$?
}

run --help
[[ $STATUS == 0 ]] || fail "--help: exit code $STATUS"
head -n1 "$WORK/out" | grep -q "^Usage: vendra " || fail "--help: no usage line: $(cat "$WORK/out")"
for option in --fullscreen "--scale N" "--data DIR" --help --version F11 Alt+Enter; do
  grep -qF -- "$option" "$WORK/out" || fail "--help does not mention $option"
done
[[ ! -s $WORK/err ]] || fail "--help wrote to stderr: $(cat "$WORK/err")"

run --version
[[ $STATUS == 0 && $(cat "$WORK/out") == "vendra $VERSION" ]] ||
  fail "--version: exit code $STATUS, printed $(cat "$WORK/out")"

while IFS='|' read -r arguments message; do
  read -ra words <<<"$arguments"
  run "${words[@]}"
  [[ $STATUS == 2 ]] || fail "$arguments: exit code $STATUS, expected 2"
  [[ ! -s $WORK/out ]] || fail "$arguments: wrote to stdout: $(cat "$WORK/out")"
  [[ $(head -n1 "$WORK/err") == "vendra: $message" ]] ||
    fail "$arguments: first line $(head -n1 "$WORK/err"), expected vendra: $message"
  grep -q "^Usage: vendra " "$WORK/err" || fail "$arguments: no usage on stderr"
done <<'CASES'
--fly|unknown option '--fly'
--scale|option '--scale' needs a value
--scale 0|--scale: '0' is not a whole number from 1 to 8
--scale two|--scale: 'two' is not a whole number from 1 to 8
--data /no/such/folder|--data: '/no/such/folder' is not a folder
--fullscreen=1|option '--fullscreen' takes no value
Data|unexpected argument 'Data'
CASES
echo "command line: passed"
