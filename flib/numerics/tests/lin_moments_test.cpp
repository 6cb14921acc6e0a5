// FMCLMD against two-pass sums in long double, and EXTRMS's tables.
#include "flib/numerics/extremes.h"
#include "flib/numerics/moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
    float f, w;
    std::vector<float> x;
};

TEST(Fmclmd, MillionWeightedCasesMatchTwoPassLongDouble) {
    const int n = 3, cases = 1000000;
    std::mt19937 rng(2026);
    std::uniform_int_distribution<int> freq(0, 3);  // 0: skipped
    std::uniform_real_distribution<float> wt(0.25f, 2.0f);
    std::uniform_int_distribution<int> step(1, 4);
    std::normal_distribution<float> g(0.0f, 1.0f);
    std::vector<Case> data(cases);
    for (auto& c : data) {
        c.f = static_cast<float>(freq(rng));
        c.w = wt(rng);
        // A large offset with small spread (cancellation), a plain normal and
        // a variable correlated with it.
        const float z = g(rng);
        c.x = {1000000.0f + static_cast<float>(step(rng)), z, 3.0f * z + 0.5f * g(rng) + 100.0f};
    }
    double sumf = 0, sumw = 0;
    std::vector<double> mean(n), cp(n * (n + 1) / 2);
    for (const auto& c : data) zolm::FMCLMD(n, c.f, c.w, c.x, sumf, sumw, mean, cp, 2, 1);

    long double lf = 0, lw = 0, lmean[3] = {0, 0, 0};
    for (const auto& c : data) {
        if (c.f <= 0) continue;
        const long double w = static_cast<long double>(c.f) * c.w;
        lf += c.f;
        lw += w;
        for (int i = 0; i < n; ++i) lmean[i] += w * c.x[i];
    }
    for (auto& m : lmean) m /= lw;
    long double lcp[6] = {};
    for (const auto& c : data) {
        if (c.f <= 0) continue;
        const long double w = static_cast<long double>(c.f) * c.w;
        int ij = 0;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k <= i; ++k) lcp[ij++] += w * (c.x[i] - lmean[i]) * (c.x[k] - lmean[k]);
    }
    EXPECT_EQ(sumf, static_cast<double>(lf));
    EXPECT_NEAR(sumw, static_cast<double>(lw), 1e-12 * static_cast<double>(lw));
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(mean[i], static_cast<double>(lmean[i]), 1e-12 * std::fabs(static_cast<double>(lmean[i])) + 1e-12);
    // Products to 1e-10 of the scale sqrt(cp_ii * cp_kk): the covariances of
    // independent variables are themselves near zero.
    for (int i = 0, ij = 0; i < n; ++i)
        for (int k = 0; k <= i; ++k, ++ij) {
            const double scale =
                std::sqrt(static_cast<double>(lcp[i * (i + 3) / 2]) * static_cast<double>(lcp[k * (k + 3) / 2]));
            EXPECT_NEAR(cp[ij], static_cast<double>(lcp[ij]), 1e-10 * scale) << ij;
        }
}

TEST(Fmclmd, UnitWeightsCancellationAndModes) {
    const float values[] = {1000001, 1000002, 1000003, 1000004};
    for (int icent : {0, 1}) {
        double sumf = -1, sumw = 0;  // starts afresh
        std::vector<double> mean(2, 7.0), cp(3, 7.0);
        for (float v : values) {
            const std::vector<float> x = {v, 2 * v};
            zolm::FMCLMD(2, 1, 1, x, sumf, sumw, mean, cp, 2, icent);
        }
        EXPECT_EQ(sumf, 4);
        EXPECT_EQ(sumw, 4);
        EXPECT_DOUBLE_EQ(mean[0], 1000002.5);
        EXPECT_DOUBLE_EQ(mean[1], 2000005.0);
        if (icent) {
            EXPECT_DOUBLE_EQ(cp[0], 5.0);
            EXPECT_DOUBLE_EQ(cp[1], 10.0);
            EXPECT_DOUBLE_EQ(cp[2], 20.0);
        } else {
            double raw = 0;
            for (float v : values) raw += static_cast<double>(v) * v;
            EXPECT_DOUBLE_EQ(cp[0], raw);
            EXPECT_DOUBLE_EQ(cp[2], 4 * raw);
        }
    }
}

TEST(Fmclmd, SkippedCasesAndPartsOfCpUsed) {
    double sumf = 2, sumw = 2;
    std::vector<double> mean = {1, 1}, cp = {3, 3, 3};
    const std::vector<float> x = {5, 5};
    const float big = zolm::LIN_MISSING_DEFAULT;
    for (auto [f, w] : {std::pair{0.0f, 1.0f}, {1.0f, -1.0f}, {big, 1.0f}, {1.0f, big}, {std::nanf(""), 1.0f}}) {
        zolm::FMCLMD(2, f, w, x, sumf, sumw, mean, cp, 2, 1);
        EXPECT_EQ(sumf, 2);
        EXPECT_EQ(mean, (std::vector<double>{1, 1}));
        EXPECT_EQ(cp, (std::vector<double>{3, 3, 3}));
    }
    // MODE 1: one sum of squares per variable; MODE 0: CP untouched.
    sumf = 0;
    cp = {9, 9, 9};
    zolm::FMCLMD(2, 1, 1, std::vector<float>{1, 2}, sumf, sumw, mean, cp, 1, 0);
    zolm::FMCLMD(2, 1, 1, std::vector<float>{3, 4}, sumf, sumw, mean, cp, 1, 0);
    EXPECT_EQ(cp, (std::vector<double>{10, 20, 9}));
    cp = {9, 9, 9};
    std::vector<double> none;
    sumf = 0;
    zolm::FMCLMD(2, 1, 1, std::vector<float>{1, 2}, sumf, sumw, mean, none, 0, 0);
    EXPECT_EQ(mean, (std::vector<double>{1, 2}));
}

// EXTRMS tables of K rows by NV lists.
struct Extremes {
    int k, nv;
    std::vector<float> ext;
    std::vector<int32_t> icas;
    std::vector<std::array<char, 8>> lab;
    int32_t ifirst = 0;
    Extremes(int k_, int nv_) : k(k_), nv(nv_), ext(k_ * nv_, 123.f), icas(k_ * nv_, 77), lab(k_ * nv_) {}
    std::string label(int list, int row) const { return std::string(lab[list * k + row].data(), 8); }
};

float text4(const char* s) {
    float v;
    std::memcpy(&v, s, 4);
    return v;
}

TEST(Extrms, KeepsTheLargestWithCasesAndLabels) {
    // Variables: 1 value, 2 first label, 3 second label.
    Extremes t(3, 2);
    const std::vector<int32_t> ivar = {1, -1};
    const std::vector<float> center = {10};
    const float values[] = {12, 3, 12, 25, 9, 10, 12};
    const char* names[] = {"ANNA", "BERT", "CARL", "DORA", "EMIL", "FRED", "GUSS"};
    int case_no = 0;
    for (int c = 0; c < 7; ++c) {
        const std::vector<float> x = {values[c], text4(names[c]), text4("-X- ")};
        zolm::EXTRMS(x, ivar, ++case_no, t.ext, t.icas, t.lab, 3, 2, t.ifirst, 1, center, 2, 3);
    }
    EXPECT_EQ(t.ifirst, 1);
    // Largest: 25 (case 4), then the two earliest 12s (cases 1 and 3).
    EXPECT_EQ(std::vector<float>(t.ext.begin(), t.ext.begin() + 3), (std::vector<float>{25, 12, 12}));
    EXPECT_EQ(std::vector<int32_t>(t.icas.begin(), t.icas.begin() + 3), (std::vector<int32_t>{4, 1, 3}));
    EXPECT_EQ(t.label(0, 0), "DORA-X- ");
    EXPECT_EQ(t.label(0, 2), "CARL-X- ");
    // Farthest from 10: 25 (15), 3 (7), then 12 (2) of case 1.
    EXPECT_EQ(std::vector<float>(t.ext.begin() + 3, t.ext.end()), (std::vector<float>{25, 3, 12}));
    EXPECT_EQ(std::vector<int32_t>(t.icas.begin() + 3, t.icas.end()), (std::vector<int32_t>{4, 2, 1}));
    EXPECT_EQ(t.label(1, 1), "BERT-X- ");
}

TEST(Extrms, UnfilledRowsMissingValuesAndUnnamedLabels) {
    Extremes t(3, 3);
    const std::vector<int32_t> ivar = {1, -1, 0};
    const std::vector<float> center = {5};
    const float miss = zolm::LIN_MISSING_DEFAULT;
    zolm::EXTRMS(std::vector<float>{miss}, ivar, 1, t.ext, t.icas, t.lab, 3, 3, t.ifirst, 1, center, 0, 2);
    zolm::EXTRMS(std::vector<float>{7, text4("ZZZZ")}, ivar, 2, t.ext, t.icas, t.lab, 3, 3, t.ifirst, 1, center, 0, 2);
    EXPECT_EQ(t.ext[0], 7);
    EXPECT_EQ(t.ext[1], -miss);
    EXPECT_EQ(t.icas[1], 0);
    EXPECT_EQ(t.ext[3], 7);
    EXPECT_EQ(t.ext[4], 5);  // the centre
    EXPECT_EQ(t.icas[4], 0);
    EXPECT_EQ(t.label(0, 0), "    ZZZZ");  // first label not named: blanks kept
    EXPECT_EQ(t.label(0, 1), "        ");
    // An unused list is left alone apart from its case numbers.
    EXPECT_EQ(t.ext[6], 123.f);
    EXPECT_EQ(t.icas[6], 0);
}

TEST(Extrms, SingleExtremeAndBadVariable) {
    Extremes t(1, 2);
    const std::vector<int32_t> ivar = {2, 9};  // variable 9 is outside the case
    const std::vector<float> center;
    for (float v : {3.f, 8.f, 8.f, -20.f}) {
        const std::vector<float> x = {0, v};
        zolm::EXTRMS(x, ivar, static_cast<int32_t>(v), t.ext, t.icas, t.lab, 1, 2, t.ifirst, 0, center);
    }
    EXPECT_EQ(t.ext[0], 8);
    EXPECT_EQ(t.icas[0], 8);
    EXPECT_EQ(t.icas[1], 0);
}

TEST(Fmclms, SinglePrecisionFollowsTheDoubleRoutine) {
    // Values 1000001..1000004 (cancellation) and a second variable; both
    // precisions against the two-pass sums, single to float accuracy.
    const std::vector<std::vector<float>> xs{{1000001, 2}, {1000002, -1}, {1000003, 4}, {1000004, 0.5f}};
    double sumf = 0, sumw = 0;
    std::vector<double> mean(2), cp(3);
    float sf = 0, sw = 0;
    std::vector<float> mf(2), cf(3);
    for (const auto& x : xs) {
        zolm::FMCLMD(2, 2, 0.5f, x, sumf, sumw, mean, cp, 2, 1);
        zolm::FMCLMS(2, 2, 0.5f, x, sf, sw, mf, cf, 2, 1);
    }
    zolm::FMCLMS(2, 0, 1, xs[0], sf, sw, mf, cf, 2, 1);  // frequency 0: skipped
    EXPECT_EQ(sf, 8.0f);
    EXPECT_EQ(sw, 4.0f);
    EXPECT_EQ(mean[0], 1000002.5);
    EXPECT_EQ(mf[0], 1000002.5f);
    EXPECT_DOUBLE_EQ(cp[0], 5.0);  // sum of squared deviations, weight 1 each
    EXPECT_NEAR(cf[0], 5.0f, 1e-6f * 5);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(cf[i], cp[i], 1e-5 * (1 + std::fabs(cp[i]))) << i;
}

TEST(Fmvlms, VariablesSkipTheirOwnMissingValues) {
    const float m = zolm::LIN_MISSING_DEFAULT;
    // Two variables, accumulators in rows of a 3-row matrix (LD 3).
    const std::vector<std::vector<float>> xs{{1, m}, {2, 10}, {m, 20}, {6, 30}};
    std::vector<double> df(4), dw(4), dm(4, 7), ds(4, 7);
    std::vector<float> ff(4), fw(4), fm(4, 7), fs(4, 7);
    for (const auto& x : xs) {
        zolm::FMVLMD(3, 2, 1, 2, x, df, dw, dm, ds);
        zolm::FMVLMS(3, 2, 1, 2, x, ff, fw, fm, fs);
    }
    // Variable 1: 1, 2, 6 with weight 2; variable 2: 10, 20, 30.
    EXPECT_EQ(df[0], 3);
    EXPECT_EQ(dw[0], 6);
    EXPECT_DOUBLE_EQ(dm[0], 3.0);
    EXPECT_DOUBLE_EQ(ds[0], 2 * (4 + 1 + 9));
    EXPECT_EQ(df[3], 3);
    EXPECT_DOUBLE_EQ(dm[3], 20.0);
    EXPECT_DOUBLE_EQ(ds[3], 2 * 200.0);
    EXPECT_EQ(dm[1], 7);  // between the strided entries: untouched
    EXPECT_FLOAT_EQ(fm[0], 3.0f);
    EXPECT_FLOAT_EQ(fs[0], 28.0f);
    EXPECT_FLOAT_EQ(fs[3], 400.0f);
    // A weight that is missing or not positive: nothing changes.
    zolm::FMVLMD(3, 2, 1, 0, xs[1], df, dw, dm, ds);
    zolm::FMVLMD(3, 2, m, 1, xs[1], df, dw, dm, ds);
    EXPECT_EQ(df[0], 3);
}

TEST(Fmvlms, OnlyLeadingVariablesWithoutDataStartAfresh) {
    // Variable 1 has data; variable 2's stale accumulators stay, as the
    // start stops at the first variable whose sums are positive.
    std::vector<double> sf{1, 0}, sw{1, 0}, mean{5, 9}, ssq{0, 9};
    zolm::FMVLMD(1, 2, 1, 1, std::vector<float>{7, 3}, sf, sw, mean, ssq);
    EXPECT_DOUBLE_EQ(mean[0], 6.0);
    EXPECT_EQ(sf[1], 1);
    EXPECT_DOUBLE_EQ(mean[1], 3.0);  // 9 + (3 - 9) / 1
    EXPECT_DOUBLE_EQ(ssq[1], 9.0);   // 9 + (3 - 3) * d
    // A first call on stale arrays clears every leading variable up to
    // the first with data.
    sf = {0, 0};
    sw = {0, 0};
    mean = {5, 9};
    ssq = {5, 9};
    zolm::FMVLMD(1, 2, 1, 1, std::vector<float>{7, 3}, sf, sw, mean, ssq);
    EXPECT_EQ(mean, (std::vector<double>{7, 3}));
    EXPECT_EQ(ssq, (std::vector<double>{0, 0}));
}

}  // namespace
