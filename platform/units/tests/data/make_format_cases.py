#!/usr/bin/env python3
"""Produces the expected texts of the edit-descriptor tests with gfortran.

Each case is a format text and a list of values (I integer, R double,
A text).  Output cases are written with the format by a generated Fortran
program; input cases are read from a record with the format and printed
back exactly.  The results go to format_output.txt and format_input.txt:
one case per line, fields separated by tabs, every record in brackets.

Run once: python3 make_format_cases.py   (needs gfortran)
"""
import os, subprocess, tempfile

OUT = [
 # integers
 ("(I5)", ["I42"]), ("(I5)", ["I-42"]), ("(I5)", ["I0"]), ("(I5)", ["I99999"]),
 ("(I5)", ["I100000"]), ("(I5)", ["I-9999"]), ("(I5)", ["I-10000"]), ("(I1)", ["I0"]),
 ("(I1)", ["I-1"]), ("(I3)", ["I2147483647"]), ("(I11)", ["I-2147483647"]),
 # fixed point
 ("(F8.3)", ["R3.14159"]), ("(F8.3)", ["R-3.14159"]), ("(F8.3)", ["R0.0"]), ("(F8.3)", ["R-0.0"]),
 ("(F8.3)", ["R0.0005"]), ("(F8.3)", ["R0.00049"]), ("(F8.3)", ["R-0.0004"]), ("(F8.3)", ["R123456.789"]),
 ("(F4.2)", ["R0.5"]), ("(F3.2)", ["R0.5"]), ("(F4.2)", ["R-0.5"]), ("(F3.2)", ["R-0.5"]),
 ("(F5.2)", ["R0.125"]), ("(F5.2)", ["R0.375"]), ("(F3.0)", ["R2.5"]), ("(F3.0)", ["R3.5"]),
 ("(F5.2)", ["R0.045"]), ("(F6.0)", ["R-0.4"]), ("(F12.0)", ["R1e9"]), ("(F5.1)", ["R99.95"]),
 ("(F4.1)", ["R99.96"]), ("(F20.10)", ["R0.3333333333333333"]), ("(F10.3)", ["R1e-10"]),
 ("(F2.0)", ["R0.4"]), ("(F1.0)", ["R0.4"]), ("(F8.2)", ["R1e300"]), ("(F30.2)", ["R1e25"]),
 ("(F6.2)", ["R-9.999"]), ("(F5.2)", ["R-9.999"]),
 # exponent forms
 ("(E12.4)", ["R12345.678"]), ("(E12.4)", ["R-0.000123456"]), ("(E12.4)", ["R0.0"]), ("(E12.4)", ["R-0.0"]),
 ("(E12.4)", ["R1e100"]), ("(E12.4)", ["R1e-100"]), ("(E12.4)", ["R9.99995"]), ("(E12.4)", ["R9.99994"]),
 ("(E8.4)", ["R1.0"]), ("(E9.4)", ["R1.0"]), ("(E10.4)", ["R-1.0"]), ("(E10.4)", ["R1.0"]),
 ("(D12.4)", ["R12345.678"]), ("(D15.6)", ["R-1e-5"]), ("(E12.4)", ["R1e300"]), ("(E12.4)", ["R5e-324"]),
 ("(E15.7)", ["R0.1"]), ("(E25.17)", ["R0.1"]),
 ("(1PE12.4)", ["R12345.678"]), ("(2PE12.4)", ["R12345.678"]), ("(-1PE12.4)", ["R12345.678"]),
 ("(-3PE12.4)", ["R12345.678"]), ("(5PE12.4)", ["R12345.678"]), ("(1PD15.6)", ["R-0.00314159"]),
 ("(1PE10.3)", ["R9.9996"]), ("(1PE10.3)", ["R0.0"]),
 # general form
 ("(G12.4)", ["R0.0"]), ("(G12.4)", ["R-0.0"]), ("(G12.4)", ["R0.099999"]), ("(G12.4)", ["R0.09999"]),
 ("(G12.4)", ["R0.1"]), ("(G12.4)", ["R1.0"]), ("(G12.4)", ["R9.9995"]), ("(G12.4)", ["R9999.4"]),
 ("(G12.4)", ["R9999.5"]), ("(G12.4)", ["R12345.0"]), ("(G12.4)", ["R0.01"]), ("(G12.4)", ["R-0.5"]),
 ("(G12.4)", ["R1e10"]), ("(G10.3)", ["R100.0"]), ("(G10.3)", ["R999.5"]), ("(G8.2)", ["R1.5"]),
 ("(1PG12.4)", ["R0.01"]), ("(1PG12.4)", ["R5.0"]), ("(G6.2)", ["R-1.5"]), ("(G5.2)", ["R-1.5"]),
 ("(G15.7)", ["R3.14159265358979"]), ("(D12.4)", ["R0.0"]),
 # scale factor with F, and its persistence
 ("(2PF8.2)", ["R1.2345"]), ("(-1PF8.3)", ["R12.345"]), ("(1PF6.1)", ["R0.25"]),
 ("(-2PF8.1)", ["R1234.5"]), ("(1PE12.4,F8.3)", ["R1.5", "R2.25"]), ("(1PE12.4,0PF8.3)", ["R1.5", "R2.25"]),
 # characters
 ("(A5)", ["Aabc"]), ("(A2)", ["Aabc"]), ("(A)", ["AHello"]), ("(A3,A3)", ["AXY", "AZ"]),
 # positioning
 ("(I3,5X,I3)", ["I1", "I2"]), ("(T10,I2,T1,I2)", ["I5", "I7"]), ("(I5,TL3,I2)", ["I12345", "I9"]),
 ("(TR3,A)", ["AX"]), ("(I3,5X)", ["I1"]), ("(T5,A1,T2,A1)", ["Aa", "Ab"]), ("(A4,TL10,A1)", ["Aabcd", "Az"]),
 ("(I3,T20)", ["I1"]), ("(T3,A2,TR2,A2)", ["Aab", "Acd"]),
 # records
 ("(I3/I3)", ["I1", "I2"]), ("(I3//I3)", ["I1", "I2"]), ("(/I3)", ["I1"]), ("(I3/)", ["I1"]),
 # repeats, groups, reversion
 ("(3I4)", ["I1", "I2", "I3"]), ("(2(I2,1X,F5.1))", ["I1", "R1.5", "I2", "R2.5"]),
 ("(I2,2(1X,I2,2(A1)))", ["I1", "I2", "Aa", "Ab", "I3", "Ac", "Ad"]),
 ("(I3)", ["I1", "I2", "I3"]), ("(2I3)", ["I1", "I2", "I3", "I4", "I5"]),
 ("(A2,2(I3))", ["Aab", "I1", "I2", "I3", "I4", "I5"]), ("(I2,(I3,I4))", ["I1", "I2", "I3", "I4", "I5"]),
 ("(I2,3(I3,(I1)))", ["I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "I9"]),
 ("(I2,2(I3),I4)", ["I1", "I2", "I3", "I4", "I5", "I6", "I7"]),
 ("(1X,2(F6.2,2X))", ["R1.0", "R2.0", "R3.0", "R4.0", "R5.0"]),
 # literal texts and where output stops
 ("('X=',I3)", ["I5"]), ("('A',I2,'B',I2)", ["I1"]), ("(\"say \"\"hi\"\"\",I2)", ["I3"]),
 ("('V',I2)", ["I1", "I2"]), ("(4I3)", ["I1", "I2"]),
]

INP = [
 ("(F10.2)", "  12345   "), ("(F10.2)", "1 2 3"), ("(F10.2)", "  1.5"), ("(F10.2)", "1.5E2"),
 ("(F10.2)", "15+1"), ("(F10.2)", "-.5"), ("(F10.2)", "          "), ("(F10.2)", ""),
 ("(F10.2)", "1.5D-1"), ("(F10.2)", "-12"), ("(F10.2)", "+1 5"), ("(F10.2)", "1.5e+2"),
 ("(F10.2)", "150-1"), ("(F5.0)", "  1. "), ("(F5.0)", "12345"), ("(F3.1)", "123456"),
 ("(E10.3)", "12345"), ("(E10.3)", "1.0D3"), ("(D10.3)", "  2.5"), ("(G10.3)", "  7"),
 ("(2PF10.2)", "123.0"), ("(2PF10.2)", "1.0E2"), ("(-1PF10.2)", "12.5"), ("(2PF10.2)", "12345"),
 ("(F10.0)", "0.1"), ("(F25.0)", "3.14159265358979323846"), ("(F10.2)", "1234567890"),
 ("(I5)", " 1 2 "), ("(I5)", "-  3"), ("(I5)", "     "), ("(I5)", "+17"), ("(I5)", "12"),
 ("(I10)", "2147483647"), ("(I10)", "-2147483648"),
 ("(A5)", "ab"), ("(A5)", "abcdefg"), ("(A)", "xyz"),
 ("(T4,F3.0)", "abc123"), ("(F2.0,TL2,F3.0)", "12345"), ("(3X,I2)", "abc45"), ("(TR2,I1)", "123"),
 ("(T8,I2)", "123"),
]

def fortran_value(v, name):
    kind, text = v[0], v[1:]
    if kind == "I":
        return f"i = {text}", "i"
    if kind == "R":
        if text in ("-0", "-0.0"):
            return "x = sign(0d0, -1d0)", "x"
        t = text.lower()
        t = t.replace("e", "d") if "e" in t else t + "d0"
        return f"x = {t}", "x"
    return None, f"'{text}'"

def fstr(s):
    return "'" + s.replace("'", "''") + "'"

def build_program():
    lines = ["program cases", "  implicit none", "  integer :: i, k", "  real(8) :: x, xs(20)",
             "  integer :: is(20)", "  character(len=40) :: s", "  character(len=200) :: rec",
             "  real(8) :: r", "  integer :: n", "  character(len=40) :: a"]
    body = []
    for idx, (fmt, vals) in enumerate(OUT):
        body.append(f"  write(*,'(A)') 'CASE {idx}'")
        args = []
        for v in vals:
            if v[0] == "A":
                args.append(fstr(v[1:]))
            elif v[0] == "I":
                args.append(f"int({v[1:]},4)" if not v[1:].startswith("-") else f"(int({v[1:]},4))")
            else:
                stmt, _ = fortran_value(v, "x")
                lit = stmt.split("=", 1)[1].strip()
                args.append(f"({lit})")
        body.append(f"  write(*,{fstr(fmt)}) " + ", ".join(args))
    for idx, (fmt, rec) in enumerate(INP):
        body.append(f"  write(*,'(A)') 'INPUT {idx}'")
        body.append(f"  rec = {fstr(rec)}")
        if "I" in fmt.replace("TL", "").replace("TR", "") and "F" not in fmt:
            body.append(f"  read(rec(1:{max(len(rec),1)}),{fstr(fmt)}) n")
            body.append("  write(*,'(I0)') n")
        elif "A" in fmt:
            body.append(f"  a = '<none>'")
            body.append(f"  read(rec(1:{max(len(rec),1)}),{fstr(fmt)}) a(1:5)")
            body.append("  write(*,'(A)') a(1:5)")
        else:
            body.append(f"  read(rec(1:{max(len(rec),1)}),{fstr(fmt)}) r")
            body.append("  write(*,'(ES26.17E3)') r")
    return "\n".join(lines + body + ["end program cases", ""])

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = build_program()
    with open(os.path.join(here, "format_cases.f90"), "w") as f:
        f.write(src)
    with tempfile.TemporaryDirectory() as tmp:
        exe = os.path.join(tmp, "cases")
        subprocess.run(["gfortran", "-O0", "-o", exe, os.path.join(here, "format_cases.f90")], check=True)
        out = subprocess.run([exe], check=True, capture_output=True, text=True).stdout
    blocks, cur = [], None
    for line in out.split("\n")[:-1]:
        if line.startswith("CASE ") or line.startswith("INPUT "):
            cur = []
            blocks.append((line, cur))
        else:
            cur.append(line)
    with open(os.path.join(here, "format_output.txt"), "w") as f:
        f.write("# format<TAB>values<TAB>[record]... written by gfortran; see make_format_cases.py\n")
        for (head, recs), (fmt, vals) in zip([b for b in blocks if b[0].startswith("CASE")], OUT):
            f.write(fmt + "\t" + " ".join(vals) + "\t" + "\t".join(f"[{r}]" for r in recs) + "\n")
    with open(os.path.join(here, "format_input.txt"), "w") as f:
        f.write("# format<TAB>[record]<TAB>value read by gfortran; see make_format_cases.py\n")
        for (head, recs), (fmt, rec) in zip([b for b in blocks if b[0].startswith("INPUT")], INP):
            f.write(fmt + "\t[" + rec + "]\t" + recs[0].strip() + "\n")

main()
