/*
 * Loads the graphics driver the action needs, draws the selected plots through the plot editor's
 * selection drawing, and then leaves the screen driver (driver 1) loaded. After each GGLODDRV
 * call, ggluns().Kpdev is compared with the driver asked for to see whether the load took. When it
 * did not, driver 1 is loaded back and a message is shown. The export branch also sets g.Qexport
 * and the HP-GL file name, and the final step clears Qexport when it reloads driver 1.
 */
#include "plot/hostplot/pydoplot.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/records.h"
#include "plot/editor/draw/pxplot.h"
#include "plot/editor/menus/pxdoplot.h"
#include "plot/editor/menus/pxfname.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm::hostplot {

int PYDOPLOT(int action, std::span<std::int16_t> list, std::int16_t& count, std::int16_t columns) {
    GGSTATE& g = ggstate();
    auto& lun = ggluns();
    switch (action) {
        case kPrint:
            if (g.Hardcopy == 0) {
                SXERR("PRINT not available.");
                return 0;
            }
            // The driver is loaded only when another one is current; the second test checks
            // whether the load succeeded.
            if (lun.Kpdev != g.Hardcopy) GGLODDRV(g.Hardcopy);
            if (lun.Kpdev != g.Hardcopy) {
                if (lun.Kpdev != 1) GGLODDRV(1);
                SXERR("Hardcopy disabled because of error.");
                return 0;
            }
            break;
        case kPlotData:
            if (lun.Kpdev != 1) GGLODDRV(1);
            if (lun.Kpdev != 1) return 0;
            break;
        case kHpglExport: {
            kit::Screen& scr = sx_kit();
            kit::ScreenImage saved{};
            // The file dialog draws over the screen, so the screen is saved before it and restored
            // after it, whatever the answer.
            scr.save(saved);
            std::string name = "*.HPG";
            std::int16_t result = 2;
            px_export_fnout("Name for HPGL File:", name, trimmed(pcstuff().PLTPATH) + "*.HPG", false, result);
            scr.restore(saved);
            // A result of 1 is the dialog's cancel; nothing has been changed yet, so returning is
            // enough.
            if (result == 1) return 0;
            if (!put_text(ggnames().GGhpglfile, name)) {
                SXERR("File name too long: " + name);
                return 0;
            }
            // Drawn with the plotter's description (the program directory's
            // HP-GL driver when no plotter is set up) into the hardcopy work
            // file, which penout turns into the HP-GL file.
            g.Qexport = true;
            ptflags().Topost = false;
            const std::int16_t hardcopy = g.Hardcopy;
            GGLODDRV(2);
            if (lun.Kpdev != 2) {
                // The hardcopy setting saved before the driver-2 load is put back and the export
                // flag is cleared, so a failed export leaves printing as it was.
                g.Hardcopy = hardcopy;
                g.Qexport = false;
                if (lun.Kpdev != 1) GGLODDRV(1);
                SXERR("Plotter driver could not be loaded: HPGL export not available.");
                return 0;
            }
            break;
        }
        default:
            SXANYKEY("Program BUG in PXDOPLOT - bad action");
            return 0;
    }

    int function = 0;
    if (count > 0) {
        // Several plots outside the common frame are a matrix of small
        // plots, its layout asked for first: a matrix of fixed shape is
        // offered in that shape.
        kit::ScreenImage work{};
        const auto plots = list.first(std::min(static_cast<std::size_t>(count), list.size()));
        std::vector<std::int32_t> ptcount(plots.size(), 0);
        // columns is offered as the matrix width only when count fills whole rows: columns 3 with
        // count 6 gives 3, while count 7 gives 0 and a free layout.
        std::int16_t keep = 0, maxppx = columns > 0 && count % columns == 0 ? columns : 0;
        // A false return from the drawing is reported as 0, the same as nothing drawn.
        if (!px_draw_selection(work, plots, ptcount, count, keep, maxppx, function)) function = 0;
    }
    // Printing and export end with the screen driver loaded again, so the next Plot Data draws on
    // the screen.
    if (g.Qexport || lun.Kpdev != 1) {
        g.Qexport = false;
        GGLODDRV(1);
    }
    return function;
}

}  // namespace zolm::hostplot
