#!/usr/bin/env python3
"""Writes people.xpt, a SAS transport file of version 5, from the format's
published layout (80-byte records, 140-byte variable descriptors, IBM
hexadecimal floating point), and people.listing.txt with the values it
holds. No program that writes the format was at hand, so the file is
built here byte by byte."""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
STAMP = b"13DEC26:12:00:00"

# name, label, type (1 number, 2 character), length
VARS = [
    (b"ID", b"Case number", 1, 8),
    (b"NAME", b"Name", 2, 12),
    (b"SCORE", b"Test score", 1, 8),
    (b"BIG", b"", 1, 8),
    (b"SMALL", b"", 1, 8),
    (b"SHORT", b"Stored in 3 bytes", 1, 3),
]
# None is SAS's missing value "."; "A" the special missing value .A.
ROWS = [
    (1, b"Ann", 12.5, 123456789012.0, 0.000123, 100.0),
    (2, b"Bob Smith", -3.25, -987654321.0, 1.5e-10, -2.0),
    (3, b"", None, 0.0, -2.5e-7, 0.5),
    (4, b"Dee", "A", 1e15, None, 1.0),
]


class Raw(bytes):
    """A number's 8 bytes as they stand in the file, with what they mean."""

    def __new__(cls, data, meaning):
        r = super().__new__(cls, data)
        r.meaning = meaning
        return r


def ibm(x, length=8):
    """IEEE double to IBM hexadecimal floating point, cut to length bytes."""
    if isinstance(x, Raw):
        return bytes(x)[:length]
    if x is None:
        return b"." + b"\0" * (length - 1)
    if isinstance(x, str):
        return x.encode() + b"\0" * (length - 1)
    if x == 0:
        return b"\0" * length
    sign = 0x80 if x < 0 else 0
    m, e = math.frexp(abs(x))
    q = (e + 3) // 4
    frac = int(round(math.ldexp(m, e - 4 * q) * 2**56))
    if frac >= 2**56:
        q += 1
        frac >>= 4
    return (bytes([sign | (q + 64)]) + frac.to_bytes(7, "big"))[:length]


def rec(text):
    assert len(text) <= 80
    return text.ljust(80, b" ")


def header(kind, tail):
    return rec(b"HEADER RECORD*******" + kind.ljust(8, b" ") + b"HEADER RECORD!!!!!!!" + tail)


def write(stem, member, VARS, ROWS):
    out = bytearray()
    out += header(b"LIBRARY", b"0" * 30)
    out += rec(b"SAS     SAS     SASLIB  6.06    bsd4.2  " + b" " * 24 + STAMP)
    out += rec(STAMP)
    out += header(b"MEMBER", b"000000000000000001600000000140")
    out += header(b"DSCRPTR", b"0" * 30)
    out += rec(b"SAS     " + member.ljust(8) + b"SASDATA 6.06    bsd4.2  " + b" " * 24 + STAMP)
    out += rec(STAMP + b" " * 16 + member.capitalize().ljust(40) + b" " * 8)
    out += header(b"NAMESTR", b"000000%04d00000000000000000000" % len(VARS))
    desc = bytearray()
    pos = 0
    for i, (name, label, kind, length) in enumerate(VARS):
        d = bytearray()
        d += kind.to_bytes(2, "big") + b"\0\0" + length.to_bytes(2, "big") + (i + 1).to_bytes(2, "big")
        d += name.ljust(8) + label.ljust(40) + b" " * 8
        d += b"\0" * 6 + b"\0\0" + b" " * 8 + b"\0" * 4 + pos.to_bytes(4, "big") + b"\0" * 52
        assert len(d) == 140
        desc += d
        pos += length
    desc += b" " * (-len(desc) % 80)
    out += desc
    out += header(b"OBS", b"0" * 30)
    data = bytearray()
    for row in ROWS:
        for (name, label, kind, length), v in zip(VARS, row):
            data += v.ljust(length) if kind == 2 else ibm(v, length)
    data += b" " * (-len(data) % 80)
    out += data
    with open(os.path.join(HERE, stem + ".xpt"), "wb") as f:
        f.write(out)
    with open(os.path.join(HERE, stem + ".listing.txt"), "w") as f:
        f.write(" ".join(n.decode() for n, _, _, _ in VARS) + "\n")
        for row in ROWS:
            f.write(" ".join("." if v is None else "." + v if isinstance(v, str)
                             else v.meaning if isinstance(v, Raw)
                             else repr(v) if not isinstance(v, bytes) else repr(v.decode("latin-1")) for v in row) + "\n")


# Values a single-precision number cannot hold (1e74 in observation 6),
# more decimals than a print format would show, and dates as seconds.
WIDE_VARS = [
    (b"ID", b"", 1, 8),
    (b"Y", b"Beyond single precision", 1, 8),
    (b"SCORE", b"", 1, 8),
    (b"WHEN", b"Seconds since 1582", 1, 8),
]
WIDE_ROWS = [
    (1, 1.0, -483.7, 12898000000.0),
    (2, 2.5, 1.0 / 7, 13000000000.0),
    (3, -1e-30, 0.002, None),
    (4, 3e38, 99999.25, 12345678912.0),
    (5, -3e38, -0.0001, 0.0),
    (6, 1e74, 1234567.875, 1.0),
]


# Ordinary values, a missing value and blank texts; the data set's label.
CODES_VARS = [
    (b"ID", b"", 1, 8),
    (b"X", b"", 1, 8),
    (b"T", b"", 2, 4),
]
CODES_ROWS = [
    (1, 12.5, b"ABCD"),
    (2, None, b""),
    (3, 99.0, b""),
    (4, -99.0, b"WXYZ"),
]
# Values the package's single-precision numbers cannot hold as they are:
# at or above its missing code 2**108, beyond single precision, below the
# smallest normal single-precision number (1e-300 is beyond the format
# too); and a text longer than 4.
LIMITS_VARS = [
    (b"ID", b"", 1, 8),
    (b"V", b"", 1, 8),
    (b"NAME", b"", 2, 12),
]
LIMITS_ROWS = [
    (1, 3.2451855e32, b"Ann"),
    (2, 6.49e32, b"Bob Smith"),
    (3, 1e33, b""),
    (4, -6.49e32, b"Dee"),
    (5, 3e38, b"Eve"),
    (6, 1e-60, b"Fay"),
    (7, 5.4e-79, b"Gil"),
    (8, 1.5, b"Hal"),
    (9, 2.25, b"Ivy"),
]


# Zeros in every form a writer may give them (no exponent, an exponent,
# the sign bit, both), SAS's missing values "." ".Z" and "._", and texts in
# Latin-1 with letters above 127 and a TAB; "\xe3" has no place in the
# package's character set.
SPECIAL_VARS = [
    (b"ID", b"", 1, 8),
    (b"Z", b"Zeros and missing values", 1, 8),
    (b"T", b"Latin-1 texts", 2, 12),
]
SPECIAL_ROWS = [
    (1, Raw(b"\x00" * 8, "0.0"), "caf\xe9".encode("latin-1")),
    (2, Raw(b"\x40" + b"\x00" * 7, "0.0"), "M\xfcll".encode("latin-1")),
    (3, Raw(b"\x80" + b"\x00" * 7, "0.0"), b"tab\there"),
    (4, Raw(b"\xc1" + b"\x00" * 7, "0.0"), "\xc4\xd6".encode("latin-1")),
    (5, Raw(b"\x2e" + b"\x00" * 7, "."), "\xe3o".encode("latin-1")),
    (6, Raw(b"\x5a" + b"\x00" * 7, ".Z"), b""),
    (7, Raw(b"\x5f" + b"\x00" * 7, "._"), "\xbf\xbd".encode("latin-1")),
    (8, 1.0, b"x"),
]


# A double with more digits than a single holds, singles' shortest forms,
# and the special missing values .A, .H and .L beside ".".
DIGITS_VARS = [
    (b"X", b"", 1, 8),
    (b"Y", b"", 1, 8),
]
DIGITS_ROWS = [
    (123456.789, "A"),
    (0.1, "H"),
    (45.2, "L"),
    (1.0, None),
]


def main():
    write("people", b"PEOPLE", VARS, ROWS)
    write("wide", b"WIDE", WIDE_VARS, WIDE_ROWS)
    write("codes", b"CODES", CODES_VARS, CODES_ROWS)
    write("limits", b"LIMITS", LIMITS_VARS, LIMITS_ROWS)
    write("zeros_texts", b"SPECIAL", SPECIAL_VARS, SPECIAL_ROWS)
    write("digits", b"DIGITS", DIGITS_VARS, DIGITS_ROWS)


main()
