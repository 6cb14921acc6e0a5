#include "plot/program/menus/zolmplot.h"

#include <cstdio>
#include <string>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/pcgetcfg.h"
#include "platform/gkit/raster_device.h"
#include "platform/kit/screen/screen.h"
#include "plot/editor/menus/pxinit.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggrecords.h"
#include "plot/program/menus/ptargs.h"
#include "plot/program/menus/pxloop.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"
#include "sx/console/screen_console.h"
#include "sx/core/sxscreen.h"

namespace zolm {

namespace {

void write_out(std::string_view text) {
    std::string line(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

// The end of the program: the chart scratch files go, the screen is
// cleared and given back.
int finish(int status) {
    remove_chart_scratch();
    if (kit::screen_is_open()) {
        sx_kit().scroll(0, 0, 24, 79, 25, 7);
        sx_kit().show_cursor(true);
        sx_kit().set_cursor(24, 0);
        kit::close_screen();
    }
    return status;
}

}  // namespace

Services plot_services() {
    Services s = standard_services();
    use_screen_console(s);
    // Charts and plots are drawn on the screen device, shown on the text
    // screen's terminal; hardcopy goes through the device plot file.
    s.graphics.devices = gkit::StandardDevices([](const kit::Raster& r) { sx_kit().show_raster(r); });
    return s;
}

std::span<const std::string_view> plot_hooks() {
    static constexpr std::string_view kHooks[] = {"runtime.wait_key"};
    return kHooks;
}

int plot_main(const std::vector<std::string>& args) {
    // The chart scratch files and the hardcopy work file go on every way
    // out, a signal or a closed terminal included (platform/kit/base/ending.h).
    ptflags().Chartmode = false;
    pcunits().ndebug() = 1;
    const PlotArgs a = parse_plot_args(args);
    if (!a.ok) {
        // Nothing is open yet: the two lines go to the standard output.
        for (const std::string& line : plot_usage_lines(a.bad_word)) write_out(line);
        return 4;
    }
    pcunits().ndebug() = a.ndebug;
    put_text(pcstuff().BUILDDATE, kBuildDate);
    SXSCREEN& x = sxscreen();
    x.Qfixit = true;
    PCGETCFG(x.WXattr, 7);
    // The scratch directory is known now: what a killed run left there goes.
    (void)sweep_chart_scratch();
    kit::ScreenImage area{};
    bool qerror = false;
    PXINIT(area, qerror);
    if (qerror) return finish(4);
    x.Qchanged = false;
    ptvars().Psource = kSourceNone;
    plot_key_loop(a.plotfile);
    // A device set-up or new default sizes are kept for the next run; a
    // file named for them that holds no settings keeps what it holds, and
    // GGCONFIG says that they were this run's only.
    if (ggcfgflags().changed) {
        bool failed = false;
        GGCONFIG(1, failed);
        if (failed && !gg_config_left()) return finish(4);
    }
    return finish(0);
}

}  // namespace zolm
