#include "plot/editor/menus/pxdoplot.h"

#include <algorithm>
#include <array>
#include <string>

#include "flib/runtime/base/records.h"
#include "plot/editor/draw/pxmatrix.h"
#include "plot/editor/draw/pxplot.h"
#include "plot/editor/menus/pxfname.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggdevice.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxkeys.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"

namespace zolm {

namespace {

// Asks for an export file's name, offering the previous one; false when
// the dialog was cancelled or the name does not fit.
bool export_name(kit::ImageSpan work, const char* type, const char* prompt, Name<64>& file, bool topost) {
    const std::string spec = trimmed(pcstuff().PLTPATH) + "*." + type;
    sx_kit().save(work);
    // The previous export's name, else the plot directory and type.
    std::string name = is_blank(file) ? spec : trimmed(file);
    std::int16_t result = 0;
    px_export_fnout(prompt, name, spec, topost, result);
    if (result == 1) return false;
    sx_kit().restore(work);
    if (!put_text(file, name)) {
        SXERR("File name too long: " + name);
        return false;
    }
    return true;
}

}  // namespace

bool px_draw_selection(kit::ImageSpan work, std::span<std::int16_t> selection, std::span<std::int32_t> ptcount,
                       std::int16_t& count, std::int16_t keep, std::int16_t& maxppx, int& function) {
    const int n = std::clamp<int>(count, 0, static_cast<int>(std::min(selection.size(), ptcount.size())));
    if (n == 0) return false;
    PXGETBUF(selection[0]);
    const PXHEADER& h = pxheader();
    const bool programMatrix = h.Nptype > 0 && h.Npmini[0] == 1 && h.Npmini[1] == count;
    if ((n == 1 && !programMatrix) || pxglobal().Qcommon) {
        PXPLOT(selection, ptcount, n, 0, function);
    } else {
        PxMatrixLayout m{n, 0, 0, maxppx, 0};
        int key = function;
        PXMATDIM(work, keep, m, programMatrix, key);
        maxppx = static_cast<std::int16_t>(m.maxppx);
        if (key == fn::kEscape) return false;
        std::array<int, 3> zoom{};
        for (;;) {
            PXMATRIX(selection.first(static_cast<std::size_t>(n)), m, programMatrix, zoom, function);
            if (zoom[0] == 0 || function != kPlotRedraw) break;
            // The picked plot full size: Enter goes back to its page, any
            // other end leaves it the only selected plot.
            PXPLOT(selection, ptcount, n, zoom[0], function);
            if (function == kPlotLeave) continue;
            selection[0] = selection[static_cast<std::size_t>(zoom[0] - 1)];
            count = 1;
            PXGETBUF(selection[0]);
            break;
        }
    }
    return true;
}

void PXDOPLOT(kit::ImageSpan work, std::span<std::int16_t> selection, std::span<std::int32_t> ptcount,
              std::int16_t& count, std::int16_t& keep, std::int16_t& maxppx, int& function) {
    GGSTATE& g = ggstate();
    GGLUNS& l = ggluns();
    auto cancel = [&] {
        function = kPlotCancel;
        g.Qexport = false;
    };
    switch (function) {
        case kDoPrint:
            if (g.Hardcopy == 0) {
                SXERR("PRINT not available.");
                return cancel();
            }
            if (g.Hardcopy != l.Kpdev) GGLODDRV(g.Hardcopy);
            if (l.Kpdev == 0) {
                SXREDRAW(work);
                SXERR("Hardcopy disabled because of error.");
                return cancel();
            }
            break;
        case kDoShow:
            if (l.Kpdev != 1) GGLODDRV(1);
            if (l.Kpdev == 0) return cancel();
            break;
        case kDoExportHpgl: {
            // The plotter's description must load (without a plotter set
            // up, the program directory's HP-GL driver); its device opens on
            // the hardcopy work file, never on the plotter's port. A failed
            // load keeps the hardcopy device of the configuration.
            const std::int16_t hardcopy = g.Hardcopy;
            g.Qexport = true;
            GGLODDRV(2);
            if (l.Kpdev != 2) {
                g.Hardcopy = hardcopy;
                SXERR("Plotter driver could not be loaded: HPGL export not available.");
                return cancel();
            }
            if (!export_name(work, "HGL", "Name for HPGL File:", ggnames().GGhpglfile, false)) return cancel();
            ptflags().Topost = false;
            function = kPlotLeave;
            break;
        }
        case kDoExportPs:
            if (!export_name(work, "PS", "Name for Postscript File:", ggnames().GGpsfile, true)) return cancel();
            g.Qexport = true;
            ptflags().Topost = true;
            function = kPlotLeave;
            break;
        default:
            SXANYKEY("Program BUG in PXDOPLOT - bad action");
            return cancel();
    }

    const int n = std::clamp<int>(count, 0, static_cast<int>(selection.size()));
    if (n > 0) PXGETBUF(selection[0]);
    if (!px_draw_selection(work, selection, ptcount, count, keep, maxppx, function)) return cancel();
    if (g.Qexport || l.Kpdev != 1) {
        g.Qexport = false;
        GGLODDRV(1);
    }
    // Drawing counts the plot's curves and stores them with its header in
    // the work file; that is no change of the person's to be saved (the
    // next drawing counts them again), so viewing, printing or exporting
    // asks nothing on leaving.
}

}  // namespace zolm
