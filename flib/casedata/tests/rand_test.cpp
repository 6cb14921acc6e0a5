// The uniform generator and the normal deviates: the start of the sequence,
// streams that share the run's components, and reference sequences computed
// in exact arithmetic by data/trfunc_refs.py.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "flib/casedata/transform/random.h"
#include "flib/runtime/base/reset.h"

namespace {

using namespace zolm;

class Random : public ::testing::Test {
protected:
    void SetUp() override { reset_library(); }
};

TEST_F(Random, FirstStepsFromSeedOne) {
    std::int32_t seed = 1;
    float u = -1.0f;
    RANDOM(u, seed);
    EXPECT_EQ(seed, 171);
    EXPECT_EQ(ranseed()[1], 13955);
    EXPECT_EQ(ranseed()[2], 24694);
    EXPECT_NEAR(u, 0.28047, 5e-6);
    RANDOM(u, seed);
    EXPECT_EQ(seed, 29241);
    EXPECT_EQ(ranseed()[1], 6007);
    EXPECT_EQ(ranseed()[2], 13406);
    EXPECT_NEAR(u, 0.60635, 5e-6);
}

TEST_F(Random, ResetRestoresTheRunStart) {
    std::int32_t seed = 5;
    float u = 0.0f;
    RANDOM(u, seed);
    start_ranseed();
    EXPECT_EQ(ranseed()[1], 3429);
    EXPECT_EQ(ranseed()[2], 502);
}

TEST_F(Random, SameSeedInTwoPlacesSharesYAndZ) {
    // Two seed constants of equal value: each keeps its own X, but Y and Z
    // advance with every draw, so the second stream's deviates differ.
    std::int32_t a = 17;
    std::int32_t b = 17;
    float ua = 0.0f;
    float ub = 0.0f;
    RANDOM(ua, a);
    RANDOM(ub, b);
    EXPECT_EQ(a, b);
    EXPECT_NE(ua, ub);
}

// Rows of data/trfunc_refs.txt starting with `tag`: the numbers before and
// after the bar.
std::vector<std::pair<std::vector<double>, std::vector<double>>> ref_rows(const std::string& tag) {
    std::ifstream in(std::string(ZOLM_TEST_DATA) + "/trfunc_refs.txt");
    EXPECT_TRUE(in) << "reference file missing";
    std::vector<std::pair<std::vector<double>, std::vector<double>>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string word;
        s >> word;
        if (word != tag) continue;
        std::pair<std::vector<double>, std::vector<double>> r;
        bool after = false;
        while (s >> word) {
            if (word == "|") after = true;
            else (after ? r.second : r.first).push_back(std::stod(word));
        }
        rows.push_back(r);
    }
    return rows;
}

TEST_F(Random, UniformSequencesMatchExactArithmetic) {
    const auto rows = ref_rows("RNDU");
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& [head, values] : rows) {
        start_ranseed();
        auto seed = static_cast<std::int32_t>(head[0]);
        ASSERT_EQ(values.size(), static_cast<std::size_t>(head[1]));
        for (std::size_t i = 0; i < values.size(); ++i) {
            float u = -1.0f;
            RANDOM(u, seed);
            EXPECT_EQ(u, static_cast<float>(values[i])) << "seed " << head[0] << " draw " << i + 1;
        }
    }
}

TEST_F(Random, NormalDeviatesMatchReference) {
    const auto rows = ref_rows("RNDG");
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [head, values] : rows) {
        start_ranseed();
        auto seed = static_cast<std::int32_t>(head[0]);
        const auto n = static_cast<std::int32_t>(head[1]);
        std::vector<float> x(static_cast<std::size_t>(n));
        RANDG(n, x, static_cast<float>(head[2]), static_cast<float>(head[3]), seed);
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(x[i], values[i], 2e-6 * std::max(1.0, std::fabs(values[i]))) << "seed " << head[0];
    }
}

TEST_F(Random, OddCountDrawsWholePairs) {
    // N = 3 takes four uniform deviates; the fourth deviate's sine is dropped.
    std::int32_t seed = 99;
    std::array<float, 4> x{0.0f, 0.0f, 0.0f, 42.0f};
    RANDG(3, std::span<float>(x).first(3), 0.0f, 1.0f, seed);
    EXPECT_EQ(x[3], 42.0f);
    std::int32_t other = 99;
    start_ranseed();
    float u = 0.0f;
    for (int i = 0; i < 4; ++i) RANDOM(u, other);
    EXPECT_EQ(seed, other);
    // A count beyond the array fills only the array.
    std::array<float, 2> small{};
    RANDG(10, small, 0.0f, 1.0f, seed);
    EXPECT_TRUE(std::isfinite(small[0]) && std::isfinite(small[1]));
}

// Components whose next step lands within half a single-precision step
// below a whole number, or (with the caller's component 0) exactly on one:
// the deviate still lies strictly between 0 and 1, at the nearest value
// inside.
TEST_F(Random, BoundaryStepsStayInsideTheOpenInterval) {
    struct Boundary {
        std::int32_t x, y, z;  // before the step
        float expected;
    };
    for (const Boundary b : {Boundary{4245, 19911, 27294, std::nextafter(1.0f, 0.0f)},
                             Boundary{0, 8656, 3010, std::numeric_limits<float>::min()}}) {
        ranseed()[1] = b.y;
        ranseed()[2] = b.z;
        std::int32_t seed = b.x;
        float u = -1.0f;
        RANDOM(u, seed);
        EXPECT_EQ(u, b.expected) << b.x << " " << b.y << " " << b.z;
    }
}

TEST_F(Random, AnySeedGivesADeviateInRange) {
    for (std::int32_t s :
         {0, -1, -30000, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
        std::int32_t seed = s;
        for (int i = 0; i < 5; ++i) {
            float u = -1.0f;
            RANDOM(u, seed);
            EXPECT_GT(u, 0.0f) << s;
            EXPECT_LT(u, 1.0f) << s;
            EXPECT_LT(std::abs(seed), 30269) << s;
        }
        float g = 0.0f;
        RANDG(1, std::span<float>(&g, 1), 0.0f, 1.0f, seed);
        EXPECT_TRUE(std::isfinite(g)) << s;
    }
}

}  // namespace
