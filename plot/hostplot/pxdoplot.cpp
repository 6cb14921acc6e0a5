/*
 * Sends the selected plots to the screen, the hardcopy device or an HP-GL file. Each action first
 * gets its graphics driver loaded, or for export a file name and the export flag; then the first
 * plot's header decides whether PXPLOT may draw the list. Afterwards any export state or
 * non-screen driver is undone by loading driver 1 again. The return is the function value PXPLOT
 * leaves, 0 when nothing was drawn.
 */
#include "plot/hostplot/pxdoplot.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flib/runtime/pcstuff.h"
#include "flib/runtime/records.h"
#include "plot/editor/pxfname.h"
#include "plot/editor/pxglobal.h"
#include "plot/editor/pxplot.h"
#include "plot/editor/pxwork.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "sx/sxscreen.h"
#include "sx/sxtext.h"

namespace zolm::hostplot {

int PXDOPLOT(int action, std::span<const std::int16_t> list, int count) {
    GGSTATE& g = ggstate();
    auto& lun = ggluns();
    switch (action) {
        case kPrint:
            if (g.Hardcopy == 0) {
                SXERR("PRINT not available.");
                return 0;
            }
            // Kpdev shows which driver is loaded, so checking it again after GGLODDRV is how a
            // failed load is seen; the screen driver is restored before the report.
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
            scr.save(saved);
            std::string name = "*.HPG";
            std::int16_t result = 2;
            // The screen is saved around the file dialog; a result of 1 returns without drawing or
            // setting the export flag.
            PXFNOUT("Name for HPGL File:", name, trimmed(pcstuff().PLTPATH) + "*.HPG", false, result);
            scr.restore(saved);
            if (result == 1) return 0;
            if (!put_text(ggnames().GGhpglfile, name)) {
                SXERR("File name too long: " + name);
                return 0;
            }
            g.Qexport = true;
            break;
        }
        default:
            SXANYKEY("Program BUG in PXDOPLOT - bad action");
            return 0;
    }

    // count is clamped to the list's size, so a larger count cannot read past it.
    const int n = std::clamp(count, 0, static_cast<int>(list.size()));
    int function = 0;
    if (n > 0) {
        PXGETBUF(list[0]);
        const PXHEADER& h = pxheader();
        // A program-made group whose one group holds exactly the n selected plots is not drawn as
        // a set unless Common mode is on.
        const bool programMatrix = h.Nptype > 0 && h.Npmini[0] == 1 && h.Npmini[1] == n;
        if ((n == 1 && !programMatrix) || pxglobal().Qcommon) {
            std::vector<std::int32_t> ptcount(static_cast<std::size_t>(n), 0);
            PXPLOT(list, ptcount, n, 0, function);
        } else {
            // The matrix of small plots is not part of the viewer yet.
            SXERR("Plot Matrix not available: choose Common in the MODE menu.");
        }
    }
    // Runs even when drawing was skipped, so Print and export never leave their driver or flag
    // behind.
    if (g.Qexport || lun.Kpdev != 1) {
        g.Qexport = false;
        GGLODDRV(1);
    }
    return function;
}

}  // namespace zolm::hostplot
