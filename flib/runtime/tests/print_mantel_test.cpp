// MANTEL against the statistics computed here from their textbook formulas,
// its printed lines, and the edge cases of one stratum, empty cells and a
// small difference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flib/runtime/print/mantel.h"
#include "flib/runtime/tests/print_support.h"

namespace zolm {
namespace {

using test::Listing;

// Strata of (a, b, c, d) with a = TAB(1,1), b = TAB(2,1), c = TAB(1,2), d = TAB(2,2).
const std::vector<float> kStrata{12, 5, 8, 15, 20, 9, 11, 25, 7, 4, 6, 9};

TEST(Mantel, StatisticsAgreeWithAnIndependentComputation) {
    // Mantel-Haenszel: E(a) = row1 * col1 / n and var = row1 row2 col1 col2 /
    // (n^2 (n - 1)); chi-square with the continuity correction, one degree of
    // freedom, whose tail is erfc(sqrt(x / 2)).
    double obs = 0, expected = 0, var = 0, num = 0, den = 0;
    for (std::size_t t = 0; t < kStrata.size(); t += 4) {
        const double a = kStrata[t], b = kStrata[t + 1], c = kStrata[t + 2], d = kStrata[t + 3];
        const double n = a + b + c + d, r1 = a + c, r2 = b + d, c1 = a + b, c2 = c + d;
        obs += a;
        expected += r1 * c1 / n;
        var += r1 * r2 * c1 * c2 / (n * n * (n - 1));
        num += a * d / n;
        den += b * c / n;
    }
    const double chi = std::pow(std::fabs(obs - expected) - 0.5, 2) / var;
    const MantelResult m = mantel_statistics(kStrata, 3);
    EXPECT_NEAR(m.chi, chi, 1e-5 * chi);
    EXPECT_NEAR(m.prob, std::erfc(std::sqrt(chi / 2)), 1e-5);
    EXPECT_NEAR(m.risk, num / den, 1e-5);
    // Woolf: weights 1 / sum(1 / cell) of the log odds ratios.
    double sl = 0, sw = 0, sl2 = 0;
    for (std::size_t t = 0; t < kStrata.size(); t += 4) {
        const double a = kStrata[t], b = kStrata[t + 1], c = kStrata[t + 2], d = kStrata[t + 3];
        const double w = 1 / (1 / a + 1 / b + 1 / c + 1 / d), l = std::log(a * d / (b * c));
        sl += w * l;
        sw += w;
        sl2 += w * l * l;
    }
    EXPECT_NEAR(m.wrisk, std::exp(sl / sw), 1e-5);
    EXPECT_NEAR(m.lower, std::exp(sl / sw - 2 / std::sqrt(sw)), 1e-5);
    EXPECT_NEAR(m.upper, std::exp(sl / sw + 2 / std::sqrt(sw)), 1e-4);
    const double homog = sl2 - sl * sl / sw;
    EXPECT_NEAR(m.homog, homog, 1e-4);
    EXPECT_NEAR(m.prob2, std::exp(-homog / 2), 1e-5);  // two degrees of freedom
}

TEST(Mantel, PrintsElevenLines) {
    Listing out(80);
    MANTEL(kStrata, 3, 6);
    const auto& r = out.records();
    ASSERT_EQ(r.size(), 11u);
    const MantelResult m = mantel_statistics(kStrata, 3);
    char line[200];
    std::snprintf(line, sizeof line, "   RISK%10.2f  CHI-SQUARE%10.2f     TAIL-PROB.%10.4f", m.risk, m.chi, m.prob);
    EXPECT_EQ(r[4].text, line);
    std::snprintf(line, sizeof line, "   RISK%10.2f     APPROX. 95%% CONFIDENCE LIMITS %8.2f TO %8.2f", m.wrisk,
                  m.lower, m.upper);
    EXPECT_EQ(r[7].text, line);
    std::snprintf(line, sizeof line, "   TEST FOR HOMOGENEITY - CHI-SQUARE%10.2f  DF  2  PROB.%8.4f", m.homog, m.prob2);
    EXPECT_EQ(r[8].text, line);
    EXPECT_EQ(r[2].text, "   " + std::string(69, '-'));
    EXPECT_EQ(r[3].text, "   MANTEL-HAENSZEL STATISTICS FROM COMBINING THE TWO-BY-TWO TABLES ABOVE");
    EXPECT_EQ(r[10].text, r[2].text);
}

TEST(Mantel, EdgeCases) {
    {
        Listing out(80);
        MANTEL(std::vector<float>{1, 2, 3, 4}, 1, 6);  // one stratum: nothing
        EXPECT_TRUE(out.records().empty());
    }
    // An empty cell: the log odds ratio takes 0.5 per cell, the
    // Mantel-Haenszel sums the raw counts.
    const std::vector<float> zero{0, 5, 8, 15, 12, 5, 8, 15};
    const MantelResult m = mantel_statistics(zero, 2);
    const double l1 = std::log(0.5 * 15.5 / (5.5 * 8.5)), w1 = 1 / 0.5 + 1 / 5.5 + 1 / 8.5 + 1 / 15.5;
    const double l2 = std::log(12.0 * 15 / (5 * 8)), w2 = 1 / 12.0 + 1 / 5.0 + 1 / 8.0 + 1 / 15.0;
    EXPECT_NEAR(m.wrisk, std::exp((l1 / w1 + l2 / w2) / (1 / w1 + 1 / w2)), 1e-5);
    EXPECT_NEAR(m.risk, (12.0 * 15 / 40) / (5.0 * 8 / 28 + 5.0 * 8 / 40), 1e-5);
    // |D| below 0.5: no evidence at all.
    const MantelResult even = mantel_statistics(std::vector<float>{5, 5, 5, 5, 6, 6, 6, 6}, 2);
    EXPECT_EQ(even.chi, 0.0f);
    EXPECT_EQ(even.prob, 1.0f);
}

}  // namespace
}  // namespace zolm
