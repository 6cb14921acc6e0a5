#!/usr/bin/env python3
"""Writes prob_refs.txt: reference values of the probability functions.

Each line is a routine name, its arguments and the exact value(s) at those
arguments, computed with mpmath at 40 significant digits. Real arguments are
first rounded to single precision (the routines take 32-bit reals), and the
reference is taken at the rounded value, so the table tests the algorithms,
not the rounding of the arguments.

Run once from this folder: python3 prob_refs.py > prob_refs.txt
"""
import struct
from mpmath import mp, mpf, ncdf, erfinv, sqrt, loggamma, betainc, gammainc, exp, log, findroot, hyp2f1

mp.dps = 40


def f32(x):
    """The single-precision value nearest x, as an exact mpf."""
    return mpf(struct.unpack('<f', struct.pack('<f', float(x)))[0])


def arg(x):
    return repr(float(x))


def val(x):
    return mp.nstr(x, 20, min_fixed=-5, max_fixed=5) if x != 0 else '0'


def tcdf(t, n):
    # Lower tail of Student t through the incomplete beta function.
    x = n / (n + t * t)
    tail = betainc(mpf(n) / 2, mpf(1) / 2, 0, x, regularized=True) / 2
    return 1 - tail if t > 0 else tail


def tquantile(p, n):
    if p == mpf(1) / 2:
        return mpf(0)
    # Solve in the tail for a good start, then refine.
    start = sqrt(2) * erfinv(2 * p - 1)
    return findroot(lambda t: tcdf(t, n) - p, start * (1 + 1 / mpf(n)), tol=mpf(10) ** -30)


def chicdf(x, g):
    return gammainc(mpf(g) / 2, 0, x / 2, regularized=True)


def chidensity(x, g):
    g2 = mpf(g) / 2
    return exp((g2 - 1) * log(x) - x / 2 - g2 * log(2) - loggamma(g2))


def fcdf(f, n1, n2):
    return betainc(mpf(n1) / 2, mpf(n2) / 2, 0, n1 * f / (n1 * f + n2), regularized=True)


def ftail(f, n1, n2):
    return betainc(mpf(n2) / 2, mpf(n1) / 2, 0, n2 / (n2 + n1 * f), regularized=True)


def ref_beta(x, a, b):
    """I_x(a, b) by its hypergeometric series on the side of the mean where it
    converges (mpmath's betainc gives up for very large a and b)."""
    if x > (a + 1) / (a + b + 2):
        return 1 - ref_beta(1 - x, b, a)
    loglead = a * log(x) + b * log(1 - x) - log(a) - (loggamma(a) + loggamma(b) - loggamma(a + b))
    if loglead < -200:
        return mpf(0)  # far below anything single precision can tell from 0
    return exp(loglead) * hyp2f1(a + b, 1, a + 1, x, maxterms=10**6)


def betadensity(x, a, b):
    return exp((a - 1) * log(x) + (b - 1) * log(1 - x) - (loggamma(a) + loggamma(b) - loggamma(a + b)))


def main():
    out = []
    for x in [-12, -8, -6, -5.2, -5.1, -4, -3, -2, -1.5, -1.28, -1, -0.5, -0.1,
              0.1, 0.5, 1, 1.28, 1.2801, 1.5, 2, 3, 4, 5, 5.1]:
        x = f32(x)
        out.append(f'GAUCDF {arg(x)} {val(ncdf(x))}')
    for p in [1e-10, 1e-6, 0.001, 0.01, 0.025, 0.1, 0.3, 0.49, 0.51, 0.7, 0.9, 0.975,
              0.99, 0.999, 0.999999]:
        p = f32(p)
        out.append(f'GCDFI {arg(p)} {val(sqrt(2) * erfinv(2 * p - 1))}')
    for x in [1e-10, 0.1, 0.5, 1.5, 2.5, 3.7, 10, 17.9, 18, 18.5, 19, 100, 1000,
              1.2e6, 1.3e6, 1e10, 1e29]:
        out.append(f'DLGAM {arg(x)} {val(loggamma(mpf(x)))}')
    for n in [1, 2, 3, 4, 5, 10, 30, 100, 300, 500, 999, 1000, 1001, 5000]:
        for t in [-40, -3, -1.5, -0.5, 0.1, 1, 2.5, 10, 52]:
            t = f32(t)
            out.append(f'TCDF {arg(t)} {n} {val(tcdf(t, n))}')
    for n in [1, 2, 3, 4, 5, 6, 10, 30, 100, 1000]:
        for p in [0.0001, 0.001, 0.01, 0.025, 0.05, 0.1, 0.25, 0.4, 0.6, 0.6565, 0.75,
                  0.9, 0.95, 0.975, 0.99, 0.999, 0.9999]:
            p = f32(p)
            out.append(f'TCDFI {arg(p)} {n} {val(tquantile(p, n))}')
    for n in [1, 2, 3, 4, 5, 10, 30, 31, 60, 119, 120, 121, 200, 1000]:
        for m in [0.01, 0.1, 0.5, 1, 1.5, 2, 3]:
            x = f32(m * n)
            p = chicdf(x, n)
            out.append(f'CHICDF {arg(x)} {n} {val(p)}')
            out.append(f'CHTAIL {arg(x)} {n} {val(1 - p)}')
    for g in [0.5, 0.7, 1, 1.5, 2, 2.5, 3.3, 5, 7.5, 10, 30.2, 60, 119.5, 120, 150, 500]:
        g = f32(g)
        for x in [0.001, 0.5, 2, 5, 9.9, 10.1, 20, 40, 60, 100, 200]:
            x = f32(x)
            out.append(f'CDTR {arg(x)} {arg(g)} {val(chicdf(x, g))} {val(chidensity(x, g))}')
    pairs = [(1, 1), (1, 2), (2, 1), (2, 2), (2, 3), (3, 5), (5, 3), (4, 200), (10, 10),
             (7, 13), (13, 7), (30, 40), (60, 60), (61, 200), (100, 100), (5, 1000),
             (3, 2000), (1, 120), (20, 119), (50, 3000), (120, 7), (9, 30000), (200, 61),
             (500, 1000), (70, 70), (1, 501), (1200, 2)]
    for n1, n2 in pairs:
        for f in [0.05, 0.3, 0.8, 1, 1.5, 2.5, 4, 10, 50]:
            f = f32(f)
            out.append(f'FCDF {arg(f)} {n1} {n2} {val(fcdf(f, n1, n2))}')
            out.append(f'FTAIL {arg(f)} {n1} {n2} {val(ftail(f, n1, n2))}')
    shapes = [(1, 1), (1, 3.5), (2.5, 1), (0.5, 0.5), (0.5, 2), (2, 0.5), (3, 4),
              (10.5, 20), (50, 50), (200, 300), (0.7, 1500), (5, 1500), (1500, 5), (999, 999),
              (500, 999), (700, 1000), (20, 1e5), (5000, 1e5), (1e5, 1e5), (1500, 2000)]
    for a, b in shapes:
        a, b = f32(a), f32(b)
        mean = a / (a + b)
        sd = sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
        xs = [0.001, 0.05, 0.2, 0.5, 0.8, 0.95, 0.999] + [mean + k * sd for k in (-3, -1, 0, 1, 3)]
        for x in sorted(set(float(f32(x)) for x in xs if 0 < x < 1)):
            x = mpf(x)
            p = ref_beta(x, a, b)
            out.append(f'BDTR {arg(x)} {arg(a)} {arg(b)} {val(p)} {val(betadensity(x, a, b))}')
    for d1, d2 in [(1.5, 2.5), (3, 7.2), (10, 10), (2.2, 60.5), (25.5, 4.5)]:
        d1, d2 = f32(d1), f32(d2)
        for f in [0.2, 1, 3, 12]:
            f = f32(f)
            out.append(f'FCDFR {arg(f)} {arg(d1)} {arg(d2)} {val(fcdf(f, d1, d2))}')
    print('\n'.join(out))


main()
