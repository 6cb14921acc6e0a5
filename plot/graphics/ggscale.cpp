// Axis scaling: SCALE2's choice of tick step and GGTICK's tick labels.
#include "plot/graphics/ggscale.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/graphics/ggtext.h"

namespace zolm {

namespace {
constexpr std::array<float, 14> kMantissas{1.0f, 1.2f, 1.5f, 1.8f, 2.0f, 2.5f,  3.0f,
                                           4.0f, 5.0f, 6.0f, 7.5f, 8.0f, 10.0f, 12.0f};
constexpr float kBetter = 0.9f;  // another count must leave less than this share of the best slack
constexpr float kWished = 1.1f;  // the wished count may leave this much more
}  // namespace

// Outputs are zeroed first, so each early return (equal ends, N of 0, a non-finite end or width)
// leaves all three 0.
void SCALE2(float xmin, float xmax, std::int32_t n, float& origin, float& step, std::int32_t& nint) {
    origin = 0;
    step = 0;
    nint = 0;
    if (xmin == xmax || n == 0 || !std::isfinite(xmin) || !std::isfinite(xmax)) return;
    const float a = std::min(xmin, xmax);
    const float b = std::max(xmin, xmax);
    const float r = b - a;
    if (!std::isfinite(r)) return;
    std::int64_t nlo, nhi;
    // A positive N weighs counts N - 1 to N + 1, at least 1 (N = 5 tries 4, 5 and 6); a negative N
    // weighs only -N.
    if (n > 0) {
        nlo = std::max<std::int64_t>(n - 1, 1);
        nhi = static_cast<std::int64_t>(n) + 1;
    } else {
        nlo = nhi = -static_cast<std::int64_t>(n);
    }

    float best = 1.0e30f;
    // Whole-unit steps from floor(a) to ceil(b) are taken first if their count fits nlo..min(nhi +
    // 2, 10), and their slack is the mark to beat. For 0.3..4.6 with N = 5 this gives origin 0,
    // five steps of 1, slack 0.7.
    const double ia = std::floor(a);
    const double ib = std::ceil(b);
    const double w = ib - ia;
    if (nlo <= w && w <= std::min<double>(static_cast<double>(nhi) + 2, 10)) {
        origin = static_cast<float>(ia);
        step = 1.0f;
        nint = static_cast<std::int32_t>(w);
        best = static_cast<float>(w - r);
    }

    // Each count's raw step r / k becomes a mantissa q in [1, 10) times a power p. Continuing the
    // example: k = 4 gives step 1.2 reaching 4.8, slack 0.5 < 0.63, taken; k = 5 gives step 1,
    // slack 0.7 > 0.55; k = 6 gives 0.8, slack 0.5, not under 0.45. The result is 0, 1.2, 4.
    for (std::int64_t k = nlo; k <= nhi && k <= INT32_MAX; ++k) {
        float q = r / static_cast<float>(k);
        if (!(q > 0)) continue;
        float p = 1.0f;
        while (q >= 10.0f) {
            q /= 10.0f;
            p *= 10.0f;
        }
        while (q < 1.0f) {
            q *= 10.0f;
            p /= 10.0f;
        }
        for (float m : kMantissas) {
            if (m < q) continue;
            const float s = p * m;
            // trunc rounds toward zero, so for a negative a it can land above a; one step back
            // puts the origin at or below a.
            float o = std::trunc(a / s) * s;
            if (o > a) o -= s;
            if (o + static_cast<float>(k) * s < b) continue;
            const float slack = static_cast<float>(k) * s - r;
            const bool wished = k == n;
            if ((!wished && slack < kBetter * best) || (wished && slack <= kWished * best)) {
                origin = o;
                step = s;
                nint = static_cast<std::int32_t>(k);
                best = slack;
            }
            // Only the smallest mantissa whose ticks reach b is weighed for each count.
            break;
        }
    }
    if (xmin > xmax) {
        origin += static_cast<float>(nint) * step;
        step = -step;
    }
}

void GGTICK(AxisColumn& a, TickLabels& labels) {
    float lo = a[0], hi = a[1], st = a[2];
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(st)) {
        lo = std::isfinite(lo) ? lo : 0;
        hi = lo;
    }
    if (lo == hi) {
        lo -= 1;
        hi += 1;
        st = hi - lo;
    }
    // A zero step or one against the range becomes the whole range: 0..10 with step -2 gets step
    // 10.
    if (st == 0 || (hi - lo) / st < 0) st = hi - lo;
    a[0] = lo;
    a[1] = hi;
    a[2] = st;

    // The 1.005 absorbs rounding in the division (0..10 by 2.5 gives 5 ticks). Every d-th tick is
    // labelled, at most 16: 40 ticks give d = 3 and labels at ticks 1, 4, ..., 40.
    const double ticks = std::floor(static_cast<double>(hi - lo) / st + 1.005);
    const std::int64_t n = static_cast<std::int64_t>(std::clamp(ticks, 1.0, 1.0e9));
    const std::int64_t d = (n + 15) / 16;
    labels.fill(std::string(8, ' '));

    int e = 0;
    double f = 1;
    // With row 4 not positive, a factor 10^e comes out when the larger end lies outside
    // 0.001..9999 or the step is under 0.005: an end of 25000 gives e = 4.
    if (a[3] <= 0) {
        double v = std::max(std::fabs(lo), std::fabs(hi));
        if (!(v >= 0.001 && v <= 9999 && std::fabs(st) >= 0.005) && v > 0) {
            while (v < 1) {
                --e;
                v *= 10;
            }
            while (v >= 10) {
                ++e;
                v /= 10;
            }
            f = std::pow(10.0, std::abs(e));
        }
    }
    // The labelled ticks' values, scaled by the factor; a linear axis writes
    // them all in one form (the same decimals on every label).
    std::vector<float> values;
    for (std::int64_t i = 1; i <= n && values.size() < 16; i += d) {
        float x = lo + static_cast<float>(i - 1) * st;
        if (e > 0) x = static_cast<float>(x / f);
        if (e < 0) x = static_cast<float>(x * f);
        values.push_back(x);
    }
    const int k = static_cast<int>(values.size());
    std::vector<std::string> numbers;
    if (a[3] == 0 && k > 0) {
        double step = static_cast<double>(st) * static_cast<double>(d);
        if (e > 0) step /= f;
        if (e < 0) step *= f;
        numbers = gg_axis_numbers(values[0], step, k - 1, 8);
    }
    for (int j = 0; j < k; ++j) {
        std::string text;
        if (a[3] == 0) {
            text = numbers[static_cast<std::size_t>(j)];
        } else {
            const float x = values[static_cast<std::size_t>(j)];
            const double t = std::trunc(x + (x < 0 ? -0.05 : 0.05));
            text = GGS10X(static_cast<std::int32_t>(std::clamp(t, -32768.0, 32767.0)), true);
        }
        text.resize(8, ' ');
        labels[static_cast<std::size_t>(j)] = text;
    }
    a[8] = static_cast<float>(k);
    a[9] = static_cast<float>(e);
}

}  // namespace zolm
