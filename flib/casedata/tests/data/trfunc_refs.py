#!/usr/bin/env python3
"""Reference values for the random numbers and the list, sort and
probability functions of the transformation language.

Computed independently of the C++ code: exact rational arithmetic for the
generator, the calendar of Python's datetime for dates, and mpmath at 40
digits for statistics and distributions. Arguments are rounded to single
precision before use, as the functions receive them.

Output (trfunc_refs.txt), one row per line:
  RNDU seed count | u1 u2 ...                 (one stream from the run start)
  RNDG seed n mean sd | x1 ... xn             (from the run start)
  FUNC kind | a1 a2 ... | expected | tolerance
with "M" for a missing argument or result.
"""
import datetime
import random
import struct
from fractions import Fraction

import mpmath as mp

mp.mp.dps = 40


def f32(x):
    return struct.unpack('<f', struct.pack('<f', float(x)))[0]


out = []


# ---------------------------------------------------------------- generator
class Gen:
    def __init__(self):
        self.y, self.z = 3429, 502

    def uniform(self, x):
        x = (171 * x) % 30269
        self.y = (172 * self.y) % 30307
        self.z = (170 * self.z) % 30323
        s = Fraction(x, 30269) + Fraction(f32(Fraction(self.y, 30307))) + Fraction(f32(Fraction(self.z, 30323)))
        return f32(s - (s.numerator // s.denominator)), x


def rndu_row(seed, count):
    g = Gen()
    s = seed
    us = []
    for _ in range(count):
        u, s = g.uniform(s)
        us.append(u)
    out.append('RNDU %d %d | %s' % (seed, count, ' '.join(repr(u) for u in us)))


def rndg_row(seed, n, mean, sd):
    g = Gen()
    s = seed
    xs = []
    twopi = f32(6.283185)
    j = 0
    while j < n:
        u1, s = g.uniform(s)
        u2, s = g.uniform(s)
        r = f32(mp.sqrt(-2 * mp.log(u1)) * sd)
        t = f32(u2 * twopi)
        xs.append(float(r * mp.cos(t) + mean))
        if j + 1 < n:
            xs.append(float(r * mp.sin(t) + mean))
        j += 2
    out.append('RNDG %d %d %r %r | %s' % (seed, n, mean, sd, ' '.join(repr(x) for x in xs)))


rndu_row(1, 12)
rndu_row(30000, 8)
rndu_row(12345, 8)
rndg_row(1, 4, 0.0, 1.0)
rndg_row(777, 5, 10.0, 2.0)


# ---------------------------------------------------------------- functions
def row(name, kind, args, expected, tol=None):
    def fmt(a):
        return 'M' if a is None else repr(f32(a)) if not isinstance(a, str) else a
    if expected is None:
        e = 'M'
        tol = 0.0
    else:
        e = repr(float(expected))
        if tol is None:
            tol = 1e-6 * max(1.0, abs(float(expected)))
    out.append('%s %d | %s | %s | %r' % (name, kind, ' '.join(fmt(a) for a in args), e, float(tol)))


# Dates: day numbers from 1 January 1960 against Python's calendar.
EPOCH = datetime.date(1960, 1, 1)
rng = random.Random(1960)
days = [0, 59, 60, 365, 366, -1, -365, -366, 14610, 14669, 14670, 36524] + \
       [rng.randint(-21000, 50000) for _ in range(40)]
for d in days:
    dt = EPOCH + datetime.timedelta(days=d)
    if dt < datetime.date(1901, 3, 1):
        continue
    yy = dt.year - 1900
    doy = dt.timetuple().tm_yday
    row('TRDATE', 1, [d], dt.month * 10000 + dt.day * 100 + yy, 0)
    row('TRDATE', 2, [d], dt.month, 0)
    row('TRDATE', 3, [d], dt.day, 0)
    row('TRDATE', 4, [d], yy, 0)
    row('TRDATE', 5, [d], yy * 1000 + doy, 0)
    row('TRDATE', 6, [yy * 1000 + doy], d, 0)
    # The year goes in as the full year, and as its last two digits.
    row('TRDATE', 7, [dt.month, dt.day, dt.year], d, 0)
    if yy < 100:
        # MMDDYY holds two digits of the year: 1901 to 1999 only.
        row('TRDATE', 7, [dt.month, dt.day, yy], d, 0)
        row('TRDATE', 7, [dt.month * 10000 + dt.day * 100 + yy], d, 0)
    if dt.year == 1960:
        row('TRDATE', 7, [dt.month, dt.day], d, 0)


# Statistics over lists with missing values.
def present(xs):
    return [mp.mpf(f32(x)) for x in xs if x is not None]


stat_lists = [
    [1, None, 3],
    [2.5, -1.25, 7, 3.5, 0.125],
    [1000001, 1000002, 1000003, 1000004],
    [1e-3, 2e-3, None, 4e-3, None, 8e-3, 1.6e-2],
    [-5, 10, -15, 20, 25, -30, 35, 40, None],
]
for xs in stat_lists:
    v = present(xs)
    n = len(v)
    mean = sum(v) / n
    ss = sum((x - mean) ** 2 for x in v)
    sd = mp.sqrt(ss / (n - 1))
    sem = sd / mp.sqrt(n)
    for kind, val in [(1, n), (2, len(xs) - n), (3, min(v)), (4, max(v)), (5, sum(v)),
                      (6, sum(v) if n == len(xs) else None), (7, mean), (8, sd), (9, sem), (10, mean / sem)]:
        row('TRSTAT', kind, xs, val)


# Trimmed means, trimmed t, medians and half interquartile distances.
def medi_rows(m, xs):
    s = sorted(present(xs))
    n = len(s)
    for kind in (1, 2):
        if m >= (n + 1 - kind) / 2:
            continue
        h = n - 2 * m
        kept = s[m:n - m]
        S = sum(kept)
        tmean = S / h
        if kind == 1:
            row('TRMEDI', 1, [m] + xs, tmean)
        else:
            wins = [s[m]] * m + kept + [s[n - m - 1]] * m
            w = sum(wins) / n
            W = sum((x - w) ** 2 for x in wins)
            row('TRMEDI', 2, [m] + xs, tmean / mp.sqrt(W / (h * (h - 1))))
    k = (n + 1) // 2
    row('TRMEDI', 3, xs, (s[k - 1] + s[n - k]) / 2)
    k = (n - 1) // 4 + 1
    row('TRMEDI', 4, xs, (s[n - k] - s[k - 1]) / 2)


medi_rows(1, [1, 2, 3, 100])
medi_rows(2, [9.5, None, 3.25, 7, 1, 12, 4, None, 8, 2])
medi_rows(0, [5, 3, 8, 1, 9, 2, 7])
medi_rows(1, [4.5, 4.5, 2, 6, 6, 1])


# Trend lines.
def trend_rows(kinds, xs, ys, args):
    pts = [(mp.mpf(f32(x)), mp.mpf(f32(y))) for x, y in zip(xs, ys) if x is not None and y is not None]
    n = len(pts)
    mx = sum(p[0] for p in pts) / n
    my = sum(p[1] for p in pts) / n
    sxx = sum((p[0] - mx) ** 2 for p in pts)
    syy = sum((p[1] - my) ** 2 for p in pts)
    sxy = sum((p[0] - mx) * (p[1] - my) for p in pts)
    b = sxy / sxx
    for kind, val in zip(kinds, [b, my - b * mx, sxy / mp.sqrt(sxx * syy)]):
        row('TRTRND', kind, args, val)


ys = [2.5, None, 4.75, 3.0, 8.5, 9.25]
trend_rows((1, 2, 3), range(1, 7), ys, ys)
pairs = [(0.5, 1.0), (1.5, None), (2.0, 3.5), (None, 7.0), (4.25, 6.0), (7.0, 9.5)]
trend_rows((4, 5, 6), [p[0] for p in pairs], [p[1] for p in pairs], [v for p in pairs for v in p])


# Areas (trapezoid rule) and linear interpolation.
def trap(xs, ys):
    a = mp.mpf(0)
    for i in range(1, len(xs)):
        a += (mp.mpf(f32(ys[i - 1])) + f32(ys[i])) * (mp.mpf(f32(xs[i])) - f32(xs[i - 1])) / 2
    return a


ys = [0.5, 2.25, 3.0, 1.75, 0.0, 4.5]
row('TRAREA', 1, ys, trap(range(1, 7), ys))
xs = [0.0, 0.5, 1.75, 2.0, 4.5]
ys = [1.0, 3.0, -2.0, 0.25, 6.0]
row('TRAREA', 2, [v for p in zip(xs, ys) for v in p], trap(xs, ys))
# A missing value inside the curve: the area runs straight past it.
ys = [1.5, None, None, 4.0, 2.5]
row('TRAREA', 1, ys, trap([1, 4, 5], [1.5, 4.0, 2.5]))
pts = [(0.0, 2.0), (1.0, None), (None, 5.0), (3.5, 1.0)]
row('TRAREA', 2, [v for p in pts for v in p], trap([0.0, 3.5], [2.0, 1.0]))
for x, x1, y1, x2, y2 in [(1.5, 1, 10, 2, 20), (0.25, -3, 7.5, 4, -1.5), (12, 2, 2, 3, 5)]:
    X, X1, Y1, X2, Y2 = (mp.mpf(f32(v)) for v in (x, x1, y1, x2, y2))
    row('TRLINT', 0, [x, x1, y1, x2, y2], Y2 + (X - X2) * (Y1 - Y2) / (X1 - X2))


# Probability functions and their inverses.
def solve(cdf, p, lo, hi):
    # Bisection on an increasing distribution function.
    while cdf(hi) < p:
        lo, hi = hi, 2 * hi
    for _ in range(200):
        mid = (lo + hi) / 2
        if cdf(mid) < p:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def ncdf(x):
    return mp.ncdf(x)


def tcdf(t, df):
    x = df / (df + t * t)
    tail = mp.betainc(df / mp.mpf(2), mp.mpf(1) / 2, 0, x, regularized=True) / 2
    return 1 - tail if t > 0 else tail


def ccdf(x, df):
    return mp.gammainc(mp.mpf(df) / 2, 0, x / mp.mpf(2), regularized=True)


def fcdf(f, d1, d2):
    return mp.betainc(mp.mpf(d1) / 2, mp.mpf(d2) / 2, 0, d1 * f / (d1 * f + d2), regularized=True)


for x in [-3.5, -1.96, -0.5, 0.0, 0.75, 1.96, 2.8]:
    row('TRPROB', 1, [x], ncdf(mp.mpf(f32(x))), 1e-6)
for t, df in [(-2.5, 3), (0.7, 5), (2.0, 9.6), (1.3, 24), (-0.4, 1), (3.1, 60.4)]:
    row('TRPROB', 2, [t, df], tcdf(mp.mpf(f32(t)), int(f32(df) + 0.5)), 1e-6)
for x, df in [(3.84, 1), (0.5, 2), (11.07, 5), (25.0, 17), (80.0, 100)]:
    row('TRPROB', 3, [x, df], ccdf(mp.mpf(f32(x)), int(df)), 1e-6)
for f, d1, d2 in [(1.0, 1, 1), (3.5, 2, 10), (0.4, 5, 7), (2.2, 12, 30)]:
    row('TRPROB', 4, [f, d1, d2], fcdf(mp.mpf(f32(f)), d1, d2), 1e-6)
for p in [0.001, 0.025, 0.3, 0.5, 0.9, 0.975, 0.999]:
    row('TRPROB', 5, [p], mp.sqrt(2) * mp.erfinv(2 * mp.mpf(f32(p)) - 1), 1e-5)
for p, df in [(0.975, 10), (0.05, 4), (0.6, 30), (0.995, 2)]:
    P = mp.mpf(f32(p))
    q = solve(lambda t: tcdf(t, df), P, mp.mpf(-1000), mp.mpf(1000))
    row('TRPROB', 6, [p, df], q, 2e-5 * max(1.0, abs(float(q))))
# The quantiles by bisection stop within 5.0E-6 in probability: the
# tolerance on x is that probability over the density, with room to spare.
for p, df in [(0.95, 1), (0.5, 3), (0.05, 10), (0.99, 25)]:
    P = mp.mpf(f32(p))
    q = solve(lambda x: ccdf(x, df), P, mp.mpf(0), mp.mpf(df))
    dens = mp.diff(lambda x: ccdf(x, df), q)
    row('TRPROB', 7, [p, df], q, 2 * 5e-6 / float(dens) + 1e-5 * float(q))
for p, d1, d2 in [(0.5, 1, 1), (0.95, 3, 12), (0.1, 8, 20), (0.99, 2, 5)]:
    P = mp.mpf(f32(p))
    q = solve(lambda x: fcdf(x, d1, d2), P, mp.mpf(0), mp.mpf(1))
    dens = mp.diff(lambda x: fcdf(x, d1, d2), q)
    row('TRPROB', 8, [p, d1, d2], q, 2 * 5e-6 / float(dens) + 1e-5 * float(q))

with open(__file__.replace('.py', '.txt'), 'w') as fh:
    fh.write('\n'.join(out) + '\n')
