// The data step's one-pass weighted moments against a reference computed
// once with numpy (two-pass moments in 64-bit arithmetic: data/datastep_ref.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flib/casedata/datastep/newdat_detail.h"
#include "flib/runtime/base/pcunits.h"

using namespace zolm;

namespace {

struct Reference {
    int n;
    double mean, sd, skew, kurt, min, max;
};

std::vector<Reference> references() {
    std::ifstream in(std::string(ZOLM_TEST_DATA) + "/datastep_ref.txt");
    std::vector<Reference> r;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        int v;
        Reference x{};
        s >> v >> x.n >> x.mean >> x.sd >> x.skew >> x.kurt >> x.min >> x.max;
        r.push_back(x);
    }
    return r;
}

// The cases of datastep.dat with the missing code and the maximum applied.
std::vector<std::vector<float>> cases() {
    std::ifstream in(std::string(ZOLM_TEST_DATA) + "/datastep.dat");
    std::vector<std::vector<float>> c;
    for (std::string l; std::getline(in, l);) {
        std::vector<float> x{std::stof(l.substr(0, 2)), std::stof(l.substr(2, 6)), std::stof(l.substr(8, 6)),
                             std::stof(l.substr(14, 3))};
        if (x[2] == -9.0f) x[2] = NAN;
        if (x[3] > 90.0f) x[3] = NAN;
        c.push_back(x);
    }
    return c;
}

template <typename T>
void check(bool dbl, double tolerance) {
    const auto ref = references();
    ASSERT_EQ(ref.size(), 4u);
    newdat::State s;
    NewdatArgs args;
    s.args = &args;
    s.dbl = dbl;
    s.higher = true;
    s.analysis = {1, 2, 3, 4};
    s.n.assign(4, 0.0f);
    s.s.assign(4, 0.0f);
    s.smallest.assign(4, 1e30f);
    s.largest.assign(4, -1e30f);
    s.smallest_case.assign(4, 0);
    s.largest_case.assign(4, 0);
    if (dbl) s.md.size(4, false, true);
    else s.mf.size(4, false, true);
    for (const auto& c : cases()) {
        ++s.caseno;
        for (std::size_t i = 0; i < 4; ++i)
            if (!std::isnan(c[i])) newdat::update_position(s, i, c[i], 1.0f, 1.0f, c);
    }
    const newdat::Moments<T>& m = [&]() -> const newdat::Moments<T>& {
        if constexpr (sizeof(T) == 8) return s.md;
        else return s.mf;
    }();
    auto rel = [&](double got, double want, const char* what, std::size_t i) {
        EXPECT_LE(std::fabs(got - want), tolerance * std::max(std::fabs(want), 1.0))
            << what << " of variable " << i + 1;
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const double n = s.n[i];
        EXPECT_EQ(n, ref[i].n);
        const double sd = std::sqrt(static_cast<double>(m.ssd[i]) / (n - 1));
        rel(m.mean[i], ref[i].mean, "mean", i);
        rel(sd, ref[i].sd, "sd", i);
        rel(static_cast<double>(m.m3[i]) / n / (sd * sd * sd), ref[i].skew, "skewness", i);
        rel(static_cast<double>(m.m4[i]) / n / (sd * sd * sd * sd) - 3, ref[i].kurt, "kurtosis", i);
        EXPECT_EQ(s.smallest[i], static_cast<float>(ref[i].min));
        EXPECT_EQ(s.largest[i], static_cast<float>(ref[i].max));
    }
}

TEST(DataStepMoments, DoublePrecisionMatchesTheReference) { check<double>(true, 1e-6); }
TEST(DataStepMoments, SinglePrecisionStaysClose) { check<float>(false, 1e-4); }

}  // namespace

// A case with a value at every position takes all positions in one pass
// when no cross products are kept, its values gathered by position or, for
// positions that are the first variables in order, taken as they stand:
// its statistics are, bit for bit, those of the values added one position
// at a time; a case with a missing value takes the positions one at a
// time.
TEST(DataStepMoments, WholeCasesAddUpAsSingleValues) {
    const float M = 1e30f;
    const float code_before = pcmiss().word[0];
    pcmiss().word[0] = M;
    const std::vector<std::vector<float>> data{
        {1, 2, 3, 4},         {0.5f, -7, 1e-3f, 250}, {M, 2, 3, 4},   {3, -2 * M, 1, 2 * M}, {-1, 1e6f, -4, 9},
        {1e-7f, 8, -0.0f, 3}, {2, 2, 2, 2},           {7, 1, NAN, 5}, {-3.5f, 0.25f, 6, -8}, {4, 3 * M, -1, 6}};
    const float weights[][2] = {{1, 1}, {2.5f, 1}, {1, 3}, {0.75f, 2}};
    // Four positions, and more (each row's values again, scaled, a code
    // kept as it is), which a loop taking several positions a step covers
    // with full steps and a remainder of each size it takes apart (a last
    // step over positions taken before among them, or none at a multiple
    // of the step).
    for (const std::size_t width : {std::size_t{4}, std::size_t{8}, std::size_t{9}, std::size_t{10}, std::size_t{11},
                                    std::size_t{16}, std::size_t{20}}) {
        std::vector<std::vector<float>> rows;
        for (const auto& row : data) {
            std::vector<float> x(width);
            for (std::size_t i = 0; i < width; ++i) {
                const float v = row[i % 4];
                x[i] = std::fabs(v) < M ? v * (1.0f + 0.37f * static_cast<float>(i / 4)) : v;
            }
            rows.push_back(x);
        }
        std::vector<std::int32_t> analysis(width);
        for (std::size_t i = 0; i < width; ++i) analysis[i] = static_cast<std::int32_t>(i + 1);
        for (const bool dbl : {false, true}) {
            for (const bool higher : {false, true}) {
                for (const bool in_order : {false, true}) {
                    newdat::State whole, single;
                    NewdatArgs args;
                    for (newdat::State* s : {&whole, &single}) {
                        s->args = &args;
                        s->dbl = dbl;
                        s->higher = higher;
                        s->analysis = analysis;
                        s->n.assign(width, 0.0f);
                        s->s.assign(width, 0.0f);
                        s->smallest.assign(width, M);
                        s->largest.assign(width, -M);
                        s->smallest_case.assign(width, 0);
                        s->largest_case.assign(width, 0);
                        if (dbl) s->md.size(width, false, higher);
                        else s->mf.size(width, false, higher);
                    }
                    whole.all_analysed = true;
                    whole.analysed_in_order = in_order;
                    whole.numeric_vars = analysis;
                    whole.numeric_in_order = in_order;
                    for (int round = 0; round < 3; ++round) {
                        for (std::size_t k = 0; k < rows.size(); ++k) {
                            const auto& x = rows[k];
                            const float c = weights[k % 4][0] * weights[k % 4][1], f = weights[k % 4][1];
                            ++whole.caseno;
                            ++single.caseno;
                            // As the data step passes it: clear when
                            // no value lies at a code or beyond.
                            std::int32_t missing = 0, low = 0, high = 0;
                            const bool clear = newdat::bad_kinds(whole, x.data(), missing, low, high);
                            newdat::update_case(whole, c, f, x, M, clear);
                            for (std::size_t i = 0; i < width; ++i)
                                if (std::fabs(x[i]) < M) newdat::update_position(single, i, x[i], c, f, x);
                        }
                    }
                    auto same = [&](const auto& a, const auto& b, const char* what) {
                        ASSERT_EQ(a.size(), b.size()) << what;
                        if (a.empty()) return;
                        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])), 0)
                            << what << (dbl ? " double" : " single") << (higher ? " higher" : "")
                            << (in_order ? " in order" : "") << " width " << width;
                    };
                    same(whole.n, single.n, "count");
                    same(whole.s, single.s, "sum of weights");
                    same(whole.smallest, single.smallest, "smallest");
                    same(whole.largest, single.largest, "largest");
                    same(whole.smallest_case, single.smallest_case, "case of the smallest");
                    same(whole.largest_case, single.largest_case, "case of the largest");
                    same(whole.md.mean, single.md.mean, "mean");
                    same(whole.md.ssd, single.md.ssd, "ssd");
                    same(whole.md.m3, single.md.m3, "m3");
                    same(whole.md.m4, single.md.m4, "m4");
                    same(whole.mf.mean, single.mf.mean, "mean");
                    same(whole.mf.ssd, single.mf.ssd, "ssd");
                    same(whole.mf.m3, single.mf.m3, "m3");
                    same(whole.mf.m4, single.mf.m4, "m4");
                    EXPECT_GT(whole.n[0], 0.0f);
                }
            }
        }
    }
    pcmiss().word[0] = code_before;
}
