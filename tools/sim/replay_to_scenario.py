#!/usr/bin/python3
"""Turns a replay file into a vendra-sim scenario that makes the same calls.

    replay_to_scenario.py REPLAY [SCENARIO.json]

The scenario starts the game with the replay's seed and makes the replay's
calls (key_down, key_up, mouse_move, click) with "tick" steps between them,
so that running it gives the final state that replaying the file gives. The
checksums are left out: the scenario runner has none to compare. A file with
an end line runs up to its end; one cut short ends after its last line, and
a last line without its newline is dropped, as the replay's reader does.

The file is taken as vendra-sim --replay reads it; this script checks only
what it needs and leaves the full checks to the runner.
"""

import json
import sys

FORMAT = "vendra-replay 1"


class ReplayError(ValueError):
    pass


def body_lines(text):
    """The replay's lines after the header as (line number, fields), and its seed."""
    lines = text.split("\n")
    # The text after the last newline is a partial line, or nothing.
    lines.pop()
    items = [(number, line) for number, line in enumerate(lines, 1)
             if number == 1 or (line and not line.startswith("#"))]
    if len(items) < 3 or items[0][1] != FORMAT or not items[1][1].startswith("game ") \
            or not items[2][1].startswith("seed "):
        raise ReplayError("not a replay: it does not start with the lines \"%s\", "
                          "\"game VERSION\" and \"seed N\"" % FORMAT)
    seed = int(items[2][1].split(" ")[1])
    return seed, [(number, line.split(" ")) for number, line in items[3:]]


def scenario(text):
    """The scenario document for a replay's text."""
    seed, lines = body_lines(text)
    steps = []
    ticks = 0

    def run_until(tick):
        nonlocal ticks
        if tick < ticks:
            raise ReplayError("the tick numbers go down")
        if tick > ticks:
            steps.append({"do": "tick", "count": tick - ticks})
            ticks = tick

    for number, fields in lines:
        try:
            tick, kind, args = int(fields[0]), fields[1], [int(f, 16) if fields[1] in (
                "check", "end") else int(f) for f in fields[2:]]
        except (IndexError, ValueError):
            raise ReplayError("line %d: not a replay line" % number) from None
        run_until(tick)
        if kind == "down":
            steps.append({"do": "key_down", "key": args[0]})
        elif kind == "up":
            steps.append({"do": "key_up", "key": args[0]})
        elif kind == "move":
            steps.append({"do": "mouse_move", "x": args[0], "y": args[1]})
        elif kind == "click":
            steps.append({"do": "click"})
        elif kind == "end":
            break
        elif kind != "check":
            raise ReplayError("line %d: unknown kind of line \"%s\"" % (number, kind))
    return {"_about": "made from a replay by replay_to_scenario.py", "seed": seed, "steps": steps}


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    try:
        with open(argv[1], encoding="ascii") as f:
            document = scenario(f.read())
    except (OSError, UnicodeDecodeError, ReplayError) as e:
        sys.stderr.write("replay_to_scenario.py: %s: %s\n" % (argv[1], e))
        return 2
    text = json.dumps(document, indent=1) + "\n"
    if len(argv) == 3:
        with open(argv[2], "w") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
