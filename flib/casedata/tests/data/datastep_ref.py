# Reference statistics for datastep.dat, computed once with numpy (two-pass
# moments in 64-bit arithmetic over the 32-bit values the reader stores).
# Run: /usr/bin/python3 datastep_ref.py > datastep_ref.txt
import numpy as np

rows = []
with open('datastep.dat') as f:
    for line in f:
        rows.append([float(line[0:2]), float(line[2:8]), float(line[8:14]), float(line[14:17])])
x = np.array(rows, dtype=np.float32).astype(np.float64)
bad = {2: lambda v: v == np.float64(np.float32(-9.0)), 3: lambda v: v > 90}
print('# variable n mean sd skewness kurtosis min max')
for j in range(4):
    v = x[:, j]
    if j in bad:
        v = v[~bad[j](v)]
    n = len(v)
    mean = v.mean()
    d = v - mean
    sd = np.sqrt((d * d).sum() / (n - 1))
    skew = (d ** 3).sum() / n / sd ** 3
    kurt = (d ** 4).sum() / n / sd ** 4 - 3
    print(j + 1, n, repr(mean), repr(sd), repr(skew), repr(kurt), repr(v.min()), repr(v.max()))
