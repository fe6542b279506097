#!/usr/bin/python3
"""Times the game from process start to its first picture on the screen.

Usage: startup_time.py RUNS COMMAND [ARG...] [-- COMMAND [ARG...]]...
(DISPLAY names an X server without a window manager; the working directory
is the game's)

Starts COMMAND RUNS times and, for each run, prints the milliseconds from
just before the process is started to the window's mapping and to the
first drawing into the window (a DAMAGE event over it), then the median,
lowest and highest time to the first drawing. Each run is ended with
SIGTERM once its first picture is shown. Several commands, separated by
--, are run in turn, one run of each in every round, so that a busy moment
of the machine falls on all of them alike; each gets its own figures. One
run of each before the first round is not counted: the X server touches
the screen's memory for the first time there. Not a test: a figure for
notes.
"""
import select
import signal
import statistics
import subprocess
import sys
import time

from Xlib import X, display
from Xlib.ext import damage


def wait_for_events(conn, deadline):
    """The X events that arrive next, or an empty list at the deadline."""
    while True:
        count = conn.pending_events()  # also reads what the socket holds
        if count:
            return [conn.next_event() for _ in range(count)]
        left = deadline - time.monotonic()
        if left <= 0:
            return []
        select.select([conn.fileno()], [], [], left)


def one_run(conn, root, command):
    """(ms to the window's mapping, ms to its first drawing) for one start."""
    marker = root.damage_create(damage.DamageReportRawRectangles)
    conn.sync()
    start = time.monotonic()
    game = subprocess.Popen(command, stderr=subprocess.DEVNULL)
    window = None
    mapped = first = None
    deadline = start + 10
    try:
        while first is None:
            events = wait_for_events(conn, deadline)
            if not events:
                raise SystemExit("startup_time: no picture within 10 s")
            now = time.monotonic()
            for event in events:
                if event.type == X.MapNotify and window is None:
                    window, mapped = event.window, now
                elif window is not None and event.__class__.__name__ == "DamageNotify":
                    geometry = window.get_geometry()
                    inside = window.translate_coords(root, event.area.x, event.area.y)
                    if (0 <= inside.x < geometry.width and 0 <= inside.y < geometry.height):
                        first = now
                        break
    finally:
        conn.damage_destroy(marker)
        game.send_signal(signal.SIGTERM)
        game.wait(timeout=10)
    return (mapped - start) * 1000, (first - start) * 1000


def split_commands(words):
    """The commands in WORDS, separated by "--"."""
    commands = [[]]
    for word in words:
        if word == "--":
            commands.append([])
        else:
            commands[-1].append(word)
    return commands


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    runs = int(sys.argv[1])
    commands = split_commands(sys.argv[2:])
    if not all(commands):
        print("startup_time: an empty command", file=sys.stderr)
        return 2
    conn = display.Display()
    if not conn.has_extension("DAMAGE"):
        print("startup_time: the X server has no DAMAGE extension", file=sys.stderr)
        return 1
    conn.damage_query_version()
    root = conn.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    firsts = [[] for _ in commands]
    for run in range(0, runs + 1):
        for which, command in enumerate(commands):
            mapped, first = one_run(conn, root, command)
            name = " ".join(command) if len(commands) > 1 else ""
            if run == 0:
                print(f"warm-up {name}: first picture after {first:.1f} ms")
            else:
                firsts[which].append(first)
                print(f"run {run} {name}: window mapped after {mapped:.1f} ms, "
                      f"first picture after {first:.1f} ms")
            time.sleep(0.3)
    for command, times in zip(commands, firsts):
        name = " ".join(command) + ": " if len(commands) > 1 else ""
        print(f"{name}first picture: median {statistics.median(times):.1f} ms, "
              f"lowest {min(times):.1f} ms, highest {max(times):.1f} ms over {runs} runs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
