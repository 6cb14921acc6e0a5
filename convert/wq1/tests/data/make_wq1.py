#!/usr/bin/env python3
"""Writes people.wq1, a Quattro Pro spreadsheet built by hand from the
format's record layout (16-bit type, 16-bit length, body; little-endian),
with its cells deliberately out of row and column order, and
people.listing.txt with the values it holds."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def rec(kind, body):
    return struct.pack("<HH", kind, len(body)) + body


def cell(kind, row, col, value):
    head = struct.pack("<BHH", 0xFF, col, row)
    if kind == "int":
        return rec(13, head + struct.pack("<h", value))
    if kind == "num":
        return rec(14, head + struct.pack("<d", value))
    if kind == "formula":  # the current value, then the formula's bytes
        return rec(16, head + struct.pack("<d", value) + struct.pack("<H", 3) + b"\x01\x02\x03")
    if kind == "label":
        return rec(15, head + b"'" + value.encode() + b"\0")
    if kind == "blank":
        return rec(12, head)
    raise ValueError(kind)


# (row, column, kind, value); row 0 holds the names.
CELLS = [
    (2, 1, "label", "Bob Smith"),
    (0, 0, "label", "Height"),
    (0, 1, "label", "Name"),
    (0, 2, "label", "Score"),
    (1, 0, "int", 170),
    (1, 1, "label", "Ann"),
    (1, 2, "num", 12.5),
    (2, 0, "int", -3),
    (2, 2, "formula", 2.25),
    (3, 0, "num", 123456.75),
    (3, 1, "blank", None),
    (4, 2, "num", -0.5),
]


def main():
    out = rec(0, struct.pack("<H", 0x5120))
    out += rec(6, struct.pack("<HHHH", 0, 0, 2, 4))
    out += rec(8, struct.pack("<HB", 1, 12))
    for row, col, kind, value in CELLS:
        out += cell(kind, row, col, value)
    out += rec(1, b"")
    with open(os.path.join(HERE, "people.wq1"), "wb") as f:
        f.write(out)
    table = {(r, c): v for r, c, k, v in CELLS}
    with open(os.path.join(HERE, "people.listing.txt"), "w") as f:
        for r in range(5):
            f.write(" | ".join("" if table.get((r, c)) is None else str(table[(r, c)]) for c in range(3)) + "\n")


main()
