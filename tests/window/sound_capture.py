#!/usr/bin/python3
"""Runs the game with SDL's disk audio driver writing into a pipe, and keeps
what it writes with the moment each piece arrived, when the game's window
showed each picture (the X server's damage events: the game shows one at
the end of every tick), and the game's stderr lines with their moments.

Usage: sound_capture.py OUT_DIR SECONDS_AFTER_END -- GAME_COMMAND...

The driver calls the game's audio callback and at once writes the buffer it
filled (4096 bytes: 512 stereo frames of 32-bit floats) into the pipe, so a
piece's arrival is when the callback ran. The driver paces itself by sleeping
and drifts from the wall clock; these arrival times are the clock instead.
Once the game says on stderr that its replay finished, the capture goes on
for SECONDS_AFTER_END (the last sounds ring out) and then ends the game with
SIGTERM, as closing its window does.

Writes OUT_DIR/capture.raw (every byte), OUT_DIR/timing.txt ("chunk END_OFFSET
SECONDS" per read, "picture SECONDS" per picture shown, "line SECONDS TEXT"
per stderr line, seconds on the monotonic clock) and OUT_DIR/game.err. Exit
code: the game's.
"""
import os
import select
import signal
import subprocess
import sys
import threading
import time

from Xlib import X, display
from Xlib.ext import damage

# The bit of a damage event's level that says more of the same drawing follow.
MORE_FOLLOW = 0x80


def server_time(milliseconds, received):
    """A server timestamp (monotonic milliseconds, 32 bits) in seconds near `received`."""
    wrap = 1 << 32
    now = int(received * 1000)
    return (now - ((now - milliseconds) % wrap)) / 1000


def game_window(screen, name):
    for child in screen.root.query_tree().children:
        try:
            if child.get_wm_name() == name and child.get_attributes().map_state == X.IsViewable:
                return child
        except Exception:  # gone meanwhile
            pass
    return None

def main() -> int:
    out_dir, after_end = sys.argv[1], float(sys.argv[2])
    command = sys.argv[sys.argv.index("--") + 1:]
    fifo = os.path.join(out_dir, "audio.fifo")
    os.mkfifo(fifo)
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=fifo)
    game = subprocess.Popen(command, env=env, stderr=subprocess.PIPE)
    timing = []
    lock = threading.Lock()
    finished_at = []

    def read_audio() -> None:
        # Opening blocks until the game opens its end; it may never (no
        # device), and then the main thread opens it once to let this go.
        with open(fifo, "rb", buffering=0) as pipe, open(os.path.join(out_dir, "capture.raw"), "wb") as raw:
            offset = 0
            while True:
                piece = pipe.read(1 << 16)
                now = time.monotonic()
                if not piece:
                    return
                raw.write(piece)
                offset += len(piece)
                with lock:
                    timing.append(f"chunk {offset} {now:.6f}")

    def read_errors() -> None:
        with open(os.path.join(out_dir, "game.err"), "wb") as log:
            for line in game.stderr:
                now = time.monotonic()
                log.write(line)
                text = line.decode("utf-8", "replace").rstrip("\n")
                with lock:
                    timing.append(f"line {now:.6f} {text}")
                if "replay finished at tick" in text and not finished_at:
                    finished_at.append(now)

    def watch_pictures() -> None:
        server = display.Display()
        window = None
        while window is None and game.poll() is None:
            window = game_window(server.screen(), "Vendra")
            time.sleep(0.002)
        if window is None:
            return
        server.damage_query_version()  # the extension answers nothing before it
        window.damage_create(damage.DamageReportRawRectangles)
        server.flush()
        while game.poll() is None:
            if not select.select([server.fileno()], [], [], 0.1)[0] and not server.pending_events():
                continue
            received = time.monotonic()
            while server.pending_events():
                event = server.next_event()
                if event.type != server.extension_event.DamageNotify:
                    continue
                # The server's own clock, in milliseconds, is the monotonic
                # clock: when it drew, not when this thread got round to it.
                if not event.level & MORE_FOLLOW:
                    with lock:
                        timing.append(f"picture {server_time(event.timestamp, received):.6f}")

    audio = threading.Thread(target=read_audio)
    errors = threading.Thread(target=read_errors)
    pictures = threading.Thread(target=watch_pictures, daemon=True)
    audio.start()
    errors.start()
    pictures.start()
    deadline = time.monotonic() + 60
    while game.poll() is None and time.monotonic() < deadline:
        if finished_at and time.monotonic() > finished_at[0] + after_end:
            game.send_signal(signal.SIGTERM)
            break
        time.sleep(0.05)
    try:
        status = game.wait(timeout=10)
    except subprocess.TimeoutExpired:
        game.kill()
        status = game.wait()
    errors.join()
    if audio.is_alive():  # the game never opened the pipe
        with open(fifo, "wb"):
            pass
    audio.join()
    with open(os.path.join(out_dir, "timing.txt"), "w") as out:
        out.write("\n".join(timing) + "\n")
    return status


if __name__ == "__main__":
    sys.exit(main())
