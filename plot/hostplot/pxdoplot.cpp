#include "plot/hostplot/pxdoplot.h"

#include <string>

#include "flib/runtime/pcstuff.h"
#include "flib/runtime/records.h"
#include "plot/editor/pxfname.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/gghcopy.h"
#include "plot/graphics/ggrecords.h"
#include "plot/hostplot/pydraw.h"
#include "sx/sxscreen.h"
#include "sx/sxtext.h"

namespace zolm::hostplot {

bool PXDOPLOT(int action, std::span<const std::int16_t> list, int count, int across) {
    GGSTATE& g = ggstate();
    auto& lun = ggluns();
    bool hardcopy = false;
    switch (action) {
        case kPrint:
            if (g.Hardcopy == 0) {
                SXERR("PRINT not available.");
                return false;
            }
            if (lun.Kpdev != g.Hardcopy) GGLODDRV(g.Hardcopy);
            if (lun.Kpdev != g.Hardcopy) {
                if (lun.Kpdev != 1) GGLODDRV(1);
                SXERR("Hardcopy disabled because of error.");
                return false;
            }
            hardcopy = true;
            break;
        case kPlotData:
            if (lun.Kpdev != 1) GGLODDRV(1);
            if (lun.Kpdev != 1) return false;
            break;
        case kHpglExport: {
            kit::Screen& scr = sx_kit();
            kit::ScreenImage saved{};
            scr.save(saved);
            std::string name = "*.HPG";
            std::int16_t result = 2;
            PXFNOUT("Name for HPGL File:", name, trimmed(pcstuff().PLTPATH) + "*.HPG", false, result);
            scr.restore(saved);
            if (result == 1) return false;
            if (!put_text(ggnames().GGhpglfile, name)) return false;
            g.Qexport = true;
            hardcopy = true;
            break;
        }
        default:
            SXANYKEY("Program BUG in PXDOPLOT - bad action");
            return false;
    }
    py_draw(list, count, across);
    if (hardcopy) {
        GGFLUSH(false);
        g.Qexport = false;
        GGLODDRV(1);
    }
    return true;
}

}  // namespace zolm::hostplot
