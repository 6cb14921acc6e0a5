/*
 * Writes histograms and rank plots into the work files for the plot numbered f.I(33). PYHIST sets
 * the count axis in that plot's header, recomputes its tick labels with GGTICK and stores the
 * header with PXPUTBUF. It then adds one point per bin through PYDATA. PYCOUNT rewrites the plot's
 * stored points so that one coordinate becomes each point's rank, then relabels that axis. Both
 * functions read the header with PXGETBUF before changing it.
 */
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggscale.h"
#include "plot/graphics/pltset.h"
#include "plot/hostplot/pxtext.h"
#include "plot/hostplot/pywrite.h"

namespace zolm {

void PYHIST(PlotArray& f, std::span<const std::int32_t> counts, float first, float width, std::int32_t least_top) {
    std::int32_t m = 0;
    std::size_t last = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        m = std::max(m, counts[i]);
        if (counts[i] != 0) last = i + 1;
    }
    const std::int32_t nplot = f.I(33);
    PXGETBUF(nplot);
    auto& h = pxheader();
    using pxtext::axis;
    // Axis-2 fields 11, 5 and 6 get the bin count and the data extent 0..m before m is raised to
    // least_top, so they keep the real largest count.
    axis(h, 11, 2) = static_cast<float>(counts.size());
    axis(h, 5, 2) = 0.0f;
    axis(h, 6, 2) = static_cast<float>(m);
    m = std::max(m, least_top);

    // The count axis: at most ten steps of a round size, or of the top
    // itself (at most 1000) when no round size is large enough.
    const std::array<std::int32_t, 9> steps = {1, 2, 5, 10, 20, 25, 50, 100, std::clamp(m, 1, 1000)};
    std::int32_t s = steps[8];
    for (const std::int32_t t : steps) {
        // The first step t with ceil(m/t) at most ten is taken. For m = 37, steps of 1 give 37 and
        // steps of 2 give 19, but steps of 5 give 8, so s is 5 and the axis runs from 0 to 40.
        if ((m - 1) / t + 1 <= 10) {
            s = t;
            break;
        }
    }
    const std::int32_t k = (m - 1) / s + 1;
    axis(h, 1, 2) = 0.0f;
    axis(h, 2, 2) = static_cast<float>(k * s);
    axis(h, 3, 2) = static_cast<float>(s);
    axis(h, 4, 2) = axis(h, 9, 2) = axis(h, 10, 2) = 0.0f;
    AxisColumn a;
    // Axis 2's settings are the 15 values starting at Axis[15]. GGTICK works on a copy of them,
    // the copy is stored back, and its 16 labels go to TICLAB 16..31.
    std::copy_n(h.Axis.begin() + 15, 15, a.begin());
    TickLabels labels;
    GGTICK(a, labels);
    std::copy(a.begin(), a.end(), h.Axis.begin() + 15);
    for (std::size_t i = 0; i < 16; ++i) pxtext::put_field(h.TICLAB[16 + i], labels[i]);
    PXPUTBUF(nplot);

    // Bins up to the last non-zero count are written, including zero bins among them; zero bins
    // after it are left out. Bin i sits at first + i*width.
    for (std::size_t i = 0; i < last; ++i)
        PYDATA(f, static_cast<float>(i) * width + first, static_cast<float>(counts[i]), {'*', ' ', ' ', ' '},
               "(PYHIST)", 10);
}

void PYCOUNT(PlotArray& f, std::int32_t axis_no) {
    const int a = axis_no == 1 ? 1 : 2;
    const std::int32_t nplot = f.I(33);
    PXGETBUF(nplot);
    auto& h = pxheader();
    // The plot's points, by their value on the data axis: the i-th
    // smallest is counted i.
    std::vector<std::pair<float, std::int32_t>> points;
    for (std::int32_t rec = std::max(h.Npdata, 1); rec < pxglobal().Maxdata; ++rec) {
        PXPOINT p;
        if (!read_point_record(rec, p)) break;
        // Only plotted points (Dataflag 1) of this plot with line code 10 are ranked. Records of
        // other plots are skipped, and reading stops at the first record that cannot be read.
        if (p.Plotnum != nplot || p.Dataflag != 1 || p.Linecode != 10) continue;
        points.emplace_back(a == 1 ? p.Yval : p.Xval, rec);
    }
    // stable_sort keeps equal values in record order, so the values 3, 1.5, 3 get ranks 2, 1, 3.
    std::stable_sort(points.begin(), points.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    for (std::size_t i = 0; i < points.size(); ++i) {
        PXPOINT p;
        // Each record is read again and written back with only its rank coordinate changed;
        // axis_no 1 ranks by Y and stores the rank in X.
        if (!read_point_record(points[i].second, p)) continue;
        (a == 1 ? p.Xval : p.Yval) = static_cast<float>(i + 1);
        write_point_record(points[i].second, p);
    }

    using pxtext::axis;
    if (a == 1) h.Lxlab = pxtext::put_cut(h.Xlabel, "COUNT", 5);
    else h.Lylab = pxtext::put_cut(h.Ylabel, "COUNT", 5);
    axis(h, 4, a) = 0.0f;
    axis(h, 5, a) = 1.0f;
    // The rank axis runs from 1 to the number of points, with a top of at least 1; PLTSET is then
    // given the axis and tick-label arrays.
    axis(h, 6, a) = static_cast<float>(std::max<std::size_t>(points.size(), 1));
    PLTSET(h.Axis, h.TICLAB);
    PXPUTBUF(nplot);
}

}  // namespace zolm
