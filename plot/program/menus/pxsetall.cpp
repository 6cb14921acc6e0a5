/*
 * Holds the chart dispatch behind the plot menus. PXSETALL shows a heading for the chart type and
 * one or two variable lists, and on Enter draws the chart with DOPLOT. DOPLOT sets the device and
 * plot geometry, then calls the drawer for Ptype. PXPS redraws the current chart on the printer or
 * into an HP-GL or PostScript file. It sets Inhard, Qexport and Topost only for that drawing, then
 * clears Inhard and Qexport, reloads the screen driver (device 1) when another is current, and
 * restores the text screen.
 */
#include "plot/program/menus/pxsetall.h"

#include <string>

#include "flib/runtime/base/records.h"
#include "plot/editor/menus/pxfname.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "plot/graphics/ggscreen.h"
#include "plot/program/charts/ptchart.h"
#include "plot/program/charts/ptcharts.h"
#include "plot/program/charts/pxvarlst.h"
#include "plot/program/menus/pthelp.h"
#include "plot/program/sources/ptrecords.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/widgets/sxhelp.h"

namespace zolm {

namespace {

constexpr std::uint8_t kSelectAttr = 0x6F;

// Bar charts get an empty heading; their selection is made by PXSETBAR, and DOPLOT returns at once
// for them.
const char* heading(std::int32_t type) {
    switch (type) {
        case kBarChart:
            return "";
        case kPieChart:
            return "Select Variable for PIE CHART ...";
        case kScatterplot:
            return "Select Variables for Scatterplot ...";
        case kBoxPlot:
            return "Select Variables for BOX PLOT ...";
        case kErrorBarChart:
            return "Select Variables for ERROR BAR ...";
        case kNormalProbability:
            return "Select Variables for NORMAL PROBABILITY PLOT ...";
        case kQuantilePlot:
            return "Select Variables for QUANTILE PLOT ...";
        case kQQPlot:
            return "Select Variables for QUANTILE-QUANTILE PLOT ...";
        default:
            return "Select Variables for LINE GRAPH ...";
    }
}

// Writes the chart's name into the ninth label, the slot every chart type below fills with its
// title.
void title(const char* name) { put_text(ptbuf().Label[8], name); }

// Whether the action's device is configured; says why not.
bool device_configured(int action) {
    // Only printing is checked: with Hardcopy 0 it is refused, and both export actions pass.
    if (action == 62 && ggstate().Hardcopy == 0) {
        SXERR("print is not available");
        return false;
    }
    return true;
}

// Makes the action's device current: the printer, the plotter's
// description for HP-GL, or the screen's for PostScript (both opened on the
// hardcopy work file while exporting); false when it cannot be loaded.
bool hardcopy_device(int action) {
    GGSTATE& g = ggstate();
    // For printing, success means the loader made the hardcopy device current (Kpdev equals
    // Hardcopy).
    if (action == 62) {
        GGLODDRV(g.Hardcopy);
        return ggluns().Kpdev == g.Hardcopy;
    }
    if (action == 38) {
        // Hardcopy is saved before device 2 is loaded and put back when that load fails, so a
        // failed HP-GL export leaves the print setting as it was.
        const std::int16_t hardcopy = g.Hardcopy;
        GGLODDRV(2);
        if (ggluns().Kpdev != 2) {
            g.Hardcopy = hardcopy;
            SXERR("Plotter driver could not be loaded: HPGL export not available.");
            return false;
        }
        return true;
    }
    // PostScript (action 63) and any other action load device 1.
    GGLODDRV(1);
    return ggluns().Kpdev == 1;
}

}  // namespace

bool PXSETALL() {
    kit::Screen& scr = sx_kit();
    kit::ScreenImage before{}, shown{};
    scr.save(before);
    const PTVARS& v = ptvars();
    // Types 4 and 9 take a second list for the Y axis, which opens only after the X list ends with
    // Enter.
    const bool twoLists = v.Ptype == 4 || v.Ptype == 9;
    scr.define_window(wunit::kYesNo, 1, 1, 5, 74, kSelectAttr, kit::kFrameSingle);
    for (;;) {
        scr.clear_window(wunit::kYesNo);
        scr.write_at(wunit::kYesNo, 0, 1, heading(v.Ptype));
        scr.write_at(
            wunit::kYesNo, 1, 1,
            twoLists ? "X-Axis (Use <SPACE> bar to select variable.)" : "(Use <SPACE> bar to select variable.)");
        scr.save(shown);
        int result = 0;
        PXVARLST(-1, 52, 1, result, shown);
        // If the X list ends with any other key, the Y list is skipped and that key is handled
        // below.
        if (twoLists && result == fn::kEnter) {
            scr.write_at(wunit::kYesNo, 2, 1, "Y-Axis (Use <SPACE> bar to select variable.)");
            scr.save(shown);
            PXVARLST(-1, 52, 2, result, shown);
        }
        if (result == fn::kEscape) {
            SXMSGCLR();
            SXREDRAW(before);
            return false;
        }
        // The text screen is restored both before and after drawing, so the chart starts from the
        // screen as it was before the selection and the menus return afterwards.
        if (result == fn::kEnter) {
            SXREDRAW(before);
            DOPLOT();
            SXREDRAW(before);
            return true;
        }
        // Help keys and refused keys restore the screen and reopen the selection from the start.
        // Other keys in 1..25 that are not Enter or Escape also just restart it.
        if (QISHELP(result)) {
            SXHELP(5, pthelp::kChartVars, "*");
        } else if (result < 1 || result > 25) {
            SXBADKEY(0, result);
        }
        SXREDRAW(before);
    }
}

void DOPLOT() {
    PTVARS& v = ptvars();
    PTOPTS& o = ptopts();
    // The device is set and the plot initialised before any title is written or drawer called.
    chart_device(ggluns().Kpdev);
    INIPLT();
    switch (v.Ptype) {
        case kBarChart:
        case kErrorBarChart:
            // Bar and error-bar charts are drawn by their own option forms (PXSETBAR, PXSETERR),
            // not here.
            return;
        case kPieChart:
            title("PIE CHART");
            v.Pcur = 1;
            charts::FREQ(v.Xvars[0], 0);
            return;
        case kScatterplot:
            // When one X and one Y are the same variable, the scatterplot becomes a histogram:
            // Ptype is set to 10, orientation, overlay and layout to 1, and UFREQ is called with
            // zero intervals.
            if (v.Nx == 1 && v.Ny == 1 && v.Xvars[0] == v.Yvars[0]) {
                title("HISTOGRAM");
                v.Ptype = 10;
                o.Orient = o.Overlay = o.Layout = 1;
                v.Pcur = 1;
                charts::UFREQ(v.Xvars[0], 0, 0, 0, 0, 0);
            } else {
                title("SCATTERPLOT");
                charts::SCATPT();
            }
            return;
        case kBoxPlot:
            title("BOX PLOT");
            charts::GETBOX();
            charts::BOXPT();
            return;
        case kNormalProbability:
            title("NORMAL PROBABILITY PLOT");
            charts::NPPLOT();
            return;
        case kQuantilePlot:
            title("QUANTILE PLOT");
            charts::QPLOT();
            return;
        case kQQPlot:
            title("QUANTILE-QUANTILE PLOT");
            charts::QQPLOT();
            return;
        default:
            title("LINE PLOT");
            charts::LINEPT();
            return;
    }
}

void PXPS(kit::ImageSpan screen, int& action) {
    GGSTATE& g = ggstate();
    PTFLAGS& f = ptflags();
    PTVARS& v = ptvars();
    const PTOPTS& o = ptopts();
    const bool hpgl = action == 38, post = action == 63;
    bool draw = device_configured(action);
    if (draw && (hpgl || post)) {
        f.Inhard = true;
        // The name field in ggnames keeps the last export's file name and offers it at the next
        // export of the same kind.
        Name<64>& field = hpgl ? ggnames().GGhpglfile : ggnames().GGpsfile;
        const std::string spec = trimmed(pcstuff().PLTPATH) + (hpgl ? "*.HGL" : "*.PS");
        // The previous export's name, else the plot directory and type.
        std::string name = is_blank(field) ? spec : trimmed(field);
        std::int16_t result = 0;
        px_export_fnout(hpgl ? "Name for HPGL File:" : "Name for Postscript File:", name, spec, post, result);
        // A result of 1 from the file dialog is taken as cancel: action comes back 1 and nothing
        // is drawn.
        if (result == 1) {
            action = 1;
            draw = false;
        } else if (!put_text(field, name)) {
            SXERR("File name too long: " + name);
            action = 1;
            draw = false;
        } else {
            gg_clear_rows(0, 24);
            gg_write(0, 0, hpgl ? "Exporting HPGL file..." : "Exporting Postscript file...");
            gg_write(1, 0, name);
            g.Qexport = true;
            f.Topost = post;
        }
    } else if (draw) {
        g.Qexport = false;
        f.Inhard = true;
        f.Topost = false;
    }
    // A device that does not load cancels drawing, but the flags set above are still reset at the
    // end.
    if (draw && !hardcopy_device(action)) draw = false;
    if (draw && action == 62) {
        gg_clear_rows(0, 24);
        gg_write(0, 0, "Printer is working, please wait...");
    }
    if (draw) {
        const auto redraw = [&] {
            INIPLT();
            chart_device(ggluns().Kpdev);
            v.Pcur = 1;
        };
        // Bar, error-bar and histogram charts are redrawn here from the options their forms stored
        // (Layout, Nintv), since DOPLOT draws nothing for the first two. For the histogram, Layout
        // 1 passes 0 intervals.
        switch (v.Ptype) {
            case kBarChart:
                redraw();
                // Layout above 1 is the Stack or Parallel button, which takes the group variable
                // Yvars[0].
                if (o.Layout > 1) {
                    charts::MFREQ(v.Xvars[0], v.Yvars[0]);
                } else {
                    charts::FREQ(v.Xvars[0], 0);
                }
                break;
            case kErrorBarChart:
                redraw();
                if (o.Layout == 1) {
                    charts::GETERR();
                } else {
                    charts::GETMRR(v.Yvars[0]);
                }
                break;
            case kHistogram:
                redraw();
                charts::UFREQ(v.Xvars[0], o.Layout == 1 ? 0 : o.Nintv, 0, 0, 0, 0);
                break;
            default:
                DOPLOT();
                break;
        }
    }
    // These flags are reset on every path, whether or not anything was drawn.
    g.Qexport = false;
    f.Inhard = false;
    if (ggluns().Kpdev != 1) GGLODDRV(1);
    SXREDRAW(screen);
}

}  // namespace zolm
