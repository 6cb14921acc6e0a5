#include "plot/hostplot/pyinit.h"

#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcfiles.h"
#include "platform/kit/files/files.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm::hostplot {

namespace {

bool debugging() { return pcunits().ndebug() > 2; }

// The closing lines of a failed start, then a key where the run has one.
void graphics_disabled() {
    for (const char* l : {"", "----- ZOLM PLOT Initialization Error -----",
                          "High resolution graphics will be disabled.", "", "Press any key to continue..."})
        console_line(l);
    ggluns().Kpdev = 0;
    console_wait_key();
}

}  // namespace

std::string host_work_file_name(char which) {
    const auto& pc = pcstuff();
    return trimmed(pc.SCRPATH) + "ZOLPLOT" + which + full_text(pc.SCRTYPE);
}

void PYINIT(std::int32_t where, bool& qerror) {
    qerror = false;
    if (debugging()) console_line(" In PYINIT, where =" + fmt_i(where, 3));
    if (where == 1) {
        std::string failed;
        if (const int st = open_plot_work_files(failed); st != 0) {
            const char which = run_units().is_open(GGLUN1) ? '#' : '@';
            const int code = run_units().system_error(which == '@' ? GGLUN1 : GGLUN2);
            console_line("Fatal Error opening Plotting Scratch File");
            console_line("File Name: " + host_work_file_name(which));
            console_line("Error Code: " + std::to_string(code != 0 ? code : st));
            run_units().close(GGLUN1);
            qerror = true;
            graphics_disabled();
            return;
        }
        if (debugging()) {
            for (const int unit : {GGLUN1, GGLUN2})
                console_line(" Opening " + run_units().file_name(unit) + " SCRATCH DIRECT UNFORMATTED");
        }
        auto& g = pxglobal();
        g.Maxplt = 0;
        g.Maxdata = 1;
        g.LastPlot = 0;
        g.Nkept = 0;
        g.Qusedef = false;
        g.Qcommon = false;
    }
    // The viewer is offered only on the screen of an interactive run: a
    // terminal, or the headless screen of the tests. Elsewhere the plots
    // still reach the work files and the plot file, and carry the sizes
    // and colours of the graphics configuration (the factory ones when it
    // cannot be read), as the plots of an interactive run do.
    if (pcstuff().RUNMODE != 1 || !run_has_screen()) {
        ggluns().Kpdev = 0;
        if (!gg_config_sizes()) {
            const GGSIZES s = plot_factory_sizes();
            ggsizes() = s;
            static_cast<GGSIZES&>(ggstate()) = s;
        }
        return;
    }
    const std::string config = trimmed(pcstuff().PLOTINI);
    const bool there = !config.empty() && kit::file_exists(config);
    GGINIT(true, qerror);
    if (qerror) {
        // The listing says why the plots are not drawn or kept.
        listing_line(" *** NOTE ***  The graphics configuration " +
                     (config.empty() ? std::string("(none named)") : config) +
                     (there ? " cannot be used." : " does not exist."));
        listing_line("               Plots are printed as character plots only; no plot file is kept.");
        graphics_disabled();
        return;
    }
    auto& s = sxscreen();
    s.JALun = GGLUN1;
    s.JBLun = GGLUN2;
    s.Stcommon = pxglobal().Qcommon ? 1 : 0;
    s.Stdefault = pxglobal().Qusedef ? 1 : 0;
    if (debugging()) console_line(" Leaving PYinit, no errors ...");
}

}  // namespace zolm::hostplot
