"""The game's sprite catalogue, as catalogue.json beside this file holds it.

The table itself lives in src/game/sprites.cpp; vendra-catalogue writes the
JSON file from it and a test keeps the two the same.
"""

import json
import os

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "catalogue.json")


def loads():
    """Every picture load of the game's start, in order: dicts with sprite, file, keying."""
    with open(PATH) as f:
        return json.load(f)["loads"]


def files():
    """The picture files, each once, in the order the game first loads them."""
    seen = []
    for load in loads():
        if load["file"] not in seen:
            seen.append(load["file"])
    return seen


def drawn_opaque():
    """The files of the sprites the game draws without a key colour."""
    return {load["file"] for load in loads() if load["keying"] == "opaque"}
