// Matrix and triangle printers: panels, labels, page breaks, storage modes
// and the correlation form; MATFMT's choice of decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "flib/runtime/print/prtmat.h"
#include "flib/runtime/tests/print_support.h"

namespace zolm {
namespace {

using test::expect_golden;
using test::Listing;
using test::names8;

// Rows of the rectangular fixture: value (r, c) = r + c/10.
std::vector<float> rect(std::int32_t ld, std::int32_t ncol) {
    std::vector<float> x(static_cast<std::size_t>(ld * ncol));
    for (std::int32_t c = 0; c < ncol; ++c)
        for (std::int32_t r = 0; r < ld; ++r) x[static_cast<std::size_t>(c * ld + r)] = (r + 1) + (c + 1) / 10.0f;
    return x;
}

TEST(PrintMatrix, PanelsAtLineSize80WithSkippedRowsAndColumns) {
    // |w| = 9 at line size 80: 6 columns per panel; 8 columns, one skipped,
    // give panels of 6 and 1. The printed numbers are the list entries.
    Listing out(80);
    const auto x = rect(4, 8);
    const std::vector<std::int32_t> rows{1, 0, 7, 3};
    const std::vector<std::int32_t> cols{2, 1, 3, 0, 4, 5, 6, 7};
    const auto names = names8({"ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON", "ZETA", "ETA_LONGER"});
    PRTMTX(x, rows, cols, names, names, 3, 4, 8, 9, 2);
    expect_golden("print_mtx80.txt", out.text());
    EXPECT_EQ(out.pages(), 0);
}

TEST(PrintMatrix, LineSize132Width3GivesTwentyNineColumnsAndCutNames) {
    // (132 - 13) div 4 = 29 columns per panel: 31 columns make panels of 29
    // and 2; names are cut to the field's 3 characters.
    Listing out(132);
    std::vector<std::int32_t> x(2 * 31);
    std::iota(x.begin(), x.end(), 1);
    std::vector<std::int32_t> cols(31);
    std::iota(cols.begin(), cols.end(), 1);
    std::vector<Name8> names;
    for (int k = 1; k <= 31; ++k) names.push_back(name8("V" + std::to_string(k) + "NAME"));
    const std::vector<std::int32_t> rows{1, 2};
    PRTMTI(x, rows, cols, names, names, 2, 2, 31, 3);
    expect_golden("print_mti132.txt", out.text());
}

TEST(PrintMatrix, WideFieldsRightAlignNamesAndNegativeWidthGivesExponents) {
    Listing out(80);
    const std::vector<double> x{1234.5, -0.000125, 2.0e10, 3.25};
    const std::vector<std::int32_t> list{1, 2};
    const auto names = names8({"FIRST", "SECOND"});
    PRTMTD(x, list, list, names, names, 2, 2, 2, 12, 3);
    PRTMTD(x, list, list, names, names, 2, 2, 2, -12, 3);
    expect_golden("print_mtd_wide.txt", out.text());
}

TEST(PrintMatrix, NothingForNoColumnsAndListEntriesOutsideTheNames) {
    Listing out(80);
    const std::vector<float> x{1, 2, 3, 4};
    const std::vector<std::int32_t> list{1, 2};
    const auto names = names8({"A", "B"});
    PRTMTX(x, list, list, names, names, 2, 2, 0, 8, 2);
    EXPECT_TRUE(out.records().empty());
    // Entries past the names print blank names; an LD past the data prints
    // blank fields rather than reading beyond the matrix (element (2, 2)
    // would be word 5 of 4).
    const std::vector<std::int32_t> far{9, -4};
    PRTMTX(x, far, far, names, names, 2, 3, 2, 8, 2);
    const std::string t = out.text();
    EXPECT_NE(t.find("               9       -4"), std::string::npos) << t;
    EXPECT_NE(t.find("\n            9     1.00     4.00  \n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n           -4     2.00   \n"), std::string::npos) << t;
}

TEST(PrintMatrix, NewPageBeforeAPanelAndHeadingRepeatedAfterABreak) {
    // Page length 14: the second panel would not fit, and rows of a long
    // panel continue on a new page under a repeated heading.
    Listing out(40, 14);
    const auto x = rect(12, 4);
    std::vector<std::int32_t> rows(12);
    std::iota(rows.begin(), rows.end(), 1);
    const std::vector<std::int32_t> cols{1, 2, 3, 4};
    std::vector<Name8> names;
    for (int k = 1; k <= 12; ++k) names.push_back(name8("R" + std::to_string(k)));
    pcunits()[15] = 2;
    PRTMTX(x, rows, cols, names, names, 12, 12, 4, 8, 1);
    expect_golden("print_mtx_pages.txt", out.text());
    EXPECT_EQ(out.pages(), 3);
}

// A 4 x 4 covariance matrix with a zero variance for variable 3.
constexpr double kCov[4][4] = {{4, 2, 1, -1}, {2, 9, 0.5, 3}, {1, 0.5, 0, 0.25}, {-1, 3, 0.25, 16}};

// The matrix in storage mode m (order 4).
template <typename T>
std::vector<T> stored(int m) {
    std::vector<T> v;
    switch (m) {
        case 1:
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) v.push_back(static_cast<T>(kCov[i][j]));
            break;
        case 2:
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) v.push_back(static_cast<T>(kCov[i][j]));
            break;
        case 3:
            for (int j = 0; j < 4; ++j)
                for (int i = j; i < 4; ++i) v.push_back(static_cast<T>(kCov[i][j]));
            break;
        default:
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j <= i; ++j) v.push_back(static_cast<T>(kCov[i][j]));
    }
    return v;
}

TEST(PrintTriangle, StorageModesAgreeWithTheDenseMatrix) {
    const std::vector<std::int32_t> list{11, 12, 13, 14};
    std::vector<Name8> names(14, name8("UNUSED"));
    names[10] = name8("HEIGHT");
    names[11] = name8("WEIGHT");
    names[12] = name8("CONSTANT");
    names[13] = name8("AGE");
    std::string first;
    for (int m = 1; m <= 4; ++m) {
        Listing out(80);
        PRTRIA(stored<float>(m), list, names, 4, 4, 1.0f, m, 8, 2);
        PRTRID(stored<double>(m), list, names, 4, 4, 0.0f, m, 8, 3);
        if (m == 1) {
            first = out.text();
            expect_golden("print_tri_modes.txt", first);
        } else {
            EXPECT_EQ(out.text(), first) << "storage mode " << m;
        }
    }
    // A mode outside 1-4 counts as mode 1.
    Listing out(80);
    PRTRIA(stored<float>(1), list, names, 4, 4, 1.0f, 9, 8, 2);
    PRTRID(stored<double>(1), list, names, 4, 4, 0.0f, 9, 8, 3);
    EXPECT_EQ(out.text(), first);
}

TEST(PrintTriangle, PrtriaAgainstPrtridOnZeroDiagonal) {
    // scale != 0: PRTRIA divides whatever the diagonal, PRTRID prints 0 for
    // the row and column of the zero variance. scale 0: both print 0 there.
    // Negative mode: no numbers; negative nvar: names by position.
    const std::vector<std::int32_t> list{11, 12, 13, 14};
    const auto names = names8({"P1", "P2", "P3", "P4"});
    Listing out(80);
    PRTRIA(stored<float>(4), list, names, -4, 4, 2.0f, -4, 8, 2);
    PRTRID(stored<double>(4), list, names, -4, 4, 2.0f, -4, 8, 2);
    PRTRIA(stored<float>(4), list, names, -4, 4, 0.0f, -4, 8, 2);
    PRTRID(stored<double>(4), list, names, -4, 4, 0.0f, -4, 8, 2);
    expect_golden("print_tri_vs.txt", out.text());
}

TEST(PrintTriangle, NegativeDiagonalsGiveSignedCorrelationsAndZeroListsNothing) {
    // Pivoted entries: d(1) = -4, d(2) = -9, x(2,1) = 3 gives -0.5 on the
    // row of the negative diagonal.
    const std::vector<double> x{-4, 3, -9};
    const auto names = names8({"A", "B"});
    Listing out(80);
    const std::vector<std::int32_t> none{0, 0};
    PRTRID(x, none, names, 2, 2, 0.0f, 4, 8, 2);
    EXPECT_TRUE(out.records().empty());
    const std::vector<std::int32_t> list{1, 2};
    PRTRID(x, list, names, 2, 2, 0.0f, 4, 8, 2);
    EXPECT_NE(out.text().find("\n B          2    -0.50     1.00  \n"), std::string::npos) << out.text();
}

TEST(PrintTriangle, PageDueBeforeALaterPanel) {
    // Eight variables of width 12 at line size 80: 5 columns per panel.
    // With 40 lines used the second panel starts a new page.
    std::vector<double> x;
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= i; ++j) x.push_back(i == j ? 1.0 : 0.1 * j);
    std::vector<std::int32_t> list(8);
    std::iota(list.begin(), list.end(), 1);
    std::vector<Name8> names;
    for (int k = 1; k <= 8; ++k) names.push_back(name8("X" + std::to_string(k)));
    Listing out(80, 50);
    pcunits()[15] = 34;
    PRTRID(x, list, names, 8, 8, 1.0f, 4, 12, 4);
    EXPECT_EQ(out.pages(), 1);
    expect_golden("print_tri_pages.txt", out.text());
}

TEST(PrintFormat, MatfmtDecimalsAndExponentForm) {
    struct Case {
        float b, a;
        std::int32_t width, maxdig, nsig;
        std::int32_t ndec, width_out;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 10, 6, 3, 0, 10},                                        // nothing to print: width unchanged
        {-0.0f, 0.0f, 7, 6, 3, 0, 7},        {12.5f, 0.0f, 10, 6, 3, 1, 10},  // lo = 0 counts as hi: 2 integer digits
        {0.05f, 3.0f, 10, 6, 3, 4, 10},       // 0.05: e = -1, keeps 3 significant digits
        {-250.0f, 0.5f, 10, 6, 3, 3, 10},     // 3 + 3 <= 6 and 3 + 3 + 3 <= 10
        {123456.0f, 0.5f, 12, 6, 3, 4, -12},  // 6 + 3 digits exceed maxdig
        {99.0f, 0.001f, 8, 8, 2, 0, -8},      // 2 + 5 + 3 > 8: exponent, min(8, 0)
        {1.0e30f, 1.0f, 14, 5, 2, 5, -14},   {INFINITY, 1.0f, 12, 6, 3, 4, -12},  // not a finite number
    };
    for (const auto& c : cases) {
        std::int32_t width = c.width;
        std::int32_t ndec = -99;
        MATFMT(c.b, c.a, width, c.maxdig, c.nsig, ndec);
        EXPECT_EQ(ndec, c.ndec) << c.b << " " << c.a;
        EXPECT_EQ(width, c.width_out) << c.b << " " << c.a;
    }
}

}  // namespace
}  // namespace zolm
