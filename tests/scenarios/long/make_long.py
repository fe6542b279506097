#!/usr/bin/python3
"""Writes the long scenarios beside this script: on each level from 1 to 6,
thousands of play ticks under a made-up player who turns, fires, bombs and
changes speed at random (from a fixed seed, so the files come out the same
every time). After every game over the player goes back to the menu and
starts the same level again. A state is labelled every 100 ticks.

The desktop's and the browser's vendra-sim must print the same for them
(tests/web/compare_sim.py); "_reaches" says what each has to show.

  make_long.py [VENDRA_SIM DATA_DIR]   with a runner: also reports what each reaches
"""

import json
import os
import random
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TICKS = 4000
START = (60, 560)  # over the menu's Start button
KEYS = {"ctrl": 17, "space": 32, "left": 37, "up": 38, "right": 39, "down": 40}
OTHER_KEY = 65  # "A": no meaning in play, leaves the game-over screen


def restart(level):
    """From wherever the game is: leave game over, click Start, go to the level."""
    return [
        {"do": "key_down", "key": OTHER_KEY},
        {"do": "key_up", "key": OTHER_KEY},
        {"do": "mouse_move", "x": START[0], "y": START[1]},
        {"do": "click"},
        {"do": "set", "fields": {"Level": level}},
        {"do": "call", "name": "SetupLevel", "args": [level]},
    ]


def scenario(level, rng):
    steps = restart(level)
    held = set()
    ticks = 0
    label_at = 100
    while ticks < TICKS:
        action = rng.random()
        if action < 0.35:
            key = rng.choice(["up", "down", "left", "right"])
            if key in held:
                held.discard(key)
                steps.append({"do": "key_up", "key": KEYS[key]})
            else:
                held.add(key)
                steps.append({"do": "key_down", "key": KEYS[key]})
        elif action < 0.65:
            steps.append({"do": "key_down", "key": KEYS["space"]})
        elif action < 0.75:
            steps.append({"do": "key_down", "key": KEYS["ctrl"]})
        elif action < 0.80:
            steps += restart(level)
        count = rng.randint(3, 40)
        while count > 0:
            step = min(count, label_at - ticks)
            steps.append({"do": "tick", "count": step})
            ticks += step
            count -= step
            if ticks == label_at:
                steps.append({"do": "state", "label": "tick-%d" % ticks})
                label_at += 100
    return steps


def main():
    rng = random.Random(20260)
    names = []
    for level in range(1, 7):
        document = {
            "_about": ("Level %d, %d ticks of made-up play from the menu on (turns, shots, "
                       "bombs, speed changes; back to the level after each game over), a "
                       "state every 100 ticks: the desktop's and the browser's vendra-sim "
                       "must print the same. Made by make_long.py." % (level, TICKS)),
            "_reaches": ["damage", "game_over"] if level >= 2 else ["game_over"],
            "seed": 1000 + level,
            "steps": scenario(level, rng),
        }
        name = os.path.join(HERE, "level%d.json" % level)
        with open(name, "w") as f:
            json.dump(document, f, separators=(",", ":"))
            f.write("\n")
        names.append(name)
    if len(sys.argv) == 3:
        sim, data = sys.argv[1:3]
        for name in names:
            out = json.loads(subprocess.run([sim, "--data", data, name], check=True,
                                            capture_output=True).stdout)
            states = list(out["states"].values())
            print("%s: max damage %d, game-over states %d, levels %s, final score %d" % (
                os.path.basename(name), max(s["Plane"]["Damage"] for s in states),
                sum(s["GameState"] == 2 for s in states),
                sorted({s["Level"] for s in states}), out["final"]["Score"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
