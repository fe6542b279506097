#!/usr/bin/python3
"""Checks the tool that makes the recorded games in this folder (the games
themselves are checked in-process, tests/replay_fixtures_test.cpp).

  check.py autoplay AUTOPLAY SIM DATA
      vendra-autoplay's recordings replay to their goals, a file stamped from
      calls written by hand replays to its end, and every bad command line
      gets exit code 2 and its message

DATA is the folder of pictures the games are started with.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

GS_MENU, GS_PLAYING = 0, 1


def standing(state):
    """The guns, oil tanks and crates still standing."""
    return [t for kind in ("Guns", "OilTanks", "Crates") for t in state[kind] if t["State"] == 1]


def events(o, name):
    """How many events of a kind the replay made."""
    return o["replay"]["events"]["counts"][name]


# What vendra-autoplay's goal level=1-clean must have given: the row of the
# recorded game of that name (tests/replay_fixtures_test.cpp, kShows).
SHOWS = {
    "level1-clean": [
        ("level 1 in play", lambda o: o["final"]["Level"] == 1
         and o["final"]["GameState"] == GS_PLAYING),
        ("no target standing", lambda o: not standing(o["final"])),
        ("no damage (it is mended only by the next level)",
         lambda o: o["final"]["Plane"]["Damage"] == 0),
        ("the two crates and two oil tanks destroyed, shots fired, no hit taken",
         lambda o: events(o, "crate_destroyed") == 2 and events(o, "oil_tank_destroyed") == 2
         and events(o, "shot_fired") > 0 and events(o, "plane_hit") == 0),
    ],
}


def replay(sim, data, path, *options):
    """Runs vendra-sim --replay; the output document, or a failure."""
    result = subprocess.run([sim, "--data", data, "--replay", path, *options],
                            capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        raise AssertionError("vendra-sim --replay exited %d: %s" %
                             (result.returncode, result.stderr.strip()))
    return json.loads(result.stdout)


def replay_failures(output, name):
    """What is wrong with a replay's outcome and last state; empty when all is well."""
    failures = []
    played = output["replay"]
    expected = "cut_short" if "-cut" in name else "finished"
    if played["outcome"] != expected:
        failures.append("the replay's outcome is %s, expected %s" % (played["outcome"], expected))
    if played["first_mismatch"] is not None:
        failures.append("a checksum differs: %s" % json.dumps(played["first_mismatch"]))
    if played["checks_matched"] < 1:
        failures.append("no checksum was compared")
    for what, holds in SHOWS.get(name, []):
        if not holds(output):
            failures.append("it should show %s" % what)
    return failures


# vendra-autoplay's command-line faults: the arguments (before --data), and
# what the one line of message must hold.
BAD_COMMANDS = [
    ([], "no --out file"),
    (["--seed", "-1", "--out", "x.replay"], "--seed takes a whole number from 0 to 4294967295"),
    (["--seed", "4294967296", "--out", "x.replay"], "not \"4294967296\""),
    (["--ticks", "ten", "--out", "x.replay"], "--ticks takes a whole number"),
    (["--ticks", "5760001", "--out", "x.replay"], "--ticks is at most 5760000"),
    (["--until", "level=0", "--out", "x.replay"], "unknown goal \"level=0\""),
    (["--until", "level=2000", "--out", "x.replay"], "not 1 to 1000"),
    (["--out"], "missing value: --out"),
    (["--record", "x.replay"], "unknown option --record"),
    (["--search", "1-5"], "--search needs --until"),
    (["--search", "9-5", "--until", "level=2"], "the range goes down"),
    (["--search", "5", "--until", "level=2"], "FIRST-LAST"),
    (["--search", "1-5", "--until", "level=2", "--out", "x.replay"], "records nothing"),
    (["--stamp", "x.replay"], "--stamp needs --out"),
    (["--stamp", "x.replay", "--out", "y.replay", "--ticks", "5"], "--stamp takes no"),
]

# Calls written by hand, for --stamp: the check line's value and the end
# line's are not read, the tool writes the real ones.
HAND_WRITTEN = """vendra-replay 1
game hand
seed 9
# the pointer on Start, a click, then the level's intro
0 move 60 560
0 check 0000000000000000
3 click
40 down 38
41 up 38
250 end 0000000000000000
"""


def check_autoplay(autoplay, sim, data):
    failures = []
    workdir = tempfile.mkdtemp(prefix="vendra-autoplay-")
    try:
        def run(args):
            return subprocess.run([autoplay, "--data", data] + args, cwd=workdir,
                                  capture_output=True, text=True, timeout=600)

        def recorded(args, name):
            path = os.path.join(workdir, name + ".replay")
            result = run(args + ["--out", path])
            if result.returncode != 0:
                failures.append("%s: exit code %d: %s" % (args, result.returncode, result.stderr))
                return None
            if os.path.exists(path + ".part"):
                failures.append("%s: the .part file was left behind" % args)
            with open(path) as f:
                text = f.read()
            return path, text, replay(sim, data, path, "--events")

        # A goal: the recording stops at it, and its last state shows it.
        made = recorded(["--seed", "7", "--until", "level=1-clean"], "level1-clean")
        if made:
            path, text, output = made
            failures += ["level=1-clean: " + f for f in replay_failures(output, "level1-clean")]
            if "# recorded by vendra-autoplay --seed 7 --until level=1-clean\n" not in text:
                failures.append("the recording does not say how it was made")
        # A number of ticks and no goal.
        made = recorded(["--seed", "3", "--ticks", "321"], "ticks")
        if made:
            ticks = made[2]["replay"]["ticks"]
            failures += replay_failures(made[2], "ticks")
            if ticks != 321:
                failures.append("--ticks 321 recorded %d ticks" % ticks)
        # A goal not reached in time: nothing is written.
        result = run(["--seed", "7", "--until", "level=2", "--ticks", "100", "--out", "late.replay"])
        if result.returncode != 1 or "not within 100 ticks" not in result.stderr:
            failures.append("a goal out of reach: exit %d, %s" % (result.returncode, result.stderr))
        if os.path.exists(os.path.join(workdir, "late.replay")):
            failures.append("a goal out of reach still wrote its file")
        # The search finds the seed the recording above used.
        result = run(["--search", "5-7", "--until", "level=1-clean", "--ticks", "1000"])
        if result.returncode != 0 or not result.stdout.startswith("seed 7 reaches level=1-clean"):
            failures.append("--search 5-7: exit %d, %s%s" %
                            (result.returncode, result.stdout, result.stderr))
        # Calls written by hand, stamped with their checksums. The comment
        # naming the source must keep within a replay's longest line.
        folder = os.path.join(workdir, "a folder with a long name " * 6)
        os.mkdir(folder)
        source = os.path.join(folder, "hand.txt")
        with open(source, "w") as f:
            f.write(HAND_WRITTEN)
        made = recorded(["--stamp", source], "hand")
        if made:
            path, text, output = made
            failures += ["stamped: " + f for f in replay_failures(output, "hand")]
            body = [line for line in text.splitlines() if not line.startswith("#")]
            calls = [line for line in body if re.fullmatch(r"\d+ (move|click|down|up).*", line)]
            if calls != ["0 move 60 560", "3 click", "40 down 38", "41 up 38"]:
                failures.append("stamped calls: %s" % calls)
            if body[-1].split(" ")[:2] != ["250", "end"] or output["replay"]["checks_matched"] != 4:
                failures.append("stamped: the end or the checks: %s, %d matched" %
                                (body[-1], output["replay"]["checks_matched"]))
            if output["final"]["Level"] != 1 or output["final"]["GameState"] == GS_MENU:
                failures.append("stamped: the click on Start did not begin a game")
        for args, message in BAD_COMMANDS:
            result = run(args)
            lines = result.stderr.splitlines()
            if result.returncode != 2 or len(lines) != 1 or message not in result.stderr:
                failures.append("%s: exit %d, expected 2 with \"%s\": %s" %
                                (args, result.returncode, message, result.stderr.strip()))
        # A file to stamp that is not a replay is the command's fault too.
        with open(source, "w") as f:
            f.write("vendra-replay 1\nseed 9\n")
        result = run(["--stamp", source, "--out", "bad.replay"])
        if result.returncode != 2 or source not in result.stderr:
            failures.append("a bad file to stamp: exit %d, %s" % (result.returncode, result.stderr))
        # A file that cannot be written.
        result = run(["--ticks", "5", "--out", os.path.join(workdir, "no", "such", "x.replay")])
        if result.returncode != 3 or "cannot write" not in result.stderr:
            failures.append("an unwritable file: exit %d, %s" % (result.returncode, result.stderr))
    finally:
        shutil.rmtree(workdir)
    return failures


def main(argv):
    checks = {"autoplay": check_autoplay}
    if len(argv) != 5 or argv[1] not in checks:
        print(__doc__)
        return 2
    try:
        failures = checks[argv[1]](*map(os.path.abspath, argv[2:5]))
    except (AssertionError, ValueError, KeyError) as e:
        failures = [str(e)]
    if failures:
        print("\n".join(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
