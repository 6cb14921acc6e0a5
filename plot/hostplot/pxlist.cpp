#include "plot/hostplot/pxlist.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "flib/runtime/base/numconv.h"
#include "plot/editor/draw/pxtagpt.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "sx/core/sxscreen.h"

namespace zolm::hostplot {

namespace {

constexpr int kPageLines = 20;  // rows 2-21

bool symbol_is(const PXPOINT& p, const char* s) { return std::string(p.Psymb.begin(), p.Psymb.end()) == s; }

// The point records of plot h, from its first record up to its closing one
// or the end of the work file. The points of plots placed case by case lie
// between its own: they are passed over.
std::vector<PXPOINT> plot_points(const PXHEADER& h) {
    std::vector<PXPOINT> points;
    for (std::int32_t rec = std::max(h.Npdata, 1); rec < pxglobal().Maxdata; ++rec) {
        PXPOINT p;
        if (!read_point_record(rec, p) || symbol_is(p, "$EOF")) break;
        if (p.Plotnum != h.Nplot) continue;
        if (symbol_is(p, "$EOD")) break;
        points.push_back(p);
    }
    return points;
}

// A point's 40-character line in the plot editor's listing columns, under
// its heading: number (1-4), Dataflag (6-7), Linecode (9-10), X and Y in 7
// characters (13-19, 22-28), tag (31-38; blank for a placeholder
// "(......)").
std::string point_line(int number, const PXPOINT& p) {
    std::array<char, 40> line;
    line.fill(' ');
    ITOA(line, number, 1, 4);
    ITOA(line, p.Dataflag, 6, 2);
    ITOA(line, p.Linecode, 9, 2);
    FTOA(line, p.Xval, 13, 7);
    FTOA(line, p.Yval, 22, 7);
    if (!px_placeholder_tag(std::string_view(p.Ptag.data(), p.Ptag.size())))
        std::copy(p.Ptag.begin(), p.Ptag.end(), line.begin() + 30);
    return std::string(line.begin(), line.end());
}

}  // namespace

void PXLIST() {
    const std::vector<PXPOINT> points = plot_points(pxheader());
    kit::Screen& scr = sx_kit();
    kit::ScreenImage saved{};
    scr.save(saved);
    const std::size_t n = points.size();
    std::size_t first = 0;
    for (;;) {
        scr.clear_window(wunit::kWhole);
        scr.write_at(wunit::kWhole, 0, 0, " Pt# ID Crv X-Value  Y-Value   Tag");
        scr.write_at(wunit::kWhole, 1, 0, " --- -- --- -------  -------   ---");
        int row = 2;
        for (std::size_t i = first; i < n && i < first + kPageLines; ++i)
            scr.write_at(wunit::kWhole, row++, 0, point_line(static_cast<int>(i + 1), points[i]));
        first += kPageLines;
        const bool more = first < n;
        scr.write_at(wunit::kWhole, 23, 0,
                     more ? "Press ENTER for More -- ESCAPE to Stop" : "No more data.  Press any key to continue");
        scr.flush();
        const kit::Key k = scr.wait_key();
        if (!more || k.character == 27) break;
        if (k.character != '\r') {
            first -= kPageLines;  // only ENTER pages on
            continue;
        }
    }
    scr.restore(saved);
}

}  // namespace zolm::hostplot
