#!/usr/bin/python3
"""Runs vendra-sim on scenario files and checks the outcome.

  check.py scenario SIM PICS FILE    runs one scenario file; its "_expect" says what to check
  check.py error SIM PICS TABLE NAME runs one case of the error table
  check.py replay SIM PICS FILE      replays one replay file (vendra-sim --replay); its
                                     "# expect: {...}" comment lines, merged, say what
                                     to check
  check.py write-golden SIM PICS FILE
                                     writes the scenario's golden file from a run, only
                                     when every other expectation holds; read it through
                                     before committing it

PICS is a folder of stand-in pictures made by vendra-fake-pictures: PICS/fake holds
every file of the catalogue, PICS/missing all but oil02.bmp.

"_expect" (and each error-table case) may hold:
  "args":   extra command-line arguments for vendra-sim
  "data":   "fake" (default), "missing", or "default" (no --data: the repository's Data/)
  "exit":   the exit code (default 0)
  "stderr": text that the error message must contain (a non-zero exit needs one)
  "document": a non-zero exit that still prints the output document (a replay that
            parts ways); without it a failed run must print nothing on stdout
  "golden": a file beside the scenario whose text stdout must equal exactly
  "values": {"final.Projectiles[1].X": 158.0, "results[1].result": true, ...}; record
            and result indices count from 1; a real must come out as a real
  "checksum": the checksum of the final state as 16 hex digits, computed from the
            printed state by tests/scenarios/state_checksum.py
  "files":  {"name.bmp": [width, height]}: 24-bit BMP files the run must write
  "absent": files the run must not write
  "links":  {"name.bmp": "/dev/full"}: symbolic links made in the run's folder before
            the run, which must still be there, pointing at the same place, after it
  "same_with" / "differs_with": lists of argument lists; the run's stdout must be
            equal to / differ from a run with those arguments instead of "args"
Files are written in a fresh folder, which is the run's working directory.

A replay is also checked against itself: when it ends with its end line and the
replay finishes, the printed final state's checksum must be the end line's; when
a checksum differs, the "actual" value printed must be the final state's.
"""

import contextlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

import state_checksum  # beside this script


def bmp_size(path):
    with open(path, "rb") as f:
        head = f.read(30)
    if len(head) < 30 or head[:2] != b"BM":
        return None
    width, height, _, bits = struct.unpack("<iiHH", head[18:30])
    return [width, abs(height)] if bits == 24 else None


@contextlib.contextmanager
def error_case(table_file, name):
    """One case of the error table, with its scenario in a temporary file."""
    with open(table_file) as f:
        case = json.load(f)["cases"][name]
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        f.write(case["text"] if "text" in case else json.dumps(case["scenario"]))
    try:
        yield case, f.name
    finally:
        os.unlink(f.name)


def lookup(document, path):
    """A value by a path such as final.Guns[2].State (indices from 1)."""
    value = document
    for part in path.split("."):
        match = re.fullmatch(r"([^\[\]]+)(?:\[(\d+)\])?", part)
        if not match:
            raise KeyError(path)
        value = value[match.group(1)]
        if match.group(2) is not None:
            value = value[int(match.group(2)) - 1]
    return value


def same(actual, expected):
    if isinstance(expected, list):
        return isinstance(actual, list) and len(actual) == len(expected) and all(
            same(a, e) for a, e in zip(actual, expected))
    return type(actual) is type(expected) and actual == expected


def run(sim, pictures, scenario_file, expect, workdir, args=None):
    command = [sim]
    data = expect.get("data", "fake")
    if data != "default":
        command += ["--data", os.path.join(pictures, data)]
    command += expect.get("args", []) if args is None else args
    command.append(scenario_file)
    return subprocess.run(command, cwd=workdir, capture_output=True, text=True, timeout=600)


def run_seed(scenario, expect):
    """The seed a run starts with: --seed among the arguments, else the scenario's, else 1."""
    args = expect.get("args", [])
    if "--seed" in args:
        return int(args[args.index("--seed") + 1])
    return scenario.get("seed", 1)


def check(sim, pictures, scenario_file, expect, source_dir, write_golden=False, seed=1):
    failures = []
    workdir = tempfile.mkdtemp(prefix="vendra-sim-")
    try:
        links = expect.get("links", {})
        for name, target in links.items():
            os.symlink(target, os.path.join(workdir, name))
        result = run(sim, pictures, scenario_file, expect, workdir)
        code = expect.get("exit", 0)
        if result.returncode != code:
            failures.append("exit code %d, expected %d" % (result.returncode, code))
        if code != 0:
            wanted = expect["stderr"]
            lines = result.stderr.splitlines()
            if wanted not in result.stderr or len(lines) != 1:
                failures.append("stderr should be one line containing %r" % wanted)
            if result.stdout and not expect.get("document"):
                failures.append("a failed run should print nothing on stdout")
        if "values" in expect:
            try:
                output = json.loads(result.stdout)
                for path, wanted in expect["values"].items():
                    try:
                        actual = lookup(output, path)
                    except (KeyError, IndexError, TypeError):
                        failures.append("%s: not in the output" % path)
                        continue
                    if not same(actual, wanted):
                        failures.append("%s is %s, expected %s" %
                                        (path, json.dumps(actual), json.dumps(wanted)))
            except ValueError as e:
                failures.append("stdout is not JSON: %s" % e)
        if "mismatch_is_final" in expect:
            try:
                output = json.loads(result.stdout)
                value, _ = state_checksum.checksum(output["final"], seed)
                actual = output["replay"]["first_mismatch"]["actual"]
                if "%016x" % value != actual:
                    failures.append("the checksum that differed is %s, the final state's %016x" %
                                    (actual, value))
            except (ValueError, KeyError, TypeError) as e:
                failures.append("no differing checksum to compare: %s" % e)
        if "checksum" in expect:
            try:
                value, _ = state_checksum.checksum(json.loads(result.stdout)["final"], seed)
                if "%016x" % value != expect["checksum"]:
                    failures.append("the final state's checksum is %016x, expected %s" %
                                    (value, expect["checksum"]))
            except (ValueError, KeyError) as e:
                failures.append("no checksum of the final state: %s" % e)
        for name, size in expect.get("files", {}).items():
            path = os.path.join(workdir, name)
            if not os.path.exists(path) or bmp_size(path) != size:
                failures.append("%s: not a 24-bit BMP of %s" % (name, size))
        for name, target in links.items():
            path = os.path.join(workdir, name)
            if not os.path.islink(path) or os.readlink(path) != target:
                failures.append("%s: the link to %s was removed or replaced" % (name, target))
        for name in expect.get("absent", []):
            if os.path.exists(os.path.join(workdir, name)):
                failures.append("%s was written" % name)
        if "golden" in expect:
            golden = os.path.join(source_dir, expect["golden"])
            if write_golden and not failures:
                with open(golden, "w") as f:
                    f.write(result.stdout)
            elif not os.path.exists(golden):
                failures.append("no file " + expect["golden"])
            else:
                with open(golden) as f:
                    if result.stdout != f.read():
                        failures.append("stdout differs from " + expect["golden"])
        for key, equal in (("same_with", True), ("differs_with", False)):
            for args in expect.get(key, []):
                other = run(sim, pictures, scenario_file, expect, workdir, args)
                if (other.stdout == result.stdout) != equal or other.returncode != 0:
                    failures.append("output with %s should %s" %
                                    (args, "be the same" if equal else "differ"))
    finally:
        shutil.rmtree(workdir)
    if failures:
        sys.stderr.write(result.stderr)
        print("\n".join(failures))
        return 1
    print("ok")
    return 0


def replay_expectations(replay_file):
    """A replay file's merged "# expect:" comments, made into the run's expectations,
    and its seed."""
    expect = {"values": {}}
    seed, end = None, None
    with open(replay_file, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# expect: "):
                part = json.loads(line[len("# expect: "):])
                expect["values"].update(part.pop("values", {}))
                expect.update(part)
            elif line.startswith("seed "):
                seed = int(line.split()[1])
            elif " end " in line and not line.startswith("#"):
                end = line.split()[2]
    expect["args"] = expect.get("args", []) + ["--replay"]
    outcome = expect["values"].get("replay.outcome")
    if outcome == "finished" and end is not None:
        expect.setdefault("checksum", end)
    if outcome == "mismatch":
        expect["mismatch_is_final"] = True
    return expect, seed


def main(argv):
    if argv[1] in ("scenario", "write-golden"):
        sim, pictures, scenario_file = map(os.path.abspath, argv[2:5])
        with open(scenario_file) as f:
            scenario = json.load(f)
        expect = scenario.get("_expect", {})
        return check(sim, pictures, scenario_file, expect, os.path.dirname(scenario_file),
                     argv[1] == "write-golden", run_seed(scenario, expect))
    if argv[1] == "replay":
        sim, pictures, replay_file = map(os.path.abspath, argv[2:5])
        expect, seed = replay_expectations(replay_file)
        return check(sim, pictures, replay_file, expect, os.path.dirname(replay_file), seed=seed)
    if argv[1] == "error":
        sim, pictures, table_file = map(os.path.abspath, argv[2:5])
        with error_case(table_file, argv[5]) as (case, scenario_file):
            return check(sim, pictures, scenario_file, case, os.path.dirname(table_file))
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
