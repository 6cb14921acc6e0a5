// Mantel and Haenszel (1959) for the common odds ratio and the continuity
// corrected chi-square; Woolf's weighted log odds ratios (0.5 added to
// every cell of a stratum with an empty cell) for the second estimate, its
// limits (two standard errors) and the homogeneity chi-square.
#include "flib/runtime/print/mantel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "flib/numerics/chisq.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/run/listing.h"
#include "platform/units/format.h"

namespace zolm {

namespace {

// Fw.d: asterisks when the value does not fit.
std::string fixed(double v, int w, int d) {
    std::string s;
    units::edit_fixed(v, w, d, 0, s);
    return s;
}

}  // namespace

MantelResult mantel_statistics(std::span<const float> tab, std::int32_t k) {
    MantelResult res;
    // With fewer than two tables, or fewer than 4K cells, all results stay zero.
    if (k <= 1 || tab.size() / 4 < static_cast<std::size_t>(k)) return res;
    double r = 0, s = 0, dsum = 0, v = 0, sl = 0, sw = 0, sl2 = 0;
    for (std::int32_t t = 0; t < k; ++t) {
        const auto at = static_cast<std::size_t>(t) * 4;
        const double a = tab[at], b = tab[at + 1], c = tab[at + 2], d = tab[at + 3];
        const double n = a + b + c + d;
        // An empty stratum (or one whose total is NaN) adds nothing to any sum.
        if (!(n > 0)) continue;
        r += a * d / n;
        s += b * c / n;
        // (ad - bc)/n equals a minus its expected value (a+b)(a+c)/n, so dsum is the observed
        // minus expected total.
        dsum += (a * d - b * c) / n;
        // This is the hypergeometric variance of a; a stratum of one case is left out because n -
        // 1 would be zero.
        if (n > 1) v += (a + b) * (a + c) * (c + d) * (b + d) / ((n - 1) * n * n);
        double w = 0, l = 0;
        // w is the variance of the stratum's log odds ratio, and the weight is 1/w. With a = b = c
        // = d = 10, w = 0.4, l = 0 and the weight is 2.5.
        if (a > 0 && b > 0 && c > 0 && d > 0) {
            w = 1 / a + 1 / b + 1 / c + 1 / d;
            l = std::log(a * d / (b * c));
        } else {
            w = 1 / (a + 0.5) + 1 / (b + 0.5) + 1 / (c + 0.5) + 1 / (d + 0.5);
            l = std::log((a + 0.5) * (d + 0.5) / ((b + 0.5) * (c + 0.5)));
        }
        sl += l / w;
        sw += 1 / w;
        sl2 += l * l / w;
    }
    // The continuity correction takes 0.5 off |dsum| and never goes below zero.
    const double dc = std::max(std::fabs(dsum) - 0.5, 0.0);
    // Each zero denominator falls back to the bare numerator rather than dividing.
    const double risk = s > 0 ? r / s : r;
    const double chi = v > 0 ? dc * dc / v : dc;
    const double lbar = sw > 0 ? sl / sw : sl;
    // Since lbar = sl/sw, sl2 - lbar^2 * sw equals the sum of the weighted squared deviations (l -
    // lbar)^2 / w.
    const double homog = sw > 0 ? sl2 - lbar * lbar * sw : sl2;
    const double se = sw > 0 ? std::sqrt(1 / sw) : sw;
    res.risk = static_cast<float>(risk);
    res.chi = static_cast<float>(chi);
    res.prob = CHTAIL(res.chi, 1);
    res.wrisk = static_cast<float>(std::exp(lbar));
    // The limits are lbar plus or minus two standard errors on the log scale, taken back with exp.
    res.lower = static_cast<float>(std::exp(lbar - 2 * se));
    res.upper = static_cast<float>(std::exp(lbar + 2 * se));
    res.homog = static_cast<float>(homog);
    res.prob2 = CHTAIL(res.homog, k - 1);
    return res;
}

void MANTEL(std::span<const float> tab, std::int32_t k, std::int32_t iunit) {
    if (k <= 1 || tab.size() / 4 < static_cast<std::size_t>(k)) return;
    const MantelResult m = mantel_statistics(tab, k);
    const std::string rule = "    " + std::string(69, '-');
    // LINUP reserves room for the eleven write_line calls below, so the block stays on one page.
    LINUP(11, 0);
    write_line(iunit, "");
    write_line(iunit, "");
    write_line(iunit, rule);
    write_line(iunit, "    MANTEL-HAENSZEL STATISTICS FROM COMBINING THE TWO-BY-TWO TABLES ABOVE");
    write_line(iunit, "    RISK" + fixed(m.risk, 10, 2) + "  CHI-SQUARE" + fixed(m.chi, 10, 2) + "     TAIL-PROB." +
                          fixed(m.prob, 10, 4));
    write_line(iunit, "");
    write_line(iunit, "    RISK OBTAINED AS ANTILOG OF WEIGHTED COMBINATION OF LN(RISK)");
    write_line(iunit, "    RISK" + fixed(m.wrisk, 10, 2) + "     APPROX. 95% CONFIDENCE LIMITS " +
                          fixed(m.lower, 8, 2) + " TO " + fixed(m.upper, 8, 2));
    write_line(iunit, "    TEST FOR HOMOGENEITY - CHI-SQUARE" + fixed(m.homog, 10, 2) + "  DF" + fmt_i(k - 1, 3) +
                          "  PROB." + fixed(m.prob2, 8, 4));
    write_line(iunit, "");
    write_line(iunit, rule);
}

}  // namespace zolm
