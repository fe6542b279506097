#!/usr/bin/python3
"""Runs one scenario through the desktop's vendra-sim and the browser build's
(build-web/vendra-sim.js under node) and requires the same exit code, the
same stdout and stderr byte for byte, and the same files written.

  compare_sim.py scenario NATIVE WASM DIR FILE
  compare_sim.py error NATIVE WASM DIR TABLE NAME
  compare_sim.py replay NATIVE WASM DIR FILE
  compare_sim.py recorded NATIVE WASM DATA FILE
      a recorded game of tests/replays on the pictures in DATA, with the
      events it makes (--events)

DIR holds the stand-in pictures (`vendra-fake-pictures DIR`). Scenario
files, replay files and error cases are those of tests/scenarios
(their "_expect", or a replay's "# expect:" lines, give the arguments and the
picture folder, see check.py). A scenario with
"_reaches" also has to show, in its labelled states, what it was made for:
"damage" (the plane hit), "game_over" (the plane crashed), "next_level" (a
level completed).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios"))
import check  # noqa: E402  (the fixtures' own runner: the error table)

def node_command(script):
    return ["node", "--no-experimental-fetch", script]


def run(command, pictures, scenario_file, expect, workdir):
    data = expect.get("data", "fake")
    if data != "default":
        command = command + ["--data", os.path.join(pictures, data)]
    command = command + expect.get("args", []) + [scenario_file]
    return subprocess.run(command, cwd=workdir, capture_output=True, timeout=900)


def files_in(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def reaches(output, wanted):
    """Which of the wanted events the labelled states show."""
    states = list(output.get("states", {}).values()) + [output.get("final", {})]
    levels = [s.get("Level", 0) for s in states]
    seen = {
        "damage": any(s.get("Plane", {}).get("Damage", 0) > 0 for s in states),
        "game_over": any(s.get("GameState") == 2 for s in states),
        "next_level": any(b > a for a, b in zip(levels, levels[1:])),
    }
    return [event for event in wanted if not seen.get(event, False)]


def compare(native, wasm, pictures, scenario_file, expect, reached):
    failures = []
    dirs = [tempfile.mkdtemp(prefix="vendra-compare-") for _ in range(2)]
    try:
        results = [run([native], pictures, scenario_file, expect, dirs[0]),
                   run(node_command(wasm), pictures, scenario_file, expect, dirs[1])]
        native_run, wasm_run = results
        if native_run.returncode != wasm_run.returncode:
            failures.append("exit codes differ: desktop %d, browser build %d" %
                            (native_run.returncode, wasm_run.returncode))
        for stream in ("stdout", "stderr"):
            a, b = getattr(native_run, stream), getattr(wasm_run, stream)
            if a != b:
                at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
                failures.append("%s differs from byte %d: desktop ...%r... browser build ...%r..." %
                                (stream, at, a[max(0, at - 60):at + 60], b[max(0, at - 60):at + 60]))
        written = [files_in(d) for d in dirs]
        if sorted(written[0]) != sorted(written[1]):
            failures.append("files written differ: %s and %s" % (sorted(written[0]), sorted(written[1])))
        for name in sorted(set(written[0]) & set(written[1])):
            if written[0][name] != written[1][name]:
                failures.append("%s differs" % name)
        if reached and native_run.returncode == 0:
            missing = reaches(json.loads(native_run.stdout), reached)
            if missing:
                failures.append("the scenario does not reach %s" % ", ".join(missing))
    finally:
        for d in dirs:
            shutil.rmtree(d)
    if failures:
        sys.stderr.buffer.write(native_run.stderr)
        print("\n".join(failures))
        return 1
    print("same output (%d bytes, exit %d)" % (len(native_run.stdout), native_run.returncode))
    return 0


def main(argv):
    if argv[1] == "scenario":
        native, wasm, pictures, scenario_file = map(os.path.abspath, argv[2:6])
        with open(scenario_file) as f:
            document = json.load(f)
        return compare(native, wasm, pictures, scenario_file, document.get("_expect", {}),
                       document.get("_reaches", []))
    if argv[1] == "replay":
        native, wasm, pictures, replay_file = map(os.path.abspath, argv[2:6])
        expect, _ = check.replay_expectations(replay_file)
        return compare(native, wasm, pictures, replay_file, expect, [])
    if argv[1] == "recorded":
        native, wasm, data, replay_file = map(os.path.abspath, argv[2:6])
        expect = {"data": os.path.basename(data), "args": ["--events", "--replay"]}
        return compare(native, wasm, os.path.dirname(data), replay_file, expect, [])
    if argv[1] == "error":
        native, wasm, pictures, table_file = map(os.path.abspath, argv[2:6])
        with check.error_case(table_file, argv[6]) as (case, scenario_file):
            return compare(native, wasm, pictures, scenario_file, case, [])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
