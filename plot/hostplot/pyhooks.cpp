#include "plot/hostplot/pyhooks.h"

#include "flib/instructions/reader/instr_hooks.h"
#include "flib/outplots/plot_hooks.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "plot/editor/draw/pxtagpt.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/hostplot/pltmsg.h"
#include "plot/hostplot/pxmplt.h"
#include "plot/hostplot/pxtagpt.h"
#include "plot/hostplot/py.h"
#include "plot/hostplot/pyinit.h"
#include "plot/hostplot/pykeep.h"
#include "plot/hostplot/pywrite.h"
#include "sx/core/sxscreen.h"

namespace zolm::hostplot {

void use_host_plots(Services& s) {
    PlotFileServices& h = s.plot_files;
    h.pyhead = [](std::span<std::int32_t> plot, std::string_view xtitle, std::int32_t xlog, std::string_view ytitle,
                  std::int32_t ylog) {
        PlotArray f(plot);
        PYHEAD(f, xtitle, xlog, ytitle, ylog);
    };
    h.pydata = [](std::span<std::int32_t> plot, float x, float y, const std::array<char, 4>& symbol,
                  std::string_view tag, std::int32_t code) {
        PlotArray f(plot);
        PYDATA(f, x, y, symbol, tag, code);
    };
    h.pyhist = [](std::span<std::int32_t> plot, std::span<const std::int32_t> counts, float first, float width,
                  std::int32_t least_top) {
        PlotArray f(plot);
        PYHIST(f, counts, first, width, least_top);
    };
    h.pycount = [](std::span<std::int32_t> plot, std::int32_t axis) {
        PlotArray f(plot);
        PYCOUNT(f, axis);
    };
    h.plot_count = [] { return pxglobal().Maxplt; };
    // The listing's line on a plot added to the plot file is written by the
    // keep, once the plot is there.
    h.claim_added = [](std::int32_t n) { claim_added(n, n, false); };
    h.reopen_data = [] {
        auto& g = pxglobal();
        if (g.Maxdata > 1) --g.Maxdata;
    };
    h.show_plot = show_plot;
    h.close_matrix = [](std::span<std::int32_t> plot, std::int32_t across, std::int32_t down, std::int32_t width) {
        PlotArray f(plot);
        PXMPLT(1, f, across, down, width);
    };
    // The offers are answered on the screen: the keyboard's lines may be
    // the instruction file.
    h.offer_key = []() -> std::optional<std::string> {
        const kit::Key k = sx_kit().wait_key();
        if (k.character == '\r' || k.character == '\n') return std::string();
        return std::string(1, static_cast<char>(k.character != 0 ? k.character : ' '));
    };
    s.graphics.tag_point = PXTAGPT;
    s.instructions.pxkeep = keep_problem_plots;
    s.plinfo.pltmsg = PLTMSG;
    // Graphics that cannot start leave the work files open: the plots are
    // kept in the plot file, not shown.
    s.plinfo.pyinit = [](std::int32_t where) {
        bool qerror = false;
        PYINIT(where, qerror);
        if (!qerror) return PlotStart::started;
        return run_units().is_open(GGLUN1) && run_units().is_open(GGLUN2) ? PlotStart::not_shown : PlotStart::failed;
    };
}

}  // namespace zolm::hostplot
