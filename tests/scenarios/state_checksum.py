#!/usr/bin/python3
"""Prints the checksum of a game state, read from vendra-sim's output.

    state_checksum.py --seed N [--label LABEL] [OUTPUT.json]

Reads the runner's output (stdin without a file) and prints the checksum of
its "final" state, or of the state recorded under LABEL, as 16 hex digits.
The seed is the one the run started with (the output does not print it).

The checksum is 64-bit FNV-1a over the state's bytes, walked in the order
the runner prints them: a whole number as 4 bytes (32-bit two's complement,
little-endian), a real as the 8 bytes of its IEEE-754 double (little-endian),
true/false as 1 byte; arrays record by record; RandomCalls last as 8 bytes
(little-endian); then the seed as 4 bytes (little-endian). The game computes
the same in src/game/state_checksum.cpp; this script knows no field names and
so checks that code from the outside.
"""

import argparse
import json
import struct
import sys

FNV_OFFSET = 0xCBF29CE484222325
FNV_PRIME = 0x100000001B3


def fnv1a64(data):
    h = FNV_OFFSET
    for b in data:
        h = ((h ^ b) * FNV_PRIME) & 0xFFFFFFFFFFFFFFFF
    return h


def state_bytes(value):
    if isinstance(value, bool):
        return bytes([1 if value else 0])
    if isinstance(value, int):
        return struct.pack("<i", value)
    if isinstance(value, float):
        return struct.pack("<d", value)
    if isinstance(value, list):
        return b"".join(state_bytes(v) for v in value)
    if isinstance(value, dict):
        return b"".join(state_bytes(v) for v in value.values())
    raise ValueError("a state holds no %r (a real that is no number prints as null)" % (value,))


def checksum(state, seed):
    fields = dict(state)
    random_calls = fields.pop("RandomCalls")
    data = state_bytes(fields) + struct.pack("<Q", random_calls) + struct.pack("<I", seed)
    return fnv1a64(data), len(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--label", help="a state recorded by a \"state\" step instead of the final one")
    parser.add_argument("--bytes", action="store_true", help="also print the number of bytes hashed")
    parser.add_argument("output", nargs="?", help="vendra-sim's output (default: stdin)")
    args = parser.parse_args()
    with (open(args.output) if args.output else sys.stdin) as f:
        document = json.load(f)
    state = document["states"][args.label] if args.label else document["final"]
    value, size = checksum(state, args.seed)
    print("%016x" % value + (" %d bytes" % size if args.bytes else ""))


if __name__ == "__main__":
    main()
