// Frame builders and printing: golden character images of the listing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "flib/outplots/pltfil.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/pltprt.h"
#include "flib/outplots/tests/plot_support.h"
#include "flib/outplots/tscale.h"

namespace zolm {
namespace {

using test::expect_golden;
using test::kBig;
using test::Plot;
using test::PlotListing;
using test::printed;

const PlotSymbol kStar{'*', ' ', ' ', ' '};

// The image starts after 40 words of four characters (character 161), with I(20) characters a
// line. The helper reads one line and drops its trailing blanks.
std::string header_title(PlotArray& f, std::int64_t line) {
    std::string s;
    const std::int64_t c = f.I(20);
    for (std::int64_t k = 1; k <= c; ++k) s += f.chr(40 * 4 + (line - 1) * c + k);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The vertical title read down column 1.
std::string column_title(PlotArray& f) {
    // Collects the nonblank characters of column 1 over all I(3) lines.
    std::string s;
    for (std::int64_t line = 1; line <= f.I(3); ++line) {
        const char ch = f.chr(40 * 4 + (line - 1) * f.I(20) + 1);
        if (ch != ' ') s += ch;
    }
    return s;
}

TEST(PlotImage, PlainAxesWithCountsAndMarks) {
    PlotListing l;
    Plot p;
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, -1, -1, 0, 10, 20, "WEIGHT", 6, 1, 0, 5, 10, "HEIGHT", 6, 1);
    ASSERT_EQ(p.f.I(1), 2);
    // Twenty horizontal steps give (20 + 4 + 11) / 4 = 8 words a line, and 10 vertical steps give
    // 21 lines, after a 40-word header.
    EXPECT_EQ(ia, 4000 - 40 - (10 + 11) * 8);
    // Three points in one cell, one on the top edge, one below, one above,
    // and missing values on each axis.
    const float x[] = {5, 5, 5, 10, -1, 11, kBig, 2};
    const float y[] = {2, 2, 2, 5, 1, 4, 3, kBig};
    PLTSFL(p.f, x, 1, y, 1, 8, kCountSymbol);
    EXPECT_EQ(p.f.I(26), 4);  // inside both ranges
    // Only the four points inside both ranges count: (5 + 5 + 5 + 10) / 4 = 6.25.
    EXPECT_FLOAT_EQ(p.f.F(15), 6.25f);
    expect_golden("plot_plain.txt", printed(l, p.f));
}

TEST(PlotImage, TransformedAxesAndLabels) {
    PlotListing l;
    Plot p;
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, -1, -1, 1, 1000, 30, "INCOME", 6, kLog, 0, 100, 12, "SCORE", 5, kSqrt);
    ASSERT_EQ(p.f.I(1), 2);
    const float x[] = {1, 10, 100, 1000, 0};
    const float y[] = {0, 25, 49, 100, 4};
    PLTFIL(p.f, x, 1, y, 1, 5, 3, "ABC");
    expect_golden("plot_transformed.txt", printed(l, p.f));
    EXPECT_EQ(column_title(p.f), "SQRT(SCORE)");
}

TEST(PlotImage, CountAxisAndTallies) {
    PlotListing l;
    Plot p;
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, 1, 0, 0, 1, 20, "", 0, 1, 0, 40, 10, "AGE", -3, 1);
    // The first kinds make a horizontal count axis, kind 10000 + 1.
    ASSERT_EQ(p.f.I(1), 10001);
    EXPECT_FLOAT_EQ(p.f.F(5), -3.5f);
    const float y[] = {10, 10, 20, 39.9f, 50};
    const float x[] = {0, 0, 0, 0, 0};
    PLTFIL(p.f, x, 1, y, 1, 5, 0, "");
    EXPECT_EQ(p.f.I(26), 4);
    // The vertical values are tallied, 10 cells a step (10 steps).
    const std::int64_t t = static_cast<std::int64_t>(p.f.I(3) + 4) * p.f.I(4) + 41;
    float total = 0;
    for (std::int64_t k = t; k < t + 100; ++k) total += p.f.F(k);
    // The value 50 lies above the range 0..40 and is not tallied.
    EXPECT_EQ(total, 4);
    // A count axis is finished by the plot kinds before printing: the
    // printing leaves it out.
    EXPECT_EQ(printed(l, p.f), "");
    expect_golden("plot_count_axis.txt", test::image_text(p.f));
}

TEST(PlotImage, Margins) {
    PlotListing l;
    Plot p;
    std::int32_t ia = 0;
    PLTINT(p.f, p.f.size(), ia, 0, 20, 20, "TIME", -4, -1, 1, 8, "LEVEL", -5, 2, 0, 1, 12);
    ASSERT_EQ(p.f.I(1), 2);
    EXPECT_EQ(p.f.I(3), 8 + 5 + 0 + 1);
    const float x[] = {0, 10, 20};
    const float y[] = {-1, 0, 1};
    PLTSFL(p.f, x, 1, y, 1, 3, kStar);
    expect_golden("plot_margins.txt", printed(l, p.f));

    Plot q;
    PLTINT(q.f, q.f.size(), ia, 0, 20, 20, "TIME", -4, -1, 1, 8, "LEVEL", -5, 1, 1, 1, 1);
    EXPECT_EQ(q.f.I(3), 8 + 1 + 1 + 1);
}

TEST(PlotImage, NaturalLogLabels) {
    PlotListing l;
    Plot p;
    std::int32_t ia = 0;
    PLTSIN(p.f, p.f.size(), ia, 0, 10, 20, "DOSE", 4, 0, 6.9f, -14, "RESPONSE", 8);
    ASSERT_EQ(p.f.I(1), 2);
    expect_golden("plot_log_labels.txt", printed(l, p.f));
}

TEST(PlotImage, SideBySideWhenBothFit) {
    PlotListing l(80);
    Plot a, b;
    std::int32_t ia = 0;
    PLTINI(a.f, a.f.size(), ia, -1, -1, 0, 20, 20, "X", 1, 1, 0, 10, 10, "Y", 1, 1);
    PLTINI(b.f, b.f.size(), ia, -1, -1, 0, 20, 20, "U", 1, 1, 0, 10, 10, "V", 1, 1);
    // Eight words a line: (20 + 4 + 11) / 4 characters rounded to words.
    ASSERT_EQ(a.f.I(4) * 4, 32);
    PLTPRT(1, a.f, 1, &b.f);
    // 1 + 32 + 2 + 32 = 67 columns fit on 80: one line holds both plots.
    EXPECT_EQ(l.records().size(), static_cast<std::size_t>(a.f.I(3)));
    expect_golden("plot_side_by_side.txt", l.text());
}

TEST(PlotImage, WidePlotsOneAfterTheOtherAndInStrips) {
    PlotListing l(80);
    Plot a, b;
    std::int32_t ia = 0;
    PLTINI(a.f, a.f.size(), ia, -1, -1, 0, 50, 50, "X", 1, 1, 0, 10, 10, "Y", 1, 1);
    PLTINI(b.f, b.f.size(), ia, -1, -1, 0, 50, 50, "U", 1, 1, 0, 10, 10, "V", 1, 1);
    PLTPRT(1, a.f, 1, &b.f);
    // Fifty steps take (50 + 15) / 4 = 16 words, 64 characters, so two plots need 1 + 64 + 2 + 64
    // columns. That is more than 80, so they print one after the other, each I(3) lines.
    EXPECT_EQ(l.records().size(), static_cast<std::size_t>(2 * a.f.I(3)));

    Plot w(8000);
    PLTINI(w.f, w.f.size(), ia, -1, -1, 0, 100, 100, "WIDE", 4, 1, 0, 10, 10, "Y", 1, 1);
    // (100 + 15) / 4 = 28 words, 112 characters, wider than the 80-column listing.
    ASSERT_EQ(w.f.I(4), 28);
    const std::string text = printed(l, w.f);
    // Two strips: 19 words (76 characters), then the other 9.
    ASSERT_EQ(l.records().size(), static_cast<std::size_t>(2 * w.f.I(3)));
    std::size_t widest_first = 0, widest_second = 0;
    for (std::size_t k = 0; k < l.records().size(); ++k) {
        auto& wmax = k < static_cast<std::size_t>(w.f.I(3)) ? widest_first : widest_second;
        wmax = std::max(wmax, l.records()[k].text.size());
    }
    EXPECT_EQ(widest_first, 76u);
    // The second strip holds the other 9 words, at most 36 characters.
    EXPECT_LE(widest_second, 36u);
    expect_golden("plot_strips.txt", text);
}

TEST(PlotImage, FailedPlotsAreReported) {
    PlotListing l;
    Plot flat, small, ok;
    std::int32_t ia = 0;
    // A horizontal range from 3 to 3 is refused with -32001 and kind -1.
    PLTINI(flat.f, flat.f.size(), ia, -1, -1, 3, 3, 20, "X", 1, 1, 0, 1, 10, "Y", 1, 1);
    EXPECT_EQ(ia, -32001);
    EXPECT_EQ(flat.f.I(1), -1);
    PLTINI(small.f, 100, ia, -1, -1, 0, 1, 20, "X", 1, 1, 0, 1, 10, "Y", 1, 1);
    EXPECT_EQ(small.f.I(1), 0);
    EXPECT_LT(ia, 0);
    // A vertical range from 2 to 2 is refused with -32002.
    PLTINI(ok.f, ok.f.size(), ia, -1, -1, 0, 1, 20, "X", 1, 1, 2, 2, 10, "Y", 1, 1);
    EXPECT_EQ(ia, -32002);
    l.clear();
    // A refused plot is printed beside another refused one, and a too-small array alone; the
    // golden text holds their reports.
    PLTPRT(1, flat.f, 1, &ok.f);
    PLTPRT(1, small.f, 0, nullptr);
    expect_golden("plot_failures.txt", l.text());
}

TEST(PlotFrame, BuilderEdgeCases) {
    PlotListing l;
    {
        Plot p(39);
        for (auto& w : p.words) w = 7;
        std::int32_t ia = 0;
        PLTINI(p.f, 39, ia, -1, -1, 0, 1, 20, "X", 1, 1, 0, 1, 10, "Y", 1, 1);
        EXPECT_EQ(p.f.I(1), 0);
        EXPECT_EQ(ia, -32000);
        // Only the first word may be written when the array is too small; every later word keeps
        // its 7.
        for (std::size_t k = 1; k < p.words.size(); ++k) EXPECT_EQ(p.words[k], 7);
    }
    {
        Plot p;
        std::int32_t ia = 0;
        PLTINI(p.f, p.f.size(), ia, 5, -1, 0, 1, 20, "", 0, 1, 0, 1, 10, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", 30, kSqrt);
        // A horizontal kind of 5 gives kind 10005, and the detrended title names E(T/ 5).
        EXPECT_EQ(p.f.I(1), 10005);
        EXPECT_FLOAT_EQ(p.f.F(5), -0.5f);
        EXPECT_FLOAT_EQ(p.f.F(6), 0.5f);
        EXPECT_NE(header_title(p.f, p.f.I(10) + 7).find("DETRENDED  E(T/ 5)"), std::string::npos);
        // Column 1 here has room for only the first 11 characters of the vertical title.
        EXPECT_EQ(column_title(p.f), "SQRT(ABCDEF");
    }
}

TEST(PlotFrame, ValuesMarkedOnTheFrame) {
    PlotListing l;
    Plot p;
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, -1, -1, 0, 10, 10, "X", -1, 1, 0, 10, 10, "Y", -1, 1);
    const float xv[] = {5, 20, 0};
    const float yv[] = {10, 0, -3};
    const std::array<char, 4> sym[] = {{'A', ' ', ' ', ' '}, {'B', ' ', ' ', ' '}, {'C', ' ', ' ', ' '}};
    PLTXYS(p.f, xv, yv, sym, -3);
    // I(21) is the character of the origin cell, with I(20) characters a line. Adding c reaches
    // the bottom border below it, -1 the left border beside it, and -k*c the line k rows up.
    const std::int64_t c = p.f.I(20), cell = p.f.I(21);
    EXPECT_EQ(p.f.chr(cell + c + 5), 'A');       // bottom border under column 5
    EXPECT_EQ(p.f.chr(cell - 10 * c - 1), 'A');  // left border at row 10
    EXPECT_EQ(p.f.chr(cell + c + 0), 'C');       // x = 0 on the bottom border
    EXPECT_EQ(p.f.chr(cell - 0 * c - 1), 'B');   // y = 0 on the left border
    EXPECT_EQ(p.f.chr(cell - 11 * c + 5), '+');  // the top border keeps its tick
}

}  // namespace
}  // namespace zolm

namespace zolm {
namespace {

// Sizes and values a caller gets wrong are refused or kept in the frame,
// never written outside the array.
TEST(PlotFrame, WildSizesAndValues) {
    test::PlotListing l;
    test::Plot p(600);
    std::int32_t ia = 0;
    // Two billion steps cannot fit in 600 words and leave the array unbuilt.
    PLTINI(p.f, 600, ia, -1, -1, 0, 1, 2'000'000'000, "X", 1, 1, 0, 1, 10, "Y", 1, 1);
    EXPECT_EQ(p.f.I(1), 0);
    // The range width overflows a float; whatever the builder makes of it, the fills below must
    // stay inside the array.
    PLTINI(p.f, 600, ia, -1, -1, -3.0e38f, 3.0e38f, 10, "X", 1, 1, 0, 1, 10, "Y", 1, 1);
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    const float x[] = {nan, inf, -inf, 1.0e38f, 0};
    const float y[] = {0, nan, inf, -inf, 1.0e38f};
    PLTSFL(p.f, x, 1, y, 1, 5, kCountSymbol);
    PLTFIL(p.f, x, 1, y, 1, 5, 8, "LABEL");
    PLTFIL(p.f, x, 1, y, 1, 5, 100, "");  // a label length beyond the text
    // A header that claims more image than the array holds is not printed.
    p.f.set(1, 2);
    // Word 4 holds the words a line (as the side-by-side test reads it); claiming a billion makes
    // the image larger than the 600-word array.
    p.f.set(4, 1.0e9);
    l.clear();
    PLTPRT(1, p.f, 0, nullptr);
    EXPECT_EQ(l.text(), "");
}

}  // namespace
}  // namespace zolm
