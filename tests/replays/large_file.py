#!/usr/bin/python3
"""A replay file of the largest size a replay may have is read in memory
that does not grow with the file.

    large_file.py RUNNER... --data DATA

RUNNER... is the command of a vendra-sim (the desktop's program, or node
with the browser build's vendra-sim.js). The file, made afresh in a
temporary folder, holds 256 MiB of legal lines: pointer moves ten a tick
and comments of the longest length a line may have. It must replay to its
end with every checksum matched, and the runner's largest resident memory
must stay under LIMIT_MIB (reading the whole file first took more than
twice its size).
"""

import json
import os
import resource
import subprocess
import sys
import tempfile

MAX_FILE_SIZE = 256 << 20
LIMIT_MIB = 160
COMMENT = "# " + "x" * 198 + "\n"  # 201 bytes with its newline: a line at its longest


def make_file(path, checksum):
    """Header, the check before tick 0, then moves and long comments to the size allowed."""
    header = "vendra-replay 1\ngame 1.0.2\nseed 1\n0 check %s\n" % checksum
    end = "\n"  # the end line is left out: a file cut short replays to its last line
    size = len(header)
    with open(path, "w", encoding="ascii") as f:
        f.write(header)
        block = []
        line = 0
        while True:
            move = "%d move %d %d\n" % (line // 10, 100 + line % 500, 200 + line % 300)
            if size + len(move) + len(COMMENT) + len(end) > MAX_FILE_SIZE:
                break
            block.append(move)
            block.append(COMMENT)
            size += len(move) + len(COMMENT)
            line += 1
            if len(block) >= 20000:
                f.write("".join(block))
                block = []
        f.write("".join(block))
    return line


def main(argv):
    if "--data" not in argv:
        print(__doc__)
        return 2
    runner = argv[1:argv.index("--data")]
    data = argv[argv.index("--data") + 1]
    with tempfile.TemporaryDirectory(prefix="vendra-large-") as work:
        # The state's checksum at the start, from a replay of nothing.
        empty = os.path.join(work, "empty.replay")
        with open(empty, "w") as f:
            f.write("vendra-replay 1\ngame 1.0.2\nseed 1\n")
        first = subprocess.run(runner + ["--data", data, "--replay", empty], capture_output=True,
                               text=True, timeout=120)
        if first.returncode != 0:
            print("the empty replay failed: %s" % first.stderr.strip())
            return 1
        # The checksum a fresh game has is what a mismatch would report; a
        # replay of nothing compares none, so it is read from a deliberate
        # mismatch.
        probe = os.path.join(work, "probe.replay")
        with open(probe, "w") as f:
            f.write("vendra-replay 1\ngame 1.0.2\nseed 1\n0 check 0000000000000000\n")
        mismatch = subprocess.run(runner + ["--data", data, "--replay", probe],
                                  capture_output=True, text=True, timeout=120)
        checksum = json.loads(mismatch.stdout)["replay"]["first_mismatch"]["actual"]

        path = os.path.join(work, "large.replay")
        moves = make_file(path, checksum)
        size = os.path.getsize(path)
        before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        result = subprocess.run(runner + ["--data", data, "--replay", path], capture_output=True,
                                text=True, timeout=280)
        peak_mib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
        failures = []
        if result.returncode != 0:
            failures.append("exit code %d: %s" % (result.returncode, result.stderr.strip()))
        else:
            played = json.loads(result.stdout)["replay"]
            if played["outcome"] != "cut_short" or played["ticks"] != (moves - 1) // 10:
                failures.append("the replay ended otherwise: %s" % json.dumps(played))
        if size < MAX_FILE_SIZE - 256:
            failures.append("the file is %d bytes, not the largest allowed" % size)
        if before > resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss:
            failures.append("no memory figure")
        if peak_mib > LIMIT_MIB:
            failures.append("the runner took %.0f MiB for a %d MiB file (at most %d allowed)" %
                            (peak_mib, size >> 20, LIMIT_MIB))
    if failures:
        print("\n".join(failures))
        return 1
    print("a %d MiB replay read in at most %.0f MiB of memory" % (size >> 20, peak_mib))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
