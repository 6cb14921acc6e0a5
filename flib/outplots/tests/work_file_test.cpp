// What the printer plots hand to the plot work files when they are in use:
// plot headers, point records, the closing records, and the offer of each
// plot for the viewer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flib/outplots/plot_hooks.h"
#include "flib/outplots/pltfil.h"
#include "flib/outplots/plthis.h"
#include "flib/outplots/pltini.h"
#include "flib/outplots/pltprt.h"
#include "flib/outplots/tests/plot_support.h"
#include "flib/outplots/tscale.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/run/pcconsole.h"

namespace zolm {
namespace {

using test::Plot;
using test::PlotListing;

struct WorkFiles {
    std::vector<std::string> records;  // "code tag x y"
    std::vector<std::string> heads;
    std::vector<std::string> console;
    std::vector<std::int32_t> shown;
    std::vector<std::int32_t> claimed;  // plots whose listing line the keep owes
    std::vector<std::string> keys;
    std::vector<std::string> hists;  // "count first width top"
    int reopened = 0;

    explicit WorkFiles(std::int32_t plots) {
        ggluns().LunGG = 32;
        auto& h = services().plot_files;
        h.pyhead = [this](std::span<std::int32_t>, std::string_view xt, std::int32_t xl, std::string_view yt,
                          std::int32_t yl) {
            heads.push_back(std::string(xt) + "/" + std::to_string(xl) + " " + std::string(yt) + "/" +
                            std::to_string(yl));
        };
        h.pydata = [this](std::span<std::int32_t> plot, float x, float y, const std::array<char, 4>& s,
                          std::string_view tag, std::int32_t code) {
            const PlotArray f(plot);
            records.push_back(std::to_string(code) + " " + std::string(tag) + " " + std::to_string(f.I(33)) + " " +
                              std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + " " +
                              (s[0] == 0 ? std::string("count") : std::string(1, s[0])));
        };
        h.plot_count = [plots] { return plots; };
        h.reopen_data = [this] { ++reopened; };
        h.show_plot = [this](std::int32_t n) { shown.push_back(n); };
        h.claim_added = [this](std::int32_t n) { claimed.push_back(n); };
        h.pyhist = [this](std::span<std::int32_t>, std::span<const std::int32_t> c, float first, float width,
                          std::int32_t top) {
            hists.push_back(std::to_string(c.size()) + " " + std::to_string(static_cast<int>(first)) + " " +
                            std::to_string(static_cast<int>(width)) + " " + std::to_string(top));
        };
        services().console.line = [this](std::string_view t) { console.emplace_back(t); };
        services().runtime.keyboard_line = [this]() -> std::optional<std::string> {
            if (keys.empty()) return std::nullopt;
            std::string k = keys.front();
            keys.erase(keys.begin());
            return k;
        };
    }
};

void frame(Plot& p, std::int32_t number, float hi = 10) {
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, -1, -1, 0, hi, 10, "  INCOME", 8, kLn, 0, 10, 10, "AGE", 3, 1);
    p.f.set(33, number);
}

TEST(PlotWorkFile, HeadersPointsAndClosing) {
    PlotListing l;
    WorkFiles wf(2);
    Plot a, b;
    frame(a, 1);
    frame(b, 2, 0);  // zero horizontal range
    EXPECT_EQ(wf.heads, (std::vector<std::string>{"INCOME/2 AGE/0", "DATA HAVE ZERO RANGE/2 AGE/0"}));
    EXPECT_EQ(b.f.F(5), 0);  // the range is kept after the header
    const float x[] = {2, 3};
    const float y[] = {4, 5};
    PLTSFL(a.f, x, 1, y, 1, 1, kCountSymbol);
    PLTFIL(a.f, x, 1, y, 1, 1, 2, "QR");
    l.clear();
    // The keep writes the listing's lines on the plots, with their numbers in
    // the plot file: closing them claims those lines, and writes none.
    PLTPRT(1, a.f, 1, &b.f);
    EXPECT_EQ(wf.records,
              (std::vector<std::string>{"10 (PLTSFL) 1 2 4 count", "10 (PLTFIL) 1 2 4 Q", "-1 (PLTPRT) 1 0 0 count",
                                        "-1 (PLTPRT) 2 0 0 count", "9999 (PLTPRT) 2 0 0 count"}));
    EXPECT_EQ(wf.reopened, 1);
    const std::string t = l.text();
    EXPECT_EQ(wf.claimed, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(t.find("has been added"), std::string::npos) << t;
    EXPECT_NE(t.find("DATA TO BE PLOTTED ON HORIZONTAL AXIS HAVE ZERO RANGE."), std::string::npos) << t;
}

// A histogram's counts (no more than its bars) go to the work file with
// the caller's axis figures; without the work files they do not.
TEST(PlotWorkFile, HistogramCounts) {
    PlotListing l;
    WorkFiles wf(1);
    Plot p;
    std::int32_t ia = 0;
    PLTINI(p.f, p.f.size(), ia, -1, -1, 0, 2, 2, "X", 1, 1, 0, 10, 10, "COUNT", 5, 1);
    const std::vector<std::int32_t> counts{1, 4, 2, 9};
    PLTHIS(p.f, counts, 3, {'#', ' ', ' ', ' '}, pcunits().listing_unit(), 10, 5, 20);
    ggluns().LunGG = 0;
    PLTHIS(p.f, counts, 3, {'#', ' ', ' ', ' '}, pcunits().listing_unit(), 10, 5, 20);
    EXPECT_EQ(wf.hists, std::vector<std::string>{"3 10 5 20"});
}

TEST(PlotWorkFile, PlotNumberOutOfRangeIsStillClosed) {
    PlotListing l;
    WorkFiles wf(1);
    Plot a;
    frame(a, 3);
    PLTPRT(1, a.f, 0, nullptr);
    ASSERT_GE(wf.console.size(), 3u);
    EXPECT_EQ(wf.console[0], " PROGRAM BUG:  Plot number out of range in PLTPRT()");
    EXPECT_EQ(wf.console[2], " Press any key...");
    EXPECT_EQ(wf.records.front(), "-1 (PLTPRT) 3 0 0 count");
}

TEST(PlotWorkFile, OfferOfTheViewer) {
    PlotListing l;
    WorkFiles wf(3);
    ggluns().Kpdev = 1;
    Plot a, b;
    frame(a, 1);
    frame(b, 2, 0);
    // Any other key asks again; ENTER shows the plot; S skips.
    wf.keys = {"x", "", "s"};
    PLTPRT(1, a.f, 1, &b.f);
    EXPECT_EQ(wf.shown, std::vector<std::int32_t>{1});
    EXPECT_EQ(wf.console, (std::vector<std::string>{
                              " Plot   1:  (S)kip, (Q)uit Run, or ENTER to display ...",
                              " Plot   1:  (S)kip, (Q)uit Run, or ENTER to display ...",
                              " Plot   2:  X-AXIS DATA HAVE ZERO RANGE   ",
                              "            (S)kip, (Q)uit Run, or ENTER to display ...",
                          }));
    EXPECT_EQ(l.text().find("has been added"), std::string::npos);
    // Offered or not, the plots go to the plot file at the keep, which
    // names them in the listing, as in a batch run.
    EXPECT_EQ(wf.claimed, (std::vector<std::int32_t>{1, 2}));
    // Q ends the offers: the second plot is not offered.
    wf.console.clear();
    wf.keys = {"Q"};
    PLTPRT(1, a.f, 1, &b.f);
    EXPECT_EQ(wf.console.size(), 1u);
    EXPECT_EQ(wf.shown, std::vector<std::int32_t>{1});
}

}  // namespace
}  // namespace zolm
