#include "plot/hostplot/pyhooks.h"

#include "flib/instructions/paragraphs/plinfo_hooks.h"
#include "flib/instructions/reader/instr_hooks.h"
#include "flib/outplots/plot_hooks.h"
#include "flib/runtime/run/flunit.h"
#include "plot/editor/draw/pxtagpt.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/hostplot/pltmsg.h"
#include "plot/hostplot/pxtagpt.h"
#include "plot/hostplot/py.h"
#include "plot/hostplot/pyinit.h"
#include "plot/hostplot/pykeep.h"
#include "plot/hostplot/pywrite.h"
#include "sx/core/sxscreen.h"

namespace zolm::hostplot {

void install_host_plots() {
    PlotFileHooks& h = plot_file_hooks();
    h.pyhead = PYHEAD;
    h.pydata = PYDATA;
    h.pyhist = PYHIST;
    h.plot_count = [] { return pxglobal().Maxplt; };
    h.reopen_data = [] {
        auto& g = pxglobal();
        if (g.Maxdata > 1) --g.Maxdata;
    };
    h.show_plot = show_plot;
    // The offers are answered on the screen: the keyboard's lines may be
    // the instruction file.
    h.offer_key = []() -> std::optional<std::string> {
        const kit::Key k = sx_kit().wait_key();
        if (k.character == '\r' || k.character == '\n') return std::string();
        return std::string(1, static_cast<char>(k.character != 0 ? k.character : ' '));
    };
    px_tag_routine() = PXTAGPT;
    instruction_hooks().pxkeep = keep_problem_plots;
    plinfo_hooks().pltmsg = PLTMSG;
    // Graphics that cannot start leave the work files open: the plots are
    // kept in the plot file, not shown.
    plinfo_hooks().pyinit = [](std::int32_t where) {
        bool qerror = false;
        PYINIT(where, qerror);
        if (!qerror) return PlotStart::started;
        return run_units().is_open(GGLUN1) && run_units().is_open(GGLUN2) ? PlotStart::not_shown : PlotStart::failed;
    };
}

}  // namespace zolm::hostplot
