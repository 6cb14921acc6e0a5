// Nice-number axis scaling: the step is a "nice" mantissa (table of step
// multiples, or label intervals divided by the tick spacing) times a power
// of ten, and the data are centred on the axis.
#include "flib/outplots/tscale.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "flib/outplots/plot_array.h"

namespace zolm {

namespace {

// Step mantissas in units of s = 10^(e-1), where 10 is one unit of the power of ten. The first
// entry not below m becomes the step.
constexpr std::array<int, 14> kStepMantissa{10, 12, 15, 18, 20, 25, 30, 35, 40, 50, 60, 70, 80, 100};
// Label intervals, largest first. Each divided by J ticks gives a step mantissa c, and the search
// ends at the first c below m.
constexpr std::array<int, 13> kLabelMantissa{800, 700, 600, 500, 400, 300, 200, 100, 90, 80, 70, 60, 50};

// Snaps a value below 32767 to the nearest integer when it lies within a
// relative 0.00005 of it.
double snap(double v) {
    // Example: 2.99999 becomes 3, since its distance 0.00001 is below 0.00015.
    if (v < 32767.0 && std::fabs(v - std::trunc(v + 0.5)) < 0.00005 * std::fabs(v)) return std::trunc(v + 0.5);
    return v;
}

// One more than the count of digits before the point: 100 gives 4, 5 gives 2, 0.5 gives 1, and 0
// gives 0.
std::int32_t digits(double v) {
    if (v == 0.0) return 0;
    return static_cast<std::int32_t>(std::trunc(std::log10(std::fabs(v)) + 1.00001)) + 1;
}

// Maps the data range through the axis transformation. A result that cannot be formed stays at
// plot_big().
void transform(float xmin, float xmax, std::int32_t code, double& tmin, double& tmax) {
    const double big = plot_big();
    tmin = tmax = big;
    switch (code) {
        case kSquare: {
            const double lo = std::min(std::fabs(xmin), std::fabs(xmax));
            const double hi = std::max(std::fabs(xmin), std::fabs(xmax));
            const double l = std::pow(big, 0.25);
            // A squared range that spans zero starts at 0. Each bound is squared only below
            // plot_big()^0.25.
            if (xmin < 0 && xmax > 0) tmin = 0;
            else if (lo < l) tmin = lo * lo;
            if (hi < l) tmax = hi * hi;
            break;
        }
        case kSqrt:
            tmin = std::sqrt(std::max(0.0, static_cast<double>(xmin)));
            tmax = std::sqrt(std::max(0.0, static_cast<double>(xmax)));
            break;
        case kLn:
        case kLog: {
            const double l = 1.0 / big;
            // The lower bound is raised to at least 1/plot_big() and to xmax*0.00001, so the
            // logarithm never sees zero or a negative. With xmin 0 and xmax 10 (1/plot_big() being
            // smaller), log10 gives -4.
            const double lo = std::max(static_cast<double>(xmin), std::max(l, xmax * 0.00001));
            const double hi = std::max(static_cast<double>(xmax), l);
            tmin = code == kLn ? std::log(lo) : std::log10(lo);
            tmax = code == kLn ? std::log(hi) : std::log10(hi);
            break;
        }
        case kExp: {
            // Arguments are capped at half of ln(plot_big()) before exp.
            const double l = std::log(big) * 0.5;
            tmin = std::exp(std::min(static_cast<double>(xmin), l));
            tmax = std::exp(std::min(static_cast<double>(xmax), l));
            break;
        }
        default:
            tmin = xmin;
            tmax = xmax;
    }
}

}  // namespace

void TSCALE(float xmin, float xmax, std::int32_t n, float& tmin_out, float& tmax_out, float& orig, float& endv,
            float& step_out, std::int32_t& iphase, std::int32_t& iwid, std::int32_t maxw, std::int32_t& nlab,
            std::int32_t itrans) {
    double tmin = 0, tmax = 0;
    transform(xmin, xmax, itrans, tmin, tmax);
    tmin_out = to_real(tmin);
    tmax_out = to_real(tmax);
    step_out = 0;
    // No positions means no scale: tmin and tmax are returned with step 0.
    if (n <= 0) return;
    // The range per position is inflated by 1.0001 so the data fit in N positions: range 0..10
    // over 10 positions gives 0.99990.
    const double raw = (tmax - tmin) / (n * 1.0001);
    // An empty, reversed or non-finite range returns step 0 and leaves the other outputs as they
    // were.
    if (!(raw > 0) || !std::isfinite(raw)) return;

    // Shifting by 50 makes trunc act as floor for raw above 1e-50. For raw 0.9999 this gives e =
    // -1, s = 0.01, and m = 99.99, capped to 99.9.
    const int e = static_cast<int>(std::trunc(std::log10(raw) + 50)) - 50;
    const double s = std::pow(10.0, e - 1);
    const double m = std::min(raw / s, 99.9);

    double a = 0;
    int q = 0;
    int cycle = 10;
    if (nlab == 0 || nlab == 5) {
        a = kStepMantissa.back();
        for (int t : kStepMantissa)
            if (t >= m) {
                a = t;
                break;
            }
        // q is the label interval of five positions in units of s. With the default 5, the step
        // table picks 100 for m 99.9, so q is 500 and the step is 1.
        q = static_cast<int>(5 * a);
        nlab = 5;
    } else {
        double best = 1000;
        bool hit = true;
        bool found = false;
        int jfirst = nlab, jlast = nlab;
        int kfirst = 1, klast = 13;
        // A negative nlab tries 5 to 8 positions per tick. For m between 12 and 20 only the
        // interval 100 is tried, and above 60 only 500.
        if (nlab < 0) {
            jfirst = 5;
            jlast = 8;
            if (m > 12 && m < 20) kfirst = klast = 8;
            else if (m > 60) kfirst = klast = 4;
        }
        // A tolerance factor: for n 50 it is 0.98 - 0.01 = 0.97, and never below 0.89.
        const double f = std::max(0.9, static_cast<double>(n - 1) / n) - 0.01;
        for (int j = jfirst; j <= jlast; ++j) {
            for (int k = kfirst; k <= klast; ++k) {
                const double c = static_cast<double>(kLabelMantissa[static_cast<std::size_t>(k - 1)]) / j;
                if (m > c) break;
                // tq is tmax counted in positions at step c*s; divides tells whether tmax falls on
                // a tick.
                const double tq = std::trunc(tmax / (c * s) + 0.499999);
                const bool divides = std::fmod(tq, static_cast<double>(j)) == 0.0;
                double v = c;
                // A candidate that puts tmax on a tick gets a bonus of factor f over a best that
                // does not. Once the best puts tmax on a tick, a candidate that does not is
                // penalised by 1/f. The stored best is the plain c, not the weighted v.
                if (divides && !hit) v = c * f;
                if (hit && !divides) v = c / f;
                if (v < best) {
                    best = c;
                    q = kLabelMantissa[static_cast<std::size_t>(k - 1)];
                    nlab = j;
                    hit = divides;
                    found = true;
                }
            }
            // Larger J are not tried once a J has been chosen and two tick intervals cover N
            // positions.
            if (nlab > 0 && 2 * j >= n) break;
        }
        if (!found || nlab <= 0) return;
        a = static_cast<double>(q) / nlab;
        // iphase counts positions in a cycle of two tick intervals.
        cycle = 2 * nlab;
    }

    double step = snap(a * s);
    // lo and hi are the end positions of the data in step units, widened by one when tmin is
    // negative or tmax positive. The spare positions n-(hi-lo) are split to centre the data. For
    // 0..10 with step 1 and n 10: lo 0, hi 10, span 0, start 0.
    double lo = std::trunc(tmin / step + 0.5);
    if (tmin < 0) lo -= 1;
    double hi = std::trunc(tmax / step - 0.5);
    if (tmax > 0) hi += 1;
    const double span = std::clamp(n + lo - hi, -4.0e9, 4.0e9);
    double start = std::trunc(span / -2.0) + lo;
    // Data starting at or above -step/2 are never given an origin below zero.
    if (tmin > -step / 2 && start < 0) start = 0;

    const double o = start * step;
    const double r = std::fmod(start, static_cast<double>(cycle));
    // fmod keeps the sign of start, so a negative start gives a negative phase.
    iphase = static_cast<std::int32_t>(std::trunc(r + (start < 0 ? -0.5 : 0.5)));
    const double ev = n * step + o;
    orig = to_real(snap(o));
    endv = to_real(snap(ev));

    int width = std::max({1, digits(orig), digits(endv)});
    int dec = -e;
    // The decimals follow the exponent: one more when q is not a multiple of 10, one fewer when it
    // is a multiple of 100, and -1 (no point) when the count is not positive. For q 500, e -1 and
    // range 0..10: dec goes 1 → 0 → -1, width is digits(10) = 3, and iwid = min(maxw, 3).
    if (q % 10 != 0) dec += 1;
    if (q % 100 == 0) dec -= 1;
    if (dec <= 0) dec = -1;
    iwid = std::min(maxw, width + dec + 1);
    step_out = to_real(step);
}

void SCALE(float xmin, float xmax, std::int32_t n, float& orig, float& endv, float& step, std::int32_t& iphase,
           std::int32_t& iwid, std::int32_t maxw, std::int32_t& nlab) {
    float tmin = 0, tmax = 0;
    TSCALE(xmin, xmax, n, tmin, tmax, orig, endv, step, iphase, iwid, maxw, nlab, kLinear);
}

}  // namespace zolm
