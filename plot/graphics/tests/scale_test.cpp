#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/graphics/ggscale.h"
#include "plot/graphics/ggtext.h"

namespace zolm {
namespace {

TEST(Scale2, ChoosesOriginStepAndIntervals) {
    struct Case {
        float xmin, xmax;
        std::int32_t n;
        float origin, step;
        std::int32_t nint;
    };
    const Case cases[] = {
        {0, 97, 5, 0, 20, 5},      // the wished count wins a tie in slack
        {1, 4, 3, 1, 1, 3},        // the whole-number grid
        {97, 0, 5, 100, -20, 5},   // a reversed range runs from XMIN's end
        {0, 97, -4, 0, 25, 4},     // exactly four intervals
        {0.5f, 0.5f, 5, 0, 0, 0},  // an empty range
        {0, 10, 0, 0, 0, 0},       // no intervals wished
        {-3.7f, 12.2f, 4, -5, 5, 4},
    };
    for (const Case& c : cases) {
        float origin = -1, step = -1;
        std::int32_t nint = -1;
        SCALE2(c.xmin, c.xmax, c.n, origin, step, nint);
        EXPECT_FLOAT_EQ(origin, c.origin) << c.xmin << ".." << c.xmax << " n " << c.n;
        EXPECT_FLOAT_EQ(step, c.step) << c.xmin << ".." << c.xmax << " n " << c.n;
        EXPECT_EQ(nint, c.nint) << c.xmin << ".." << c.xmax << " n " << c.n;
    }
}

TEST(Scale2, NoNumbersGiveNothing) {
    float origin = -1, step = -1;
    std::int32_t nint = -1;
    SCALE2(NAN, 4, 5, origin, step, nint);
    EXPECT_EQ(nint, 0);
    SCALE2(-INFINITY, INFINITY, 5, origin, step, nint);
    EXPECT_EQ(nint, 0);
    SCALE2(0, 1, INT32_MIN, origin, step, nint);  // a count beyond any grid
    EXPECT_EQ(nint, 0);
}

AxisColumn axis(float lo, float hi, float step, float log = 0) {
    AxisColumn a{};
    a[0] = lo;
    a[1] = hi;
    a[2] = step;
    a[3] = log;
    return a;
}

std::vector<std::string> trimmed_labels(const TickLabels& l, int n) {
    std::vector<std::string> out;
    for (int k = 0; k < n; ++k) {
        std::string s = l[static_cast<std::size_t>(k)];
        EXPECT_EQ(s.size(), 8u);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        out.push_back(s);
    }
    return out;
}

TEST(Ggtick, LabelsAndFactor) {
    struct Case {
        AxisColumn a;
        int count, exponent;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {axis(0, 100, 10), 11, 0, {"0", "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"}},
        {axis(0, 40, 1), 14, 0, {"0", "3", "6", "9", "12", "15", "18", "21", "24", "27", "30", "33", "36", "39"}},
        {axis(0, 3, 1, 1), 4, 0, {"10^0~", "10^1~", "10^2~", "10^3~"}},
        {axis(0, 50000, 10000), 6, 4, {"0", "1", "2", "3", "4", "5"}},
        {axis(-2, 1, 1, 1), 4, 0, {"10^-2~", "10^-1~", "10^0~", "10^1~"}},
        // One number form on every label of an axis: the decimals the
        // steps need, the same on each ("2.5" and "10.0", never "2.50"
        // beside "10" or "12.5").
        {axis(0, 12.5f, 2.5f), 6, 0, {"0.0", "2.5", "5.0", "7.5", "10.0", "12.5"}},
        {axis(-0.3f, 0.6f, 0.15f), 7, 0, {"-0.30", "-0.15", "0.00", "0.15", "0.30", "0.45", "0.60"}},
        {axis(0, 12000, 3000), 5, 4, {"0.0", "0.3", "0.6", "0.9", "1.2"}},
        // Ticks a hundred-thousandth apart each read apart, in as many
        // decimals as they need; an axis starting off its step's grid
        // keeps its own digits.
        {axis(1, 1.00004f, 0.00001f), 5, 0, {"1.00000", "1.00001", "1.00002", "1.00003", "1.00004"}},
        {axis(0.05f, 0.45f, 0.1f), 5, 0, {"0.05", "0.15", "0.25", "0.35", "0.45"}},
        // Ticks that need more digits than a label holds: each the tick
        // rounded to the decimals that fit (1000.0040, 1000.0052, 1000.0064,
        // ... and the scale's 1000.0008, ..., 1000.0056 as singles).
        {axis(1000.004f, 1000.0092f, 0.0012f), 5, 3, {"1.000004", "1.000005", "1.000006", "1.000008", "1.000009"}},
        {axis(1000.00073f, 1000.00553f, 0.0012f), 5, 3, {"1.000001", "1.000002", "1.000003", "1.000004", "1.000006"}},
    };
    for (const Case& c : cases) {
        AxisColumn a = c.a;
        TickLabels labels;
        GGTICK(a, labels);
        EXPECT_EQ(a[8], c.count);
        EXPECT_EQ(a[9], c.exponent);
        EXPECT_EQ(trimmed_labels(labels, c.count), c.labels);
        for (int k = c.count; k < 16; ++k) EXPECT_EQ(labels[static_cast<std::size_t>(k)], std::string(8, ' '));
    }
}

// The numbers of an axis without a width limit are the round values the
// scale chose, not the noise of their singles: SCALE2's origins 999.99994
// for 1000, 99999.7578 for 99999.75 and 1000.00073 for 1000.0008.
TEST(GgAxisNumbers, TicksReadAsTheRoundValuesOfTheScale) {
    struct Case {
        float start, step;
        int steps;
        std::vector<std::string> numbers;
    };
    const Case cases[] = {
        {999.99994f, 0.002f, 4, {"1000.000", "1000.002", "1000.004", "1000.006", "1000.008"}},
        {99999.7578f, 0.15f, 3, {"99999.75", "99999.90", "100000.05", "100000.20"}},
        {1000.00073f, 0.0012f, 2, {"1000.0008", "1000.0020", "1000.0032"}},
        {-0.3f, 0.15f, 2, {"-0.30", "-0.15", "0.00"}},
        {2.5e-5f, 1e-5f, 2, {"2.5e-05", "3.5e-05", "4.5e-05"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gg_axis_numbers(c.start, c.step, c.steps, 64), c.numbers) << c.start << " by " << c.step;
}

TEST(Ggtick, SmallValuesGetANegativeExponent) {
    AxisColumn a = axis(0, 0.0002f, 0.00002f);
    TickLabels labels;
    GGTICK(a, labels);
    EXPECT_EQ(a[8], 11);
    EXPECT_EQ(a[9], -4);
    // The tick values times 10 000: 0, 0.2, ..., 2, each with one decimal.
    const auto l = trimmed_labels(labels, 11);
    EXPECT_EQ(l[0], "0.0");
    EXPECT_EQ(l[1], "0.2");
    EXPECT_EQ(l[5], "1.0");
    EXPECT_EQ(l[10], "2.0");
}

// An axis without a usable range is widened like an empty data range, and
// the labels are made without a division by zero or an endless loop.
TEST(Ggtick, RangeWithoutWidthIsWidened) {
    struct Case {
        AxisColumn a;
        float lo, hi, step;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {axis(5, 5, 0), 4, 6, 2, {"4", "6"}},     {axis(0, 0, 0), -1, 1, 2, {"-1", "1"}},
        {axis(0, 10, 0), 0, 10, 10, {"0", "10"}}, {axis(0, 10, -5), 0, 10, 10, {"0", "10"}},
        {axis(NAN, 3, 1), 0, 0 + 1, 2, {}},
    };
    for (const Case& c : cases) {
        AxisColumn a = c.a;
        TickLabels labels;
        GGTICK(a, labels);
        if (c.labels.empty()) {
            EXPECT_TRUE(std::isfinite(a[0]) && std::isfinite(a[1]) && a[1] > a[0]);
            continue;
        }
        EXPECT_EQ(a[0], c.lo);
        EXPECT_EQ(a[1], c.hi);
        EXPECT_EQ(a[2], c.step);
        EXPECT_EQ(trimmed_labels(labels, static_cast<int>(a[8])), c.labels);
    }
}

TEST(GgText, FactorTexts) {
    EXPECT_EQ(GGS10X(-3, false), "[x10^-3~]");
    EXPECT_EQ(GGS10X(-3, true), "10^-3~");
    EXPECT_EQ(GGS10X(12, false), "[x10^12~]");
    EXPECT_EQ(GGS10X(0, true), "10^0~");
    EXPECT_EQ(GGS10X(65536 + 5, true), "10^5~");  // the low 16 bits
    EXPECT_EQ(GGS10X(65535, true), "10^-1~");
}

// Raised and lowered parts written in character cells.
TEST(GgText, CellTexts) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"[x10^-3~]", "[x10^-3]"}, {"10^12~", "10^12"}, {"H~2^O", "H_2O"},
        {"a^b^c~~d", "a^b^cd"},    {"x~~1^^", "x__1"},  {"PLAIN 1.5", "PLAIN 1.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(gg_cell_text(c.text), c.shown) << c.text;
}

TEST(GgText, TickLabelNumbers) {
    EXPECT_EQ(GGFTOA(2.0f), "2");
    EXPECT_EQ(GGFTOA(-40.0f), "-40");
    EXPECT_EQ(GGFTOA(0.25f), ".250");       // the real formatter's form
    EXPECT_EQ(GGFTOA(123456.0f), "*****");  // a whole number that does not fit
    EXPECT_LE(GGFTOA(NAN).size(), 5u);
}

TEST(GgText, CharacterValues) {
    const std::pair<char, int> cases[] = {{'a', 10}, {'A', 10}, {'z', 35},   {'U', 30},   {'1', 1},
                                          {'9', 9},  {'0', 0},  {'!', 0},    {'\x01', 0}, {' ', 36},
                                          {'`', 0},  {'{', 0},  {'\x7f', 0}, {'\xe9', 0}};
    for (auto [c, v] : cases) EXPECT_EQ(GGINTCHR(std::string(1, c), 1), v) << static_cast<int>(c);
    EXPECT_EQ(GGINTCHR("ab", 3), 0);  // outside the text
    EXPECT_EQ(GGSTRLEN("ab  ", 4), 2);
    EXPECT_EQ(GGSTRLEN("ab\x01\t", 4), 2);
    EXPECT_EQ(GGSTRLEN("   ", 3), 0);
}

}  // namespace
}  // namespace zolm
