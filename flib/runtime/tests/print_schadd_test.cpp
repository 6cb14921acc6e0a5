// Shaded matrix: computed, caller's and tenths thresholds, classes and
// symbols, the overprinted layers of eight classes, panels and the legend.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "flib/runtime/print/schadd.h"
#include "flib/runtime/tests/print_support.h"

namespace zolm {
namespace {

using test::expect_golden;
using test::Listing;
using test::names8;

// Packs a dense lower triangle by rows.
std::vector<double> pack(const std::vector<std::vector<double>>& m) {
    std::vector<double> v;
    for (std::size_t i = 0; i < m.size(); ++i)
        for (std::size_t j = 0; j <= i; ++j) v.push_back(m[i][j]);
    return v;
}

TEST(PrintSchadd, ComputedFiveClassesOnACovarianceMatrix) {
    // Variances 4, 9, 1, 0 (a zero variance gets the scale 1.0); the largest
    // off-diagonal |r| is 0.8, so the thresholds are 0.16, 0.32, 0.48, 0.64.
    const auto x = pack(
        {{4, 0, 0, 0, 0}, {-4.8, 9, 0, 0, 0}, {0.32, 0.45, 1, 0, 0}, {0.3, 0.3, 0.1, 0, 0}, {1.0, -1.5, 0.3, 0.1, 1}});
    const std::vector<std::int32_t> matvar{11, 12, 13, 14, 15};
    const std::vector<std::int32_t> order{13, 11, 12, 15, 14};
    std::vector<Name8> names(15, name8("?"));
    names[10] = name8("INCOME");
    names[11] = name8("SAVINGS");
    names[12] = name8("AGE");
    names[13] = name8("CONST");
    names[14] = name8("HOUSEHOLD_SIZE");
    std::vector<std::int32_t> pos(5, -1);
    std::vector<float> thr(4, -1.0f);
    std::vector<float> scale(5);
    Listing out(80);
    SCHADD(5, x, static_cast<std::int32_t>(x.size()), matvar, names, 15, order, pos, thr, 6, 80, 0, 0, -5, scale);
    EXPECT_EQ(pos, (std::vector<std::int32_t>{3, 1, 2, 5, 4}));
    EXPECT_EQ(scale, (std::vector<float>{2.0f, 3.0f, 1.0f, 1.0f, 1.0f}));
    ASSERT_EQ(thr.size(), 4u);
    EXPECT_FLOAT_EQ(thr[0], 0.16f);
    EXPECT_FLOAT_EQ(thr[1], 0.32f);
    EXPECT_FLOAT_EQ(thr[2], 0.48f);
    EXPECT_FLOAT_EQ(thr[3], 0.64f);
    expect_golden("print_schadd5.txt", out.text());
    // The legend after the five rows asks for 5 + 2 scheme lines, 1 for
    // absolute values and 4: it starts a page when fewer are left.
    const auto shade = [&] {
        SCHADD(5, x, static_cast<std::int32_t>(x.size()), matvar, names, 15, order, pos, thr, 6, 80, 0, 0, -5, scale);
    };
    EXPECT_TRUE(out.cap.page_breaks(5 + 12, shade).empty());
    EXPECT_EQ(out.cap.page_breaks(5 + 11, shade), (std::vector<std::size_t>{5}));
}

TEST(PrintSchadd, TenthsSchemeBoundaryDiagonalAndNoLegend) {
    // Exactly 0.1 is class 2 ("1"), 0.0999 class 1 (blank), 0.95 class 10
    // ("9"), the diagonal 1.0 lies above 0.999999 ("*"); signed values: -0.5
    // is class 1.
    const auto x = pack({{1, 0, 0, 0}, {0.1, 1, 0, 0}, {0.0999, 0.95, 1, 0}, {-0.5, 0.5, 0.999999, 1}});
    const std::vector<std::int32_t> vars{1, 2, 3, 4};
    const auto names = names8({"A", "B", "C", "D"});
    std::vector<std::int32_t> pos(4);
    std::vector<float> thr(10);
    std::vector<float> scale(4);
    Listing out(80);
    SCHADD(4, x, 10, vars, names, 4, vars, pos, thr, 6, 80, 1, 2, 11, scale);
    std::uint32_t bits;
    std::memcpy(&bits, &thr[9], 4);
    EXPECT_EQ(bits, 0x3F7FFFEFu);
    EXPECT_FLOAT_EQ(thr[0], 0.1f);
    expect_golden("print_schadd11.txt", out.text());
    // A line asked for each row and none for a legend: four rows fill a
    // page with four lines left, and with three the last row starts a page.
    const auto shade = [&] { SCHADD(4, x, 10, vars, names, 4, vars, pos, thr, 6, 80, 1, 2, 11, scale); };
    EXPECT_TRUE(out.cap.page_breaks(4, shade).empty());
    EXPECT_EQ(out.cap.page_breaks(3, shade), (std::vector<std::size_t>{3}));
}

TEST(PrintSchadd, EightClassesOverprintAndLegendOnTheCallersUnit) {
    const auto x = pack({{1, 0, 0}, {0.35, 1, 0}, {-0.75, 0.05, 1}});
    const std::vector<std::int32_t> vars{1, 2, 3};
    const auto names = names8({"ONE", "TWO", "THREE"});
    std::vector<std::int32_t> pos(3);
    std::vector<float> thr{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    std::vector<float> scale(3);
    Listing out(80);
    SCHADD(3, x, 6, vars, names, 3, vars, pos, thr, 9, 80, 0, 2, 8, scale);
    expect_golden("print_schadd8.txt", out.text());
    // Rows on the listing, the legend (after the 12 row records) on unit 9.
    ASSERT_EQ(out.records().size(), 12u + 4 + 1 + 2 + 8 * 4);
    for (std::size_t k = 0; k < out.records().size(); ++k) EXPECT_EQ(out.records()[k].unit, k < 12 ? 6 : 9) << k;
}

TEST(PrintSchadd, SinglePrecisionTwinPrintsTheSame) {
    // Eight computed classes: the largest off-diagonal magnitude (0.75) is
    // above seven eighths of itself, class 8: "X" overprinted by "O" and "*".
    const auto xd = pack({{1, 0, 0}, {0.35, 1, 0}, {-0.75, 0.05, 1}});
    const std::vector<float> xf(xd.begin(), xd.end());
    const std::vector<std::int32_t> vars{1, 2, 3};
    const auto names = names8({"ONE", "TWO", "THREE"});
    std::vector<std::int32_t> pos(3);
    std::vector<float> thr(7), scale(3);
    std::string twice[2];
    for (int single = 0; single < 2; ++single) {
        Listing out(80);
        if (single) {
            SCHADE(3, xf, 6, vars, names, 3, vars, pos, thr, 6, 80, 0, 0, -8, scale);
        } else {
            SCHADD(3, xd, 6, vars, names, 3, vars, pos, thr, 6, 80, 0, 0, -8, scale);
        }
        twice[single] = out.text();
        // Row THREE, column ONE: the three layers of class 8.
        const auto& r = out.records();
        ASSERT_GE(r.size(), 12u);
        EXPECT_EQ(r[9].text.substr(0, 15), "   3 THREE    X");
        EXPECT_EQ(r[10].text.substr(14, 1), "O");
        EXPECT_EQ(r[11].text.substr(14, 1), "*");
    }
    EXPECT_EQ(twice[0], twice[1]);
    EXPECT_FLOAT_EQ(thr[6], 7 * 0.75f / 8);
}

TEST(PrintSchadd, ReversedScaleGivesTheLightestSymbolToTheLargestClass) {
    const auto x = pack({{1, 0}, {0.3, 1}});
    const std::vector<std::int32_t> vars{1, 2};
    const auto names = names8({"P", "Q"});
    std::vector<std::int32_t> pos(2);
    std::vector<float> thr{0.2f, 0.4f, 0.6f, 0.8f};
    std::vector<float> scale(2);
    Listing out(80);
    SCHADD(2, x, 3, vars, names, 2, vars, pos, thr, 6, 80, 1, 3, 5, scale);
    const auto& r = out.records();
    ASSERT_GE(r.size(), 2u);
    // 0.3 (class 2) shows class 4's "+", the diagonal (class 5) class 1's blank.
    EXPECT_EQ(r[1].text, "   2 Q        + ");
    const std::string t = out.text();
    EXPECT_NE(t.find("      X          LESS THAN OR EQUAL TO        0.200"), std::string::npos) << t;
    EXPECT_NE(t.find("                   GREATER THAN        0.800"), std::string::npos) << t;
}

TEST(PrintSchadd, PanelWidthsAt80And132) {
    struct Case {
        std::int32_t width, nv, per;
    };
    for (const Case c : {Case{80, 70, 65}, Case{132, 120, 117}}) {
        std::vector<std::vector<double>> m(static_cast<std::size_t>(c.nv), std::vector<double>(c.nv, 0.0));
        for (std::int32_t i = 0; i < c.nv; ++i) m[i][i] = 1.0;
        const auto x = pack(m);
        std::vector<std::int32_t> vars(static_cast<std::size_t>(c.nv));
        std::vector<Name8> names;
        for (std::int32_t k = 0; k < c.nv; ++k) {
            vars[static_cast<std::size_t>(k)] = k + 1;
            names.push_back(name8("V" + std::to_string(k + 1)));
        }
        std::vector<std::int32_t> pos(vars.size());
        std::vector<float> thr(10);
        std::vector<float> scale(vars.size());
        Listing out(c.width, 1000);
        SCHADD(c.nv, x, static_cast<std::int32_t>(x.size()), vars, names, c.nv, vars, pos, thr, 6, c.width, 0, 2, -11,
               scale);
        EXPECT_EQ(out.pages(), 1) << c.width;
        const auto& r = out.records();
        // Row of the last column of panel 1: its diagonal "*" in column 14 + per.
        const std::string& last = r[static_cast<std::size_t>(c.per - 1)].text;
        EXPECT_EQ(last.find('*'), static_cast<std::size_t>(13 + c.per)) << c.width;
        // The first row of panel 2 has its diagonal in column 15 again.
        std::size_t k = 0;
        while (r[k].cc != '1') ++k;
        EXPECT_EQ(r[k + 2].text.find('*'), 14u) << c.width;
        EXPECT_EQ(r[k + 2].text.substr(0, 4),
                  std::to_string(c.per + 1).insert(0, 4 - std::to_string(c.per + 1).size(), ' '));
    }
}

TEST(PrintSchadd, NothingForNoClassesOrShortThresholds) {
    const auto x = pack({{1, 0}, {0.5, 1}});
    const std::vector<std::int32_t> vars{1, 2};
    const auto names = names8({"P", "Q"});
    std::vector<std::int32_t> pos(2);
    std::vector<float> thr(2);
    std::vector<float> scale(2);
    Listing out(80);
    SCHADD(2, x, 3, vars, names, 2, vars, pos, thr, 6, 80, 1, 2, 0, scale);
    SCHADD(2, x, 3, vars, names, 2, vars, pos, thr, 6, 80, 1, 2, 5, scale);
    EXPECT_TRUE(out.records().empty());
}

}  // namespace
}  // namespace zolm
