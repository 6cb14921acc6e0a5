// Every list and probability function, single and double precision, against
// the values of data/trfunc_refs.py (Python's calendar, mpmath at 40 digits).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flib/casedata/tests/trfunc_test_util.h"
#include "flib/casedata/transform/trfunc.h"
#include "flib/casedata/transform/trprob.h"

namespace {

using namespace zolm;
using trtest::kMiss;

// One parsed reference line: the routine's name, its kind code, the argument list, the expected
// result and its tolerance, with the raw line kept for failure messages.
struct Row {
    std::string name;
    std::int32_t kind = 0;
    std::vector<double> args;
    double expected = 0.0;  // kMiss for a missing result
    double tol = 0.0;
    std::string text;
};

// Only lines that begin with "TR" count. The third word is read and dropped. The words after it
// fill a field chosen by how many "|" bars have passed: before the first bar are arguments, then
// the expected value, then the tolerance. For example, "TRSTAT 7 w 1 2 3 | 2 | 1e-6" gives args
// {1, 2, 3}, expected 2 and tol 1e-6.
std::vector<Row> rows() {
    std::ifstream in(std::string(ZOLM_TEST_DATA) + "/trfunc_refs.txt");
    EXPECT_TRUE(in) << "reference file missing";
    std::vector<Row> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("TR", 0) != 0) continue;
        Row r;
        r.text = line;
        std::istringstream s(line);
        std::string word;
        s >> r.name >> r.kind >> word;
        int field = 0;
        while (s >> word) {
            if (word == "|") {
                ++field;
                continue;
            }
            // "M" marks a missing value; any other word must parse as a number, or std::stod
            // throws.
            const double v = word == "M" ? kMiss : std::stod(word);
            if (field == 0) r.args.push_back(v);
            else if (field == 1) r.expected = v;
            else r.tol = v;
        }
        out.push_back(r);
    }
    return out;
}

using Single = float (*)(std::span<float>, std::int32_t, std::int32_t);
using Double = double (*)(std::span<double>, std::int32_t, std::int32_t);

// Adapters so that routines taking read-only lists share one table.
template <float (*F)(std::span<const float>, std::int32_t, std::int32_t)>
float ro(std::span<float> x, std::int32_t n, std::int32_t k) {
    // The span of float converts to a span of const float, so read-only routines fit the Single
    // signature.
    return F(x, n, k);
}
template <double (*F)(std::span<const double>, std::int32_t, std::int32_t)>
double rod(std::span<double> x, std::int32_t n, std::int32_t k) {
    return F(x, n, k);
}

// Each name maps to its single routine and its double twin; TRPROB has no double twin, so that
// slot is null and its rows test one precision only.
const std::map<std::string, std::pair<Single, Double>>& routines() {
    static const std::map<std::string, std::pair<Single, Double>> m{
        {"TRDATE", {ro<TRDATE>, rod<TRDATD>}}, {"TRSTAT", {ro<TRSTAT>, rod<TRSTAD>}},
        {"TRMEDI", {TRMEDI, TRMEDD}},          {"TRTRND", {ro<TRTRND>, rod<TRTRDD>}},
        {"TRAREA", {TRAREA, TRARED}},          {"TRLINT", {ro<TRLINT>, rod<TRLIND>}},
        {"TRPROB", {ro<TRPROB>, nullptr}},
    };
    return m;
}

TEST(TrfuncReference, EveryRowInBothPrecisions) {
    trtest::set_threshold();
    std::map<std::string, int> counted;
    for (const Row& r : rows()) {
        const auto it = routines().find(r.name);
        ASSERT_NE(it, routines().end()) << r.text;
        const auto n = static_cast<std::int32_t>(r.args.size());
        // A missing expected result is compared against the package's missing code kM.
        const double want = r.expected == kMiss ? static_cast<double>(trtest::kM) : r.expected;
        // floats and doubles both round each argument through float, so the two precisions see
        // identical inputs.
        auto xs = trtest::floats(r.args);
        EXPECT_NEAR(it->second.first(xs, n, r.kind), want, r.tol) << "single: " << r.text;
        if (it->second.second != nullptr) {
            auto xd = trtest::doubles(r.args);
            // The double twins work at least as closely as the single routines.
            EXPECT_NEAR(it->second.second(xd, n, r.kind), want, r.tol) << "double: " << r.text;
        }
        ++counted[r.name];
    }
    // counted[name] inserts 0 for a routine with no rows, so a routine absent from the file fails
    // here rather than passing unseen.
    for (const auto& [name, fns] : routines()) EXPECT_GE(counted[name], 3) << name;
}

TEST(TrfuncReference, DoubleTwinsKeepDoublePrecision) {
    // Values that single precision cannot hold apart.
    trtest::set_threshold();
    // Near 1e9 the float spacing is 64, so these four values would collapse in single precision.
    // Their deviations from the expected mean 1000000002.5 are ±0.5 and ±1.5; the squares sum to
    // 5, and dividing by n - 1 = 3 gives the expected sqrt(5/3).
    std::vector<double> x{1000000001.0, 1000000002.0, 1000000003.0, 1000000004.0};
    EXPECT_DOUBLE_EQ(TRSTAD(x, 4, 7), 1000000002.5);
    EXPECT_NEAR(TRSTAD(x, 4, 8), std::sqrt(5.0 / 3.0), 1e-6);
    EXPECT_DOUBLE_EQ(TRMEDD(x, 4, 3), 1000000002.5);
    std::vector<double> line{1.0, 1e9 + 0.5, 2.0, 1e9 + 1.5};
    EXPECT_DOUBLE_EQ(TRTRDD(line, 4, 4), 1.0);
    EXPECT_DOUBLE_EQ(TRLIND(line, 4, 2), 1e9 + 1.5);
}

}  // namespace
