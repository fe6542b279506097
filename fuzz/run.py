#!/usr/bin/python3
"""Runs the libFuzzer harnesses, one after the other, and fails on any finding.

  run.py BUILD_DIR SECONDS [--fresh] [--only NAME] [--logs DIR]

BUILD_DIR is the fuzzing build (configured with -DVENDRA_FUZZ=ON). Each
harness first runs every committed input once, as a regression run: a crash
there fails the run at once and the harness is not fuzzed. Then it fuzzes
for SECONDS from the same inputs, its seeds (committed: the pictures in Data/ and
fuzz/corpus/bmp/; the scenario fixtures in tests/scenarios/, each case of
tests/scenarios/errors.json, and fuzz/corpus/scenario/; the replay files in
tests/scenarios/ and tests/replays/, the replay cases of the error table, and
fuzz/corpus/replay/). The inputs it finds
worth keeping go to BUILD_DIR/fuzz-corpus/NAME/ and are used again by the
next run; with --fresh they go to a temporary folder instead, so that the
run starts from the seeds alone (as CI does). A finding (a crash, a broken
invariant, a leak, a timeout, running out of memory) is saved under
BUILD_DIR/fuzz-findings/NAME/ and ends the run with exit status 1; add the
input as a regression test beside the test of the code it broke, and fix it.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def scenario_seeds(folder):
    """The scenario fixtures and each case of the error table, as files."""
    fixtures = os.path.join(SOURCE, "tests", "scenarios")
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(fixtures):
        if name.endswith(".json") and not name.endswith(".expected.json") and name != "errors.json":
            shutil.copy(os.path.join(fixtures, name), os.path.join(folder, name))
    with open(os.path.join(fixtures, "errors.json")) as f:
        cases = json.load(f)["cases"]
    for name, case in cases.items():
        with open(os.path.join(folder, "error_" + name + ".json"), "w") as f:
            f.write(case["text"] if "text" in case else json.dumps(case["scenario"]))
    return [folder, os.path.join(SOURCE, "fuzz", "corpus", "scenario")]


def replay_seeds(folder):
    """The replay fixtures, and the replay cases of the runner's error table, as files."""
    os.makedirs(folder, exist_ok=True)
    fixtures = [os.path.join(SOURCE, "tests", "scenarios"), os.path.join(SOURCE, "tests", "replays")]
    for fixture_folder in fixtures:
        if os.path.isdir(fixture_folder):
            for name in os.listdir(fixture_folder):
                if name.endswith(".replay"):
                    shutil.copy(os.path.join(fixture_folder, name), os.path.join(folder, name))
    with open(os.path.join(SOURCE, "tests", "scenarios", "errors.json")) as f:
        cases = json.load(f)["cases"]
    for name, case in cases.items():
        if "--replay" in case.get("args", []) and "text" in case:
            with open(os.path.join(folder, "error_" + name + ".replay"), "w") as f:
                f.write(case["text"])
    return [folder, os.path.join(SOURCE, "fuzz", "corpus", "replay")]


# Each harness: its seed folders (given the folder to prepare generated seeds
# in) and its own options.
HARNESSES = {
    "bmp_fuzz": {
        "seeds": lambda prepared: [os.path.join(SOURCE, "fuzz", "corpus", "bmp"),
                                   os.path.join(SOURCE, "Data")],
        # Longer inputs only repeat pixel rows; the real pictures are cut to this.
        "options": ["-max_len=65536"],
    },
    "scenario_fuzz": {
        "seeds": scenario_seeds,
        "options": ["-max_len=16384", "-dict=" + os.path.join(SOURCE, "fuzz", "scenario.dict")],
    },
    "replay_fuzz": {
        "seeds": replay_seeds,
        # A line is at most 200 characters; a few dozen of them say all.
        "options": ["-max_len=8192", "-dict=" + os.path.join(SOURCE, "fuzz", "replay.dict")],
    },
}


def committed_inputs(seeds):
    """Every file of the seed folders, in a fixed order."""
    return sorted(os.path.join(folder, name) for folder in seeds if os.path.isdir(folder)
                  for name in os.listdir(folder) if os.path.isfile(os.path.join(folder, name)))


def tail(text):
    return "\n".join("    " + line for line in text.splitlines()[-40:])


def replay_committed(program, inputs, log):
    """Runs each committed input once (libFuzzer runs the files it is given
    and stops); False when one of them breaks the harness's invariant."""
    if not inputs:  # without files libFuzzer would fuzz without end
        return True
    with open(log, "w") as out:
        status = subprocess.run([program, "-timeout=30", "-rss_limit_mb=2048"] + inputs,
                                stdout=out, stderr=subprocess.STDOUT).returncode
    if status == 0:
        print("  %d committed inputs ran clean" % len(inputs), flush=True)
        return True
    with open(log, errors="replace") as f:
        text = f.read()
    print("  REGRESSION (exit status %d): a committed input fails; the end of the log:" % status)
    print(tail(text))
    return False


def run(build, name, seconds, fresh, logs):
    harness = HARNESSES[name]
    program = os.path.join(build, "fuzz", name)
    prepared = os.path.join(build, "fuzz-seeds", name)
    shutil.rmtree(prepared, ignore_errors=True)
    seeds = harness["seeds"](prepared)
    logs = logs or os.path.join(build, "fuzz-logs")
    os.makedirs(logs, exist_ok=True)
    print("%s: the committed inputs once each" % name, flush=True)
    if not replay_committed(program, committed_inputs(seeds),
                            os.path.join(logs, name + ".committed.log")):
        return False
    corpus = (tempfile.mkdtemp(prefix="vendra-" + name + "-") if fresh
              else os.path.join(build, "fuzz-corpus", name))
    os.makedirs(corpus, exist_ok=True)
    findings = os.path.join(build, "fuzz-findings", name)
    os.makedirs(findings, exist_ok=True)
    log = os.path.join(logs, name + ".log")
    command = [program, "-max_total_time=%d" % seconds, "-timeout=30", "-rss_limit_mb=2048",
               "-print_final_stats=1", "-artifact_prefix=" + findings + "/"]
    command += harness["options"] + [corpus] + [s for s in seeds if os.path.isdir(s)]
    print("%s: %d s from %s" % (name, seconds, " ".join(seeds)), flush=True)
    try:
        with open(log, "w") as out:
            status = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT).returncode
    finally:
        if fresh:
            shutil.rmtree(corpus, ignore_errors=True)
    with open(log, errors="replace") as f:
        text = f.read()
    coverage = re.findall(r"cov: (\d+) ft: (\d+)", text)
    stats = dict(re.findall(r"stat::(\w+):\s+(\d+)", text))
    print("  %s executions, %s per second, cov: %s ft: %s (log: %s)" % (
        stats.get("number_of_executed_units", "?"), stats.get("average_exec_per_sec", "?"),
        coverage[-1][0] if coverage else "?", coverage[-1][1] if coverage else "?", log))
    if status != 0:
        print("  FINDING (exit status %d): the input is in %s; the end of the log:" % (status, findings))
        print(tail(text))
        return False
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("seconds", type=int)
    parser.add_argument("--fresh", action="store_true")
    parser.add_argument("--only", choices=sorted(HARNESSES))
    parser.add_argument("--logs")
    args = parser.parse_args()
    names = [args.only] if args.only else list(HARNESSES)
    results = [run(os.path.abspath(args.build), name, args.seconds, args.fresh, args.logs)
               for name in names]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
