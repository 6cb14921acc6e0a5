/*
 * Carries out the MODE menu items on the shared records. Two items flip a flag in the plot
 * program's globals, mirror it into the screen record's status field and redraw the status line.
 * One copies the default sizes over the current graphics state and passes the current plot number
 * to PXPUTBUF.
 */
#include "plot/editor/menus/pxmodmen.h"

#include "plot/editor/work/pxfunctions.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggrecords.h"
#include "sx/core/sxscreen.h"
#include "sx/core/sxtext.h"
#include "sx/editor/sxedit.h"

namespace zolm {

void PXMODMEN(int item) {
    PXGLOBAL& g = pxglobal();
    SXSCREEN& s = sxscreen();
    switch (item) {
        case pxfn::kMatrixCommon:
            g.Qcommon = !g.Qcommon;
            s.Stcommon = g.Qcommon ? 1 : 0;
            s.Qfixit = true;
            SXSTAT();
            SXERR(g.Qcommon ? "Single Frame for multiple selections" : "Plot Matrix for multiple selections");
            break;
        case pxfn::kApplyDefaults: {
            GGSTATE& st = ggstate();
            // Only the GGSIZES part of the state is overwritten; the other fields keep their
            // values until Keepflag and Sizeflag are set to 2 below.
            static_cast<GGSIZES&>(st) = ggsizes();
            st.Keepflag = 2;
            st.Sizeflag = 2;
            PXPUTBUF(pxheader().Nplot);
            // Marks the plots changed, so giving them up later asks whether to save them.
            s.Qchanged = true;
            SXERR("Size/Color/Font set to default.");
            break;
        }
        case pxfn::kForceDefaults:
            g.Qusedef = !g.Qusedef;
            s.Stdefault = g.Qusedef ? 1 : 0;
            s.Qfixit = true;
            SXSTAT();
            SXERR(g.Qusedef ? "Size/Color/Font for plots from default." : "Size/Color/Font on plot-by-plot basis.");
            break;
        default:
            break;
    }
}

}  // namespace zolm
