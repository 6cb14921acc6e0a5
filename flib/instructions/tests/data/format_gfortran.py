#!/usr/bin/env python3
"""Writes what gfortran answers on formats where our compiler follows Fortran.

format_gfortran_placement.txt: where gfortran puts each value of a list
written with a format, which is where the same format reads it.

Every field is Fw.0 (w >= 3) and value k is written as 10**(w-2) + k, so it
fills its field exactly and tells which value it is. Each output line holds
"format|values|placements" with placements "record first last" per value,
";"-separated, or LOOP when gfortran refuses the format as looping without
data.

format_gfortran_accept.txt: "format|accepted" or "format|refused" for
formats whose form the compiler's own rules leave open.

Run in this directory: python3 format_gfortran.py
"""
import os
import re
import subprocess
import tempfile

CASES = [
    ("(2F4.0/3F4.0)", 5),
    ("(F4.0,2X)", 3),
    ("(F4.0,(2X))", 3),
    ("(2(F4.0/),F4.0)", 7),
    ("(F3.0,T10,F3.0,5X,F3.0)", 5),
    ("(3(F3.0,1X)/F3.0)", 9),
    ("(F3.0,2(/F3.0,T20,F3.0))", 8),
    ("(//F3.0)", 2),
    ("(2(3(F3.0),/),F3.0)", 10),
    ("(F3.0,(2(F3.0),F3.0))", 9),
    ("(T5,F3.0,T2,F3.0)", 4),
    ("(3F3.0)", 7),
    ("(F3.0,2(1X))", 3),
    ("(1000(1X),F3.0)", 2),
    ("(2(2(2(2(F3.0)))))", 20),
    ("(F3.0,3(2(/),1X),F3.0)", 4),
]

PROGRAM = """      program p
      real v({n})
      integer k, ios
      do k = 1, {n}
        v(k) = {values}
      end do
      open(10, file='out.txt', status='replace', recl=100000)
      write(10, '{fmt}', iostat=ios) (v(k), k = 1, {n})
      close(10)
      if (ios .ne. 0) print *, 'LOOP'
      end
"""


def widths(fmt):
    return [int(w) for w in re.findall(r"F(\d+)\.0", fmt)]


def run(fmt, n):
    ws = widths(fmt)
    w = ws[0]
    assert all(x == w for x in ws), "one width per format keeps the value rule simple"
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "p.f")
        with open(src, "w") as f:
            f.write(PROGRAM.format(n=n, fmt=fmt, values="%d.0 + k" % 10 ** (w - 2)))
        subprocess.run(["gfortran", "-o", os.path.join(d, "p"), src], check=True)
        out = subprocess.run([os.path.join(d, "p")], cwd=d, capture_output=True, text=True)
        if "LOOP" in out.stdout:
            return "LOOP"
        with open(os.path.join(d, "out.txt")) as f:
            lines = f.read().split("\n")
    places = {}
    for rec, line in enumerate(lines, 1):
        for m in re.finditer(r"\d{%d}\." % (w - 1), line):
            k = int(m.group(0)[:-1]) - 10 ** (w - 2)
            places[k] = "%d %d %d" % (rec, m.start() + 1, m.end())
    return ";".join(places[k] for k in range(1, n + 1))


FORMS = ["(,F8.2)", "(F8.2,)", "(F8)", "(F8.)", "(E10)", "(X,F8.2)", "(F8.2/,F8.2)",
         "(/,F8.2)", "(1P,F8.2)", "(F8.2,1P)", "(E12.4E2)", "(0F8.2)", "(-1PF8.2)",
         "(G10.3E2)", "(F8.2,(F8.2,),)"]

CHECK = """      program c
      real v(2)
      integer ios
      v(1) = 1.0
      v(2) = 2.0
      write(10, '{fmt}', iostat=ios) v
      if (ios .ne. 0) print *, 'REFUSED'
      end
"""


def accepted(fmt):
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "c.f")
        with open(src, "w") as f:
            f.write(CHECK.format(fmt=fmt))
        # A form refused at compile time is refused as well.
        if subprocess.run(["gfortran", "-o", os.path.join(d, "c"), src], capture_output=True).returncode:
            return "refused"
        out = subprocess.run([os.path.join(d, "c")], cwd=d, capture_output=True, text=True)
        return "refused" if "REFUSED" in out.stdout else "accepted"


with open("format_gfortran_placement.txt", "w") as f:
    for fmt, n in CASES:
        f.write("%s|%d|%s\n" % (fmt, n, run(fmt, n)))
with open("format_gfortran_accept.txt", "w") as f:
    for fmt in FORMS:
        f.write("%s|%s\n" % (fmt, accepted(fmt)))
