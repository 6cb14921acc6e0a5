// ORTHGS: orthonormality, the quality figure and the refused sizes.
#include "flib/numerics/orthgs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Inner product of columns a and b over the first n rows, with P stored by columns at leading
// dimension na, so column a starts at (a - 1) * na; index 0 stands for a column of ones, making
// dot(p, na, n, a, 0) the plain sum of column a.
template <class R>
double dot(const std::vector<R>& p, int na, int n, int a, int b) {  // columns from 1; 0 is the constant
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const double x = a == 0 ? 1.0 : static_cast<double>(p[static_cast<std::size_t>((a - 1) * na + i)]);
        const double y = b == 0 ? 1.0 : static_cast<double>(p[static_cast<std::size_t>((b - 1) * na + i)]);
        s += x * y;
    }
    return s;
}

template <class R>
void expect_orthonormal(const std::vector<R>& p, int na, int n, int k, double tol) {
    // Each column 1..k must have unit length and be orthogonal to every earlier column and to the
    // constant. The constant column has length sqrt(n), so the off-diagonal tolerance is scaled by
    // sqrt(n).
    for (int a = 1; a <= k; ++a) {
        EXPECT_NEAR(dot(p, na, n, a, a), 1.0, tol) << a;
        for (int b = 0; b < a; ++b) EXPECT_NEAR(dot(p, na, n, a, b), 0.0, tol * std::sqrt(n)) << a << " " << b;
    }
}

TEST(Orthgs, ColumnsAreOrthonormalPolynomials) {
    const int n = 12, na = 15, k = 5;
    std::vector<double> x(n);
    // The points are affine in i (1.5, 1.75, ... 4.25), so the orthonormal polynomials in x equal
    // those in i up to sign.
    for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = 1.5 + 0.25 * i;
    std::vector<double> p(na * k, -9.0), qual(k);
    zolm::ORTHGS(x, p, qual, k, n, na);
    expect_orthonormal(p, na, n, k, 1e-10);
    for (double q : qual) {
        EXPECT_GT(q, 0.0);
        EXPECT_LE(q, 1.0);
    }
    // Column 2 is the centred quadratic: a multiple of the textbook
    // orthogonal polynomial for equally spaced points.
    const double mid = (n - 1) / 2.0;
    std::vector<double> q2(n);
    double len = 0;
    for (int i = 0; i < n; ++i) {
        // Subtracting (n^2 - 1) / 12, the mean of (i - mid)^2 over i = 0..n-1, centres the
        // quadratic; for n = 12 that is 143 / 12.
        q2[static_cast<std::size_t>(i)] = (i - mid) * (i - mid) - (n * n - 1) / 12.0;
        len += q2[static_cast<std::size_t>(i)] * q2[static_cast<std::size_t>(i)];
    }
    // Orthonormal columns are fixed only up to sign, so the sign is taken from the first entry of
    // column 2 before comparing.
    const double sign = p[static_cast<std::size_t>(na)] > 0 ? 1 : -1;
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(p[static_cast<std::size_t>(na + i)], sign * q2[static_cast<std::size_t>(i)] / std::sqrt(len),
                    1e-12);
    // Rows beyond N stay as they were.
    EXPECT_EQ(p[static_cast<std::size_t>(n)], -9.0);
    // Single precision: the same to float accuracy.
    std::vector<float> xf(x.begin(), x.end()), pf(na * k), qf(k);
    // Same points in float with the same leading dimension; only the tolerance is looser.
    zolm::ORTHGS(xf, pf, qf, k, n, na);
    expect_orthonormal(pf, na, n, k, 1e-5);
}

TEST(Orthgs, QualityDropsOnADependentColumn) {
    // Three distinct values: degree 3 is a combination of the lower ones.
    const std::vector<double> x = {1, 2, 3, 1, 2, 3, 1, 2};
    std::vector<double> p(8 * 3), qual(3);
    zolm::ORTHGS(x, p, qual, 3, 8, 8);
    // The quadratic is still independent of 1 and x on three distinct values, so its quality stays
    // well above zero.
    EXPECT_GT(qual[1], 0.1);
    EXPECT_LT(qual[2], 1e-6);
    // Even the dependent column must come out finite, with no NaN or infinity.
    for (double v : p) EXPECT_TRUE(std::isfinite(v));
}

TEST(Orthgs, MeanZeroGivesFullQuality) {
    // With mean zero nothing is removed by centring, so column 1 is x / sqrt(10) and its quality
    // is 1.
    const std::vector<double> x = {-2, -1, 0, 1, 2};
    std::vector<double> p(5), qual(1);
    zolm::ORTHGS(x, p, qual, 1, 5, 5);
    EXPECT_DOUBLE_EQ(qual[0], 1.0);
    EXPECT_NEAR(p[0], -2 / std::sqrt(10.0), 1e-15);
}

TEST(Orthgs, ConstantVariableIsNeverDividedByZero) {
    // Every value equals the mean, so the centred column is all zeros; the test expects zeros in P
    // and zero quality, not a division by its zero length.
    const std::vector<float> x = {3, 3, 3, 3};
    std::vector<float> p(8, -1.0f), qual(2, -1.0f);
    zolm::ORTHGS(x, p, qual, 2, 4, 4);
    for (float v : p) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(qual[0], 0.0f);
    EXPECT_EQ(qual[1], 0.0f);
}

TEST(Orthgs, RefusedSizesLeavePAlone) {
    const std::vector<float> x = {1, 2, 3, 4};
    struct Sizes {
        int k, n, na;
    };
    // In turn: k of 0, k equal to n, na below n, and n of 5 with only four values in x; each must
    // leave P untouched and set QUAL(1) to 0.
    for (const Sizes s : {Sizes{0, 4, 4}, Sizes{4, 4, 4}, Sizes{2, 4, 3}, Sizes{2, 5, 5}}) {
        std::vector<float> p(12, -1.0f), qual(4, -1.0f);
        zolm::ORTHGS(x, p, qual, s.k, s.n, s.na);
        EXPECT_EQ(qual[0], 0.0f) << s.k << s.n << s.na;
        for (float v : p) EXPECT_EQ(v, -1.0f);
    }
}

}  // namespace
