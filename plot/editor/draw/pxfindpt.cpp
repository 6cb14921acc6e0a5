#include "plot/editor/draw/pxfindpt.h"

#include <algorithm>

#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdraw.h"
#include "plot/graphics/ggrecords.h"

namespace zolm {
namespace {

float axis(const PXHEADER& h, int row, int col) { return px_axis(h, row, col); }

bool within(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

}  // namespace

int PXUSEPT(std::int16_t plot, std::span<const std::int16_t> selection, int npick, int thisplot) {
    const int n = std::min<int>(npick, static_cast<int>(selection.size()));
    if (thisplot > 0) return thisplot <= n && selection[static_cast<std::size_t>(thisplot - 1)] == plot ? thisplot : 0;
    for (int i = 1; i <= n; ++i)
        if (selection[static_cast<std::size_t>(i - 1)] == plot) return i;
    return 0;
}

FoundPoint PXFINDPT(std::span<const std::int16_t> selection, std::span<std::int32_t> ptcount, int npick, int thisplot,
                    std::int32_t jdfirst, float x, float y, int skip) {
    FoundPoint f;
    GGSTATE& st = ggstate();
    const PXHEADER& h = pxheader();
    const float w = 2 * st.axsiz(3, 1) + st.axsiz(2, 1);
    const float ht = 2 * st.axsiz(3, 2) + st.axsiz(2, 2);
    const float left = axis(h, 7, 1) * w + st.axsiz(1, 1), right = axis(h, 8, 1) * w + st.axsiz(1, 1);
    const float bottom = axis(h, 8, 2) * ht + st.axsiz(1, 2), top = axis(h, 7, 2) * ht + st.axsiz(1, 2);
    // The legend box is there only where a legend is drawn: a box with no
    // texts shows nothing, and the points under it are found as any other.
    f.in_legend = h.NLEG > 0 && x > left && x < right && y > bottom && y < top;
    if (f.in_legend && skip == 2) {
        f.record = 1;
        return f;
    }
    npick = std::clamp<int>(npick, 0, static_cast<int>(std::min(selection.size(), ptcount.size())));
    for (int i = 0; i < npick; ++i)
        if (ptcount[static_cast<std::size_t>(i)] > 0) ptcount[static_cast<std::size_t>(i)] = 0;
    int walk = thisplot > 0 ? 1 : npick;
    double best = 5.19e33;
    PXPOINT p;
    // The walk ends at the end of all points, at a read error, after the
    // end markers of every plot taking part, or at the end of the file's
    // used records.
    for (std::int32_t rec = std::max(jdfirst, 1); walk > 0 && rec < pxglobal().Maxdata; ++rec) {
        if (!read_point_record(rec, p) || p.Linecode == 9999) break;
        const int slot = PXUSEPT(p.Plotnum, selection, npick, thisplot);
        if (slot == 0) continue;
        if (p.Linecode == -1) {
            --walk;
            continue;
        }
        if (p.Linecode != 10 && p.Linecode != 11) continue;
        std::int32_t& count = ptcount[static_cast<std::size_t>(slot - 1)];
        if (count != -1) ++count;
        if (p.Dataflag == skip) continue;
        if (!within(p.Xval, axis(h, 1, 1), axis(h, 2, 1)) || !within(p.Yval, axis(h, 1, 2), axis(h, 2, 2))) continue;
        GGPOST(p.Xval, p.Yval, 1);
        const double dx = static_cast<double>(x) - st.GGxy[0], dy = static_cast<double>(y) - st.GGxy[1];
        const double d2 = dx * dx + dy * dy;
        if (d2 < best) {
            best = d2;
            f.record = rec;
            f.number = count;
        }
    }
    if (f.record > 0) read_point_record(f.record, pxpoint());
    GGPOST(x, y, 0);
    return f;
}

}  // namespace zolm
