/*
 * Loads the named plot file into the work files, clears each new plot's keep flag so the
 * end-of-problem keep skips it, and makes the first new plot current when a load adds any.
 */
#include "plot/hostplot/pyload.h"

#include "flib/runtime/base/records.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxload.h"
#include "plot/editor/work/pxwork.h"

namespace zolm::hostplot {

PlotLoad PXLOAD(bool append) {
    auto& g = pxglobal();
    // Plots above before are the new ones; replacing starts at 0, so every plot from 1 on is
    // reset.
    const std::int32_t before = append ? g.Maxplt : 0;
    const PlotLoad outcome = load_plot_file(trimmed(g.Plotfile), append);
    if (outcome == PlotLoad::refused) return outcome;
    for (std::int32_t p = before + 1; p <= g.Maxplt; ++p) {
        PXHEADER h;
        if (!read_header_record(p, h)) break;
        pxbytes::put_i16(&h.PLOTSET[kPlotSetKeepflag], 0);
        if (!write_header_record(p, h)) break;
    }
    if (outcome == PlotLoad::loaded && g.Maxplt > before) {
        pxheader().Nplot = 0;
        PXGETBUF(before + 1);
    }
    return outcome;
}

}  // namespace zolm::hostplot
