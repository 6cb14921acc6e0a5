#!/usr/bin/env python3
"""Reference values for the chart tests, computed independently of the
program with Python's own arithmetic. Run it to remake
chart_reference.txt:  python3 chart_reference.py > chart_reference.txt"""
import math
import statistics
from fractions import Fraction


def pie(values):
    """Slices of a pie of the distinct values: counts, then the start and
    end angle of each slice in degrees from 15 on; a slice of the whole
    circle ends 0.1 degree short."""
    cats = sorted(set(values))
    counts = [values.count(c) for c in cats]
    a = Fraction(15)
    out = []
    for c in counts:
        angle = Fraction(c, len(values)) * 360
        b = a + angle if angle != 360 else a + 360 - Fraction(1, 10)
        out.append((float(a), float(b)))
        a = b
    return cats, counts, out


def intervals(values, start, width, n):
    """Counts of values in the intervals (lower, upper]."""
    counts = [0] * n
    for v in values:
        for j in range(n):
            lo, hi = start + width * j, start + width * (j + 1)
            if lo < v <= hi:
                counts[j] += 1
                break
    return counts


def mean_and_error(values):
    """Mean and standard error of the mean."""
    n = len(values)
    mean = statistics.fmean(values)
    if n == 1:
        return mean, 0.0
    return mean, statistics.stdev(values) / math.sqrt(n)


def box_positions(n):
    """Positions (from 1) of the median, lower and upper quartile among n
    sorted values: (n + 1) div 2, INT((n + 1) / 4) at least 1, INT(3 (n + 1) / 4)."""
    return (n + 1) // 2, max(1, (n + 1) // 4), (3 * (n + 1)) // 4


def mid_ranks(values):
    """Ranks of the sorted values, ties sharing the mean of their ranks."""
    out = []
    for v in values:
        first = values.index(v) + 1
        last = len(values) - values[::-1].index(v)
        out.append((first + last) / 2)
    return out


def normal_score(rank, n):
    """Expected normal value of a rank: the quantile of (r - 1/3) / (n + 1/3),
    4.75 from a proportion of 0.999999 on."""
    p = (rank - 1 / 3) / (n + 1 / 3)
    if p >= 0.999999:
        return 4.75
    return statistics.NormalDist().inv_cdf(p)


def portable_column(path, k):
    """Values of variable k (from 0) of the bundled portable file, six
    columns each, asterisks missing."""
    rows = [l for l in open(path).read().split("\n")[4:] if l]
    out = []
    for r in rows:
        field = r[6 * k:6 * k + 6]
        if "*" not in field:
            out.append(float(field))
    return out


def main():
    for data in ([2, 4, 6], [5]):
        print("mean and standard error of", data, "%.6f %.6f" % mean_and_error(data))
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    heights = portable_column(os.path.join(here, "charts.por"), 0)
    print("mean and standard error of HEIGHT in charts.por", "%.6f %.6f" % mean_and_error(heights))
    for n in (1, 2, 3, 4, 7, 11, 15):
        print("box positions (median, lower, upper) for n =", n, box_positions(n))
    data = [1, 2, 2, 3, 5, 5, 5, 8]
    print("mid-ranks of", data, mid_ranks(data))
    for rank, n in ((1, 8), (2.5, 8), (8, 8), (1, 20), (2000000, 2000000)):
        print("normal score of rank", rank, "among", n, "%.5f" % normal_score(rank, n))
    for data in ([1, 1, 2, 3, 3, 3], [7, 7, 7]):
        cats, counts, slices = pie(data)
        print("pie", data, "categories", cats, "counts", counts)
        for s in slices:
            print("  slice %.1f %.1f" % s)
    data = [0.5, 2, 2, 3.5, 4, 4, 6, 9.5, 10, 11]
    print("intervals (0,2] .. (8,10] of", data, intervals(data, 0, 2, 5))


main()
