// Cut-offs, sentinels and identities of the probability functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "flib/numerics/beta.h"
#include "flib/numerics/chisq.h"
#include "flib/numerics/fdist.h"
#include "flib/numerics/lgamma.h"
#include "flib/numerics/normal.h"
#include "flib/numerics/saturate.h"
#include "flib/numerics/tdist.h"

namespace {

using namespace zolm;

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

TEST(ProbEdge, GaucdfCutOffs) {
    EXPECT_EQ(GAUCDF(0.0f), 0.5f);
    EXPECT_EQ(GAUCDF(5.2f), 1.0f);
    EXPECT_LT(GAUCDF(5.1f), 1.0f);  // 5.1 itself is still computed
    EXPECT_NEAR(GAUCDF(-6.0f), 9.8659e-10f, 1e-13f);
    EXPECT_GT(GAUCDF(-12.5f), 0.0f);
    EXPECT_EQ(GAUCDF(-12.6f), 0.0f);
    EXPECT_EQ(GAUCDF(-1.0E30f), 0.0f);
    EXPECT_EQ(GAUCDF(1.0E30f), 1.0f);
    // Both branches of the algorithm meet at 1.28.
    EXPECT_NEAR(GAUCDF(1.28f), GAUCDF(1.2800001f), 1e-7f);
}

TEST(ProbEdge, GcdfiSentinelsAndSymmetry) {
    EXPECT_EQ(GCDFI(0.5f), 0.0f);
    EXPECT_NEAR(GCDFI(0.975f), 1.959964f, 5e-7f);
    for (float p : {0.0f, -0.3f, -1.0E30f}) EXPECT_EQ(GCDFI(p), -1.0E20f) << p;
    for (float p : {1.0f, 1.5f, 1.0E30f}) EXPECT_EQ(GCDFI(p), 1.0E20f) << p;
    for (float p : {0.0625f, 0.25f, 0.4375f})  // 1 - p exact in single precision
        EXPECT_EQ(GCDFI(p), -GCDFI(1.0f - p)) << p;
    // The smallest positive probability still gives a finite deviate.
    EXPECT_NEAR(GCDFI(std::numeric_limits<float>::denorm_min()), -14.12f, 0.01f);
}

TEST(ProbEdge, Dlgam) {
    struct Case {
        double x, g;
        int ier;
    };
    const std::vector<Case> cases = {
        {1.0, 0.0, 0},
        {0.5, 0.5723649429247001, 0},
        {2.0, 0.0, 0},
        {0.0, static_cast<double>(-1.0E35f), -1},
        {-3.0, static_cast<double>(-1.0E35f), -1},
        {2.0E30, static_cast<double>(1.0E35f), 1},
    };
    for (const Case& c : cases) {
        double g = 123.0;
        int ier = 99;
        DLGAM(c.x, g, ier);
        EXPECT_EQ(ier, c.ier) << c.x;
        EXPECT_NEAR(g, c.g, 1e-13) << c.x;
    }
    double g;
    int ier;
    DLGAM(std::nan(""), g, ier);
    EXPECT_EQ(ier, -1);
    // The shifted and unshifted ranges agree at their boundary.
    double below, above;
    DLGAM(18.0, below, ier);
    DLGAM(std::nextafter(18.0, 19.0), above, ier);
    EXPECT_NEAR(below, above, 1e-12);
}

TEST(ProbEdge, TcdfCutOffsAndSignBit) {
    EXPECT_EQ(TCDF(0.0f, 5), 0.5f);
    EXPECT_EQ(TCDF(5.0E-8f, 5), 0.5f);
    EXPECT_EQ(TCDF(60.0f, 4), 1.0f);
    EXPECT_EQ(TCDF(-60.0f, 4), 0.0f);
    EXPECT_LT(TCDF(60.0f, 3), 1.0f);  // small df: computed from the series
    EXPECT_GT(TCDF(-60.0f, 3), 0.0f);
    EXPECT_LT(TCDF(53.0f, 4), 1.0f);
    EXPECT_EQ(TCDF(1.0f, 0), 1.0f);
    EXPECT_EQ(TCDF(0.0f, 0), 1.0f);
    EXPECT_EQ(TCDF(-0.0f, 0), 0.0f);
    EXPECT_EQ(TCDF(-2.0f, -7), 0.0f);
    // From 1000 degrees of freedom on, the normal approximation.
    const float z = 2.0f * (1.0f - 1.0f / 4000.0f) / std::sqrt(1.0f + 4.0f / 2000.0f);
    EXPECT_EQ(TCDF(2.0f, 1000), GAUCDF(z));
    EXPECT_NEAR(TCDF(2.0f, 999), TCDF(2.0f, 1000), 2e-6f);
    // Symmetry.
    for (std::int32_t n : {1, 2, 3, 8, 31, 1001}) EXPECT_NEAR(TCDF(-1.7f, n), 1.0f - TCDF(1.7f, n), 1e-7f) << n;
}

TEST(ProbEdge, TcdfiSentinelsAndInverse) {
    EXPECT_NEAR(TCDFI(0.975f, 1), 12.7062f, 5e-4f);
    EXPECT_EQ(TCDFI(0.5f, 10), 0.0f);
    EXPECT_EQ(TCDFI(0.0f, 10), -1.0E20f);
    EXPECT_EQ(TCDFI(-0.2f, 10), -1.0E20f);
    EXPECT_EQ(TCDFI(1.0f, 10), 1.0E20f);
    EXPECT_EQ(TCDFI(0.3f, 0), 0.0f);
    EXPECT_EQ(TCDFI(0.3f, -4), 0.0f);
    EXPECT_EQ(TCDFI(nan_f, 3), 1.0E20f);
    // The published algorithm, not a variant 16% off at 4 df.
    EXPECT_NEAR(TCDFI(0.6565f, 4), 0.4335089f, 2e-5f * 0.4335089f);
    // Quantile and distribution function undo each other.
    for (std::int32_t n : {1, 2, 3, 4, 7, 25, 200, 1000, 1001})
        for (float p : {0.001f, 0.05f, 0.3f, 0.45f, 0.55f, 0.8f, 0.99f})
            EXPECT_NEAR(TCDF(TCDFI(p, n), n), p, 3e-5f) << n << " " << p;
    // Tiny probabilities give large, finite quantiles.
    for (std::int32_t n : {1, 2, 3, 5, 30}) {
        const float t = TCDFI(1.0E-30f, n);
        EXPECT_TRUE(std::isfinite(t)) << n;
        EXPECT_LT(t, -10.0f) << n;
    }
}

TEST(ProbEdge, ChiSquareCutOffsAndClosedForms) {
    for (float x : {0.01f, 1.0f, 7.5f, 40.0f}) {
        EXPECT_NEAR(CHICDF(x, 2), 1.0 - std::exp(-x / 2.0), 1e-7) << x;
        EXPECT_NEAR(CHTAIL(x, 2), std::exp(-x / 2.0), 1e-7 * std::exp(-x / 2.0)) << x;
    }
    for (std::int32_t n : {1, 5, 30, 120, 121, 400})
        for (float x : {0.5f, 10.0f, 100.0f}) EXPECT_NEAR(CHICDF(x, n) + CHTAIL(x, n), 1.0f, 1e-6f) << n << " " << x;
    EXPECT_EQ(CHICDF(0.0f, 3), 0.0f);
    EXPECT_EQ(CHICDF(-1.0f, 3), 0.0f);
    EXPECT_EQ(CHICDF(2.0f, 0), 0.0f);
    EXPECT_EQ(CHTAIL(0.0f, 3), 1.0f);
    EXPECT_EQ(CHTAIL(2.0f, -1), 1.0f);
    EXPECT_EQ(CHICDF(1100.0f, 121), 1.0f);  // X > 9N
    EXPECT_EQ(CHICDF(10.0f, 121), 0.0f);    // 9X < N
    EXPECT_EQ(CHICDF(225.1f, 120), 1.0f);   // X > 4N/3 + 65
    EXPECT_EQ(CHTAIL(13.0f, 121), 1.0f);    // X <= N/9 beyond the exact sum
    // Far tail: the floor 3.0E-26/w, positive and falling.
    const double w = (400.0 - 10.0) + std::log(200.0) - 9.0 * std::log(40.0);
    EXPECT_FLOAT_EQ(CHTAIL(400.0f, 10), static_cast<float>(3.0E-26 / w));
    EXPECT_GT(CHTAIL(1.0E30f, 10), 0.0f);
    EXPECT_LT(CHTAIL(1.0E30f, 10), CHTAIL(400.0f, 10));
    EXPECT_GT(CHTAIL(5000.0f, 200), 0.0f);
}

// Densities and normal deviates computed in double go into float slots:
// beyond the float range on either side they become an infinity of their
// sign, never an undefined conversion.
TEST(ProbEdge, SaturateToFloat) {
    constexpr double fmax = std::numeric_limits<float>::max();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        double v;
        float expected;
    } cases[] = {
        {0.0, 0.0f},
        {1.5, 1.5f},
        {-1.5, -1.5f},
        {fmax, std::numeric_limits<float>::max()},
        {-fmax, -std::numeric_limits<float>::max()},
        {1.0e300, inf},
        {-1.0e300, -inf},
        {HUGE_VAL, inf},
        {-HUGE_VAL, -inf},
    };
    for (const auto& c : cases) EXPECT_EQ(saturate_to_float(c.v), c.expected) << c.v;
    EXPECT_TRUE(std::signbit(saturate_to_float(-0.0)));
    EXPECT_TRUE(std::isnan(saturate_to_float(std::nan(""))));
}

TEST(ProbEdge, CdtrSentinelsAndEnds) {
    struct Case {
        float x, g, p, d;
        std::int32_t ier;
    };
    const std::vector<Case> cases = {
        {0.0f, 1.0f, 0.0f, 1.0E35f, 0},
        {0.0f, 2.0f, 0.0f, 0.5f, 0},
        {0.0f, 3.0f, 0.0f, 0.0f, 0},
        {1.0E-39f, 1.0f, 0.0f, 1.0E35f, 0},  // below e^-86.5: treated as 0
        {1.0f, 0.4f, -1.0E35f, -1.0E35f, -1},
        {-1.0f, 2.0f, -1.0E35f, -1.0E35f, -1},
        {1.0f, 2.0E30f, -1.0E35f, -1.0E35f, -1},
        {1.0f, nan_f, -1.0E35f, -1.0E35f, -1},
        {nan_f, 2.0f, -1.0E35f, -1.0E35f, -1},
        {0.5f, 150.0f, 0.0f, -1.0f, 0},   // above 120 df and X <= 1
        {230.0f, 10.5f, 1.0f, -1.0f, 0},  // X > 225
        // An infinite X: the whole distribution below it, no density.
        {INFINITY, 10.5f, 1.0f, 0.0f, 0},
        {INFINITY, 150.0f, 1.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        float p = 7.0f, d = 7.0f;
        std::int32_t ier = 99;
        CDTR(c.x, c.g, p, d, ier);
        EXPECT_EQ(ier, c.ier) << c.x << " " << c.g;
        EXPECT_EQ(p, c.p) << c.x << " " << c.g;
        if (c.d != -1.0f) {
            EXPECT_EQ(d, c.d) << c.x << " " << c.g;
        }
    }
    // Integer degrees of freedom agree with the integer routine.
    for (float g : {1.0f, 2.0f, 3.0f, 4.0f, 9.0f, 30.0f})
        for (float x : {0.3f, 4.0f, 12.0f, 35.0f}) {
            float p, d;
            std::int32_t ier;
            CDTR(x, g, p, d, ier);
            EXPECT_EQ(ier, 0);
            EXPECT_NEAR(p, CHICDF(x, static_cast<std::int32_t>(g)), 2e-6f) << x << " " << g;
        }
    // The density integrates the distribution function: P(x+h) - P(x-h) ~ 2h D(x).
    for (float g : {0.7f, 2.5f, 11.3f}) {
        float p1, p2, d, dummy;
        std::int32_t ier;
        CDTR(4.0f, g, dummy, d, ier);
        CDTR(3.99f, g, p1, dummy, ier);
        CDTR(4.01f, g, p2, dummy, ier);
        EXPECT_NEAR((p2 - p1) / 0.02f, d, 2e-3f * d + 1e-5f) << g;
    }
}

TEST(ProbEdge, FcdfSaturationAndSentinels) {
    EXPECT_NEAR(FCDF(1.0f, 1, 1), 0.5f, 1e-7f);
    EXPECT_EQ(FCDF(12.0f, 4, 200), 1.0f);  // second saturation table: F*L = 21.5 > 19.4
    EXPECT_LT(FCDF(10.0f, 4, 200), 1.0f);  // F*L = 17.9
    EXPECT_EQ(FCDF(12.0f, 200, 4), FCDF(12.0f, 200, 4));
    EXPECT_LT(FCDF(12.0f, 200, 4), 1.0f);  // the second table needs N1 <= N2
    EXPECT_EQ(FCDF(2.0E8f, 1, 1), 1.0f);   // first table, m = 1
    EXPECT_LT(FCDF(1.9E8f, 1, 1), 1.0f);
    EXPECT_EQ(FCDF(1.008f, 5000000, 5000000), 1.0f);  // last entry of the first table
    EXPECT_EQ(FCDF(1.0f, 0, 5), -1.0f);
    EXPECT_EQ(FCDF(1.0f, 5, -2), -1.0f);
    EXPECT_EQ(FCDF(0.0f, 3, 4), 0.0f);
    EXPECT_EQ(FCDF(-1.0f, 0, 4), 0.0f);  // F is tested first
    EXPECT_EQ(FCDF(nan_f, 3, 4), 0.0f);
    // Large even and odd denominators exercise the rescaled sums.
    for (std::int32_t n2 : {1000, 1001, 3000, 3001})
        EXPECT_NEAR(FCDF(1.0f, 7, n2) + FTAIL(1.0f, 7, n2), 1.0f, 1e-3f) << n2;
}

TEST(ProbEdge, FtailMethodsAndFloors) {
    EXPECT_EQ(FTAIL(0.0f, 3, 4), 1.0f);
    EXPECT_EQ(FTAIL(1.0f, 0, 3), -1.0f);
    EXPECT_EQ(FTAIL(1.0f, 3, -3), -1.0f);
    EXPECT_EQ(FTAIL(1.0E-30f, 3, 4), 1.0f);  // F <= 8.76E-27/r
    EXPECT_EQ(FTAIL(2.0f, 3, 2000), CHTAIL(6.0f, 3));
    // Far tail: tiny and positive, never 0, and falling with F.
    const float far = FTAIL(1.0E30f, 5, 5);
    EXPECT_GT(far, 0.0f);
    EXPECT_LT(far, 1.0E-26f);
    EXPECT_EQ(FTAIL(1.0E35f, 5, 5), far);  // x1 is held at 8.76E-27 from there on
    for (std::int32_t n2 : {4, 30, 200, 5000}) {
        const float t = FTAIL(1.0E8f, 3, n2);
        EXPECT_GT(t, 0.0f) << n2;
        EXPECT_LT(t, 1.0E-6f) << n2;
    }
    // FTAIL(F, N1, N2) + FTAIL(1/F, N2, N1) = 1 away from the far tails.
    const std::vector<std::pair<std::int32_t, std::int32_t>> pairs = {
        {1, 1}, {2, 7}, {3, 5}, {6, 4}, {10, 10}, {13, 40}, {61, 200}, {100, 100}, {5, 3000}};
    for (auto [n1, n2] : pairs)
        for (float f : {0.2f, 0.9f, 1.0f, 1.7f, 3.0f})
            EXPECT_NEAR(FTAIL(f, n1, n2) + FTAIL(1.0f / f, n2, n1), 1.0f, 1e-4f) << n1 << " " << n2 << " " << f;
    // And it is the complement of FCDF (but for the chi-square limit of 5, 3000).
    for (auto [n1, n2] : pairs) {
        if (n2 == 3000) continue;
        for (float f : {0.5f, 1.2f, 2.5f})
            EXPECT_NEAR(FTAIL(f, n1, n2) + FCDF(f, n1, n2), 1.0f, 2e-4f) << n1 << " " << n2 << " " << f;
    }
}

TEST(ProbEdge, BdtrSentinelsAndEnds) {
    struct Case {
        float x, a, b, p, d;
        std::int32_t ier;
    };
    const float bad = -1.0E35f;
    const std::vector<Case> cases = {
        {0.3f, 1.0f, 1.0f, 0.3f, 1.0f, 0},    {0.3f, 0.4f, 2.0f, bad, bad, -2},
        {0.3f, 2.0f, 0.4f, bad, bad, -2},     {0.3f, 2.0E5f, 2.0f, bad, bad, -2},
        {-0.1f, 2.0f, 2.0f, bad, bad, -2},    {1.1f, 2.0f, 2.0f, bad, bad, -2},
        {nan_f, 2.0f, 2.0f, bad, bad, -2},    {0.3f, nan_f, 2.0f, bad, bad, -2},
        {0.0f, 0.5f, 2.0f, 0.0f, 1.0E35f, 0}, {0.0f, 1.0f, 3.0f, 0.0f, 3.0f, 0},  // 1/B(1, 3)
        {0.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0},    {1.0f, 2.0f, 0.5f, 1.0f, 1.0E35f, 0},
        {1.0f, 2.0f, 1.0f, 1.0f, 2.0f, 0},  // 1/B(2, 1)
        {1.0f, 2.0f, 3.0f, 1.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        float p = 7.0f, d = 7.0f;
        std::int32_t ier = 99;
        BDTR(c.x, c.a, c.b, p, d, ier);
        EXPECT_EQ(ier, c.ier) << c.x << " " << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(p, c.p) << c.x << " " << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(d, c.d) << c.x << " " << c.a << " " << c.b;
    }
    // Closed forms for a parameter of 1.
    float p, d;
    std::int32_t ier;
    BDTR(0.2f, 1.0f, 3.5f, p, d, ier);
    EXPECT_NEAR(p, 1.0 - std::pow(0.8, 3.5), 1e-7);
    BDTR(0.2f, 3.5f, 1.0f, p, d, ier);
    EXPECT_NEAR(p, std::pow(0.2, 3.5), 1e-9);
    // Reflection: I_x(a, b) = 1 - I_(1-x)(b, a), on both sides of each method.
    for (auto [a, b] :
         std::vector<std::pair<float, float>>{{0.5f, 0.5f}, {3.0f, 9.5f}, {40.0f, 1500.0f}, {2000.0f, 3000.0f}})
        for (float x : {0.01f, 0.25f, 0.4f, 0.6f, 0.75f}) {
            float p2;
            BDTR(x, a, b, p, d, ier);
            BDTR(1.0f - x, b, a, p2, d, ier);
            EXPECT_NEAR(p + p2, 1.0f, 2e-6f) << a << " " << b << " " << x;
        }
}

TEST(ProbEdge, FcdfrNoteAndResults) {
    std::vector<std::string> notes;
    const ProbNote note = [&](std::string_view text) { notes.emplace_back(text); };
    EXPECT_EQ(FCDFR(-1.0f, 2.0f, 3.0f, note), -1.0f);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], "/ UNABLE TO COMPUTE PROBABILITY.  F, DF1, OR DF2 MAY BE OUT OF RANGE.//");
    EXPECT_EQ(FCDFR(0.0f, 2.0f, 3.0f, note), 0.0f);
    EXPECT_EQ(notes.size(), 1u);
    EXPECT_EQ(FCDFR(1.0f, 0.0f, 3.0f, note), -1.0f);
    EXPECT_EQ(FCDFR(1.0f, 3.0f, -2.0f, note), -1.0f);
    EXPECT_EQ(FCDFR(1.0f, 0.5f, 3.0f, note), -1.0f);  // BDTR refuses A = 0.25
    EXPECT_EQ(FCDFR(nan_f, 2.0f, 3.0f, note), -1.0f);
    EXPECT_EQ(notes.size(), 5u);
    EXPECT_EQ(FCDFR(-1.0f, 2.0f, 3.0f), -1.0f);  // without a receiver: no note, same result
    // Integer degrees of freedom agree with FCDF.
    for (auto [n1, n2] : std::vector<std::pair<int, int>>{{1, 1}, {2, 5}, {7, 3}, {20, 40}})
        for (float f : {0.3f, 1.0f, 4.0f})
            EXPECT_NEAR(FCDFR(f, static_cast<float>(n1), static_cast<float>(n2)), FCDF(f, n1, n2), 2e-6f)
                << n1 << " " << n2 << " " << f;
    EXPECT_EQ(notes.size(), 5u);
}

}  // namespace
