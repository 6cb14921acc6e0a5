// The printer-plot commands of the PLOT paragraph: the rows of the plot
// table, the settings record and the plot bounds.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "flib/instructions/paragraphs/getplt.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/pcsetups.h"
#include "para_support.h"

using namespace zolm;
using test::ParaRun;

namespace {

constexpr float kM = 1.0e30f;
using Row = std::array<std::int32_t, 12>;

std::string problem(const std::string& plot) {
    return "/PROBLEM TITLE = 'PLOTS'.\n/INPUT VARIABLES = 3. FORMAT = FREE. CASES = 1.\n"
           "/VARIABLE NAMES = A, B, C.\n/GROUP CODES(C) = 1, 2, 3. NAMES(C) = LOW, MID, HIGH.\n" +
           (plot.empty() ? std::string() : "/PLOT " + plot + "\n") + "/END\n";
}

struct TableRun {
    ParaRun run;
    PlotTableArrays a;
    PlotTableWork w;
    std::int32_t n = 0;
    std::vector<float>& minima = a.minima;
    std::vector<float>& maxima = a.maxima;

    TableRun(const std::string& plot, std::vector<std::int32_t> options = {0, 0, 0}, std::int32_t capacity = 50)
        : options_(std::move(options)) {
        run.instructions(problem(plot));
        EXPECT_TRUE(run.plinfo()) << run.listing();
        SETPLT(132, 59);
        a.names = ws::blanked_names(ws::VNAM);
        a.names.push_back(name8("CASENO"));
        n = static_cast<std::int32_t>(a.names.size());
        w = a.work(n, std::max(n, ws::size(ws::VALS)), capacity);
        w.max_groups = ws::size(ws::VALS);
        w.options = options_;
        w.line_size = 132;
        w.page_length = 59;
        GETPLT(w);
    }
    std::vector<Row> rows() const {
        std::vector<Row> r(static_cast<std::size_t>(w.rows));
        for (std::size_t i = 0; i < r.size(); ++i)
            std::copy_n(a.table.begin() + static_cast<long>(12 * i), 12, r[i].begin());
        return r;
    }
    std::string label(const Row& r) const {
        char c[8];
        std::memcpy(c, &r[6], 4);
        std::memcpy(c + 4, &r[7], 4);
        return std::string(c, 8);
    }
    std::vector<std::int32_t> options_;
};

// Rows without their label words: plot, X, Y, group value, grouping
// variable, label length, axis kinds and scales.
std::vector<std::array<std::int32_t, 10>> brief(const std::vector<Row>& rows) {
    std::vector<std::array<std::int32_t, 10>> b;
    for (const Row& r : rows) b.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[8], r[9], r[10], r[11]});
    return b;
}

using Brief = std::vector<std::array<std::int32_t, 10>>;

TEST(PlotTable, RowsOfTheEdgeCases) {
    struct Case {
        const char* plot;
        std::vector<std::int32_t> options;
        Brief rows;
        const char* message;  // "" none
    } cases[] = {
        // Paired lists of unequal length: the shorter is used.
        {"XVAR = A, B, C. YVAR = B, C. PAIR.",
         {0, 0, 0},
         {{1, 1, 2, 0, 0, 0, -1, -1, 1, 1}, {2, 2, 3, 0, 0, 0, -1, -1, 1, 1}},
         "XVAR-LIST IS NOT THE SAME LENGTH AS THE YVAR-LIST."},
        // CROSS: every X with every Y, the X variable changing fastest.
        {"XVAR = A, B. YVAR = A, B, C. CROSS.",
         {0, 0, 0},
         {{1, 1, 1, 0, 0, 0, -1, -1, 1, 1},
          {2, 2, 1, 0, 0, 0, -1, -1, 1, 1},
          {3, 1, 2, 0, 0, 0, -1, -1, 1, 1},
          {4, 2, 2, 0, 0, 0, -1, -1, 1, 1},
          {5, 1, 3, 0, 0, 0, -1, -1, 1, 1},
          {6, 2, 3, 0, 0, 0, -1, -1, 1, 1}},
         ""},
        // GCOM: the groups share one plot, labelled by their first letter.
        {"XVAR = A. YVAR = B. GVAR = C. GCOM.",
         {0, 0, 0},
         {{1, 1, 2, 1, 3, 1, -1, -1, 1, 1}, {1, 1, 2, 2, 3, 1, -1, -1, 1, 1}, {1, 1, 2, 3, 3, 1, -1, -1, 1, 1}},
         ""},
        // XCOM and GCOM: XCOM is ignored and CROSS is not forced.
        {"XVAR = A. YVAR = B. GVAR = C. XCOM. GCOM.",
         {0, 0, 0},
         {{1, 1, 2, 1, 3, 1, -1, -1, 1, 1}, {1, 1, 2, 2, 3, 1, -1, -1, 1, 1}, {1, 1, 2, 3, 3, 1, -1, -1, 1, 1}},
         "THE XCOM COMMAND IS IGNORED BECAUSE YCOM OR GCOM IS SPECIFIED."},
        // HIST of two variables: each against itself.
        {"XVAR = A, B. HIST.", {0, 0, 0}, {{1, 1, 1, 0, 0, 0, 0, 1, 1, 1}, {2, 2, 2, 0, 0, 0, 0, 1, 1, 1}}, ""},
        // NORM of a Y list with a log X scale in a program with residuals.
        {"YVAR = A, B. NORM. XSCALE = LOG.",
         {0, 0, 2},
         {{1, 1, 1, 0, 0, 0, 100, 0, 6, 1}, {2, 2, 2, 0, 0, 0, 100, 0, 6, 1}},
         "CAN NOT 'SQRT', 'LN' OR 'LOG' SCALE THE X-AXIS."},
        // NORM with both lists: the residual variable's normal plot.
        {"XVAR = A. YVAR = B. NORM.",
         {0, 0, 3},
         {{1, 1, 2, 0, 0, 0, -1, -1, 1, 1}, {2, 3, 3, 0, 0, 0, 0, 100, 1, 1}},
         ""},
        // DNORM and RESID sections after the X-Y rows.
        {"XVAR = A. YVAR = B. DNORM. RESID.",
         {0, 1, 3},
         {{1, 1, 2, 0, 0, 0, -1, -1, 1, 1},
          {2, 3, 3, 0, 0, 0, -1, 100, 1, 1},
          {3, 1, 3, 0, 0, 0, -1, -1, 1, 1},
          {4, 1, 3, 0, 0, 0, -1, -1, 1, 2}},
         ""},
    };
    for (const Case& c : cases) {
        TableRun t(c.plot, c.options);
        EXPECT_EQ(brief(t.rows()), c.rows) << c.plot << t.run.listing();
        const std::string l = t.run.listing();
        if (*c.message) {
            EXPECT_NE(l.find(c.message), std::string::npos) << c.plot << l;
        }
        EXPECT_EQ(l.find("WAS NOT READ"), std::string::npos) << c.plot << l;
    }
}

TEST(PlotTable, SettingsLabelsAndSections) {
    TableRun t("XVAR = A. YVAR = B. GVAR = C. GCOM. NAME. SIZE = 60, 30. STATISTICS = REG, LINE.");
    const auto r = t.rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(t.label(r[0]), "LOW     ");
    EXPECT_EQ(r[0][5], 3);
    EXPECT_EQ(t.label(r[2]), "HIGH    ");
    const LPPLOT& p = lpplot();
    EXPECT_EQ(p[1], 60);
    EXPECT_EQ(p[2], 30);
    EXPECT_EQ(p[3], 2);
    EXPECT_EQ(p[4], 3);
    EXPECT_EQ(p[5], 0);
    EXPECT_EQ(p[6], 1);
    EXPECT_EQ(p[7], 1);
    EXPECT_EQ(p[8], 3);
    EXPECT_EQ(p[9], 3);
    EXPECT_EQ(p[10], 3);
    EXPECT_EQ(p[11], 3);
    EXPECT_EQ(p[12], 0);
    EXPECT_TRUE(p.flag(18));
    EXPECT_FALSE(p.flag(16));
    EXPECT_TRUE(p.flag(20));

    TableRun chars("XVAR = A, B. YVAR = C, C. CHAR = '+', 'O'.");
    const auto c = chars.rows();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(chars.label(c[0])[0], '+');
    EXPECT_EQ(chars.label(c[1])[0], 'O');
    EXPECT_EQ(c[1][5], 1);
}

TEST(PlotTable, BoundsAndAbsentParagraph) {
    {
        TableRun t("");
        EXPECT_EQ(t.w.rows, 0);
        for (int k = 6; k <= 12; ++k) EXPECT_EQ(lpplot()[k], 0);
        for (std::int32_t i = 0; i < t.n; ++i) {
            EXPECT_EQ(t.minima[static_cast<std::size_t>(i)], kM);
            EXPECT_EQ(t.maxima[static_cast<std::size_t>(t.n + i)], -kM);
        }
    }
    TableRun t("XVAR = A, B, C. YVAR = A, B, C. XMIN = 0, 5. XMAX = 9.");
    EXPECT_EQ(t.minima[0], 0);
    EXPECT_EQ(t.minima[1], 5);
    EXPECT_EQ(t.minima[2], kM);
    EXPECT_EQ(t.maxima[0], 9);
    EXPECT_EQ(t.maxima[1], -kM);
    // The work column is left unset.
    for (std::int32_t i = 0; i < t.n; ++i) EXPECT_EQ(t.minima[static_cast<std::size_t>(t.n + i)], kM);
}

// A value the command does not allow is reported with the command and the
// value, and not used: the scale stays linear, the bounds unset.
TEST(PlotTable, ValuesNotAllowedAreReported) {
    struct Case {
        const char* plot;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"XVAR = A. YVAR = B. XSCALE = CUBE.",
         {"*** ERROR IN THE XSCALE COMMAND OF THE PLOT PARAGRAPH.",
          "'CUBE'  IS NOT AN ACCEPTABLE VALUE.  THE SCALE IS LINEAR, SQUARE, SQRT, LN,",
          "EXP OR LOG.  A LINEAR SCALE IS USED."}},
        {"XVAR = A. YVAR = B. YSCALE = LOGS.", {"*** ERROR IN THE YSCALE COMMAND OF THE PLOT PARAGRAPH."}},
        {"XVAR = A. YVAR = B. STATISTICS = COR, MEAN.",
         {"*** ERROR IN THE STATISTICS COMMAND OF THE PLOT PARAGRAPH.",
          "'MEAN'  IS NOT AN ACCEPTABLE VALUE.  THE STATISTICS ARE COR, REG,", "LINE AND TILE."}},
        {"XVAR = A. YVAR = B. XMIN = 5. XMAX = 1.",
         {"*** ERROR IN THE XMIN COMMAND OF THE PLOT PARAGRAPH.", "THE MINIMUM 5 IS ABOVE THE MAXIMUM 1 OF A."}},
        {"XVAR = A. YVAR = B, C. YMIN = 0, 2.5. YMAX = 9, 0.5.",
         {"*** ERROR IN THE YMIN COMMAND OF THE PLOT PARAGRAPH.", "THE MINIMUM 2.5 IS ABOVE THE MAXIMUM 0.5 OF C."}},
    };
    for (const Case& c : cases) {
        TableRun t(c.plot);
        const std::string l = t.run.listing();
        for (const char* line : c.lines) EXPECT_NE(l.find(line), std::string::npos) << line << l;
        const auto r = t.rows();
        ASSERT_FALSE(r.empty()) << c.plot;
        EXPECT_EQ(r[0][10], 1) << c.plot;
        EXPECT_EQ(r[0][11], 1) << c.plot;
        for (std::int32_t i = 0; i < t.n; ++i) {
            if (i == 1 && std::string(c.plot).find("YMIN") != std::string::npos) continue;  // B's bounds stand
            EXPECT_EQ(t.minima[static_cast<std::size_t>(i)], kM) << c.plot << " " << i;
            EXPECT_EQ(t.maxima[static_cast<std::size_t>(i)], -kM) << c.plot << " " << i;
        }
    }
}

TEST(PlotTable, UnlimitedListsStayInsideTheWorkColumns) {
    // No X list: XMIN has no limit, and its values past the work column are
    // not stored.
    TableRun t("YVAR = A. XMIN = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10. CHAR = A, B, C, D, E, F, G, H, I, J, K, L.");
    EXPECT_EQ(t.n, 4);
    for (std::int32_t i = 0; i < t.n; ++i) EXPECT_EQ(t.minima[static_cast<std::size_t>(t.n + i)], kM);
}

TEST(PlotTable, FullTable) {
    TableRun t("XVAR = A, B. YVAR = A, B, C. CROSS.", {0, 0, 0}, 4);
    EXPECT_EQ(t.w.rows, 4);
    EXPECT_EQ(lpplot()[9], 0);
    EXPECT_NE(t.run.listing().find("NOT ENOUGH SPACE FOR PLOT TABLE."), std::string::npos);
}

TEST(PlotTable, NormNotReadWithoutResiduals) {
    TableRun t("YVAR = A. NORM.", {0, 0, 0});
    EXPECT_NE(t.run.listing().find("THE FOLLOWING TEXT WAS NOT READ"), std::string::npos) << t.run.listing();
}

}  // namespace

namespace {

// PINPLT in the workspace: plot names, bounds kept from an earlier call,
// the table array and its debug print.
TEST(PlotTable, WorkspaceArrays) {
    ParaRun run;
    const std::array<Tag, 5> tags{make_tag("PNAM"), make_tag("PMIN"), make_tag("PMAX"), make_tag("PTAB"),
                                  make_tag("PEXT")};
    const std::array<std::int32_t, 5> types{4, 2, 2, 1, 4};
    workspace_startup(false, kWorkspaceWords, tags, types);
    run.instructions(problem("XVAR = A, CASENO. YVAR = B, B. XMIN = 2.") + problem("XVAR = B. YVAR = C."));
    ASSERT_TRUE(run.plinfo()) << run.listing();
    SETPLT(132, 59);
    enum : std::int32_t { PNAM = 1, PMIN, PMAX, PTAB, PEXT };
    const std::array<std::int32_t, 3> options{0, 0, 0};
    std::int32_t nnames = 0, extras = 0, rows = 0;
    pcunits().ndebug() = 3;
    PINPLT(PNAM, PMIN, PMAX, PTAB, PEXT, nnames, extras, options, rows);
    pcunits().ndebug() = 1;
    EXPECT_EQ(nnames, 4);  // A, B, C, CASENO
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(extras, 0);
    EXPECT_EQ(ws::size(PTAB), 24);
    const auto names = ws::blanked_names(PNAM);
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(name_view(names[3]), "CASENO");
    EXPECT_EQ(ws::floats(PMIN)[0], 2);      // XMIN of A
    EXPECT_EQ(ws::floats(PMIN)[4 + 0], 2);  // copied to the second column
    const std::string l = run.listing();
    EXPECT_NE(l.find("PLOT TABLE  XVAR  YVAR  GVAL  GVAR NCHAR CHARACTERS  IXTDF IYTDF XSCAL YSCAL"), std::string::npos)
        << l;
    EXPECT_NE(l.find("     1     1     2     0     0     0  :        :    -1    -1     1     1"), std::string::npos)
        << l;
    // The next problem keeps the bounds while the plot names stay as many.
    ASSERT_TRUE(run.plinfo()) << run.listing();
    PINPLT(PNAM, PMIN, PMAX, PTAB, PEXT, nnames, extras, options, rows);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(ws::floats(PMIN)[0], 2);
}

}  // namespace
