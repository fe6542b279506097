"""The game's facts the tools need, as catalogue.json beside this file holds them.

The C++ is their only source: the sprite catalogue of src/game/sprites.cpp,
the menu's buttons of src/game/menu_buttons.h and the turned sprites of
src/game/rotations.h. vendra-catalogue writes the JSON file from them and a
test keeps the two the same.

    catalogue.py buttons   prints, for the shell tests, one line of numbers:
                           for Start, then Exit, where its picture is drawn
                           (x y) and the middle of its region (x y)
"""

import json
import os
import sys

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "catalogue.json")


def _document():
    with open(PATH) as f:
        return json.load(f)


def loads():
    """Every picture load of the game's start, in order: dicts with sprite, file, keying."""
    return _document()["loads"]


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


def menu_buttons():
    """The menu's buttons by name ("Start", "Exit"): dicts with drawn_at [x, y]
    (the picture's top-left corner) and left, right, top, bottom (the region
    that lights it and takes its clicks, bounds included)."""
    return {button["name"]: button for button in _document()["menu_buttons"]}


def rotations():
    """The turned sprites by source file ("plane.bmp", "bomb.bmp"): dicts with
    target (its file), turned [w, h] (the part of the source turned), pivot
    [x, y], target_size [w, h] and target_pivot [x, y]."""
    return {turn["source"]: turn for turn in _document()["rotations"]}


def middle(button):
    """A pixel in the middle of a button's region."""
    return ((button["left"] + button["right"]) // 2, (button["top"] + button["bottom"]) // 2)


if __name__ == "__main__":
    if sys.argv[1:] != ["buttons"]:
        sys.exit(__doc__)
    numbers = []
    for name in ("Start", "Exit"):
        button = menu_buttons()[name]
        numbers += button["drawn_at"] + list(middle(button))
    print(" ".join(map(str, numbers)))
