/*
 * Closes a matrix of plots written by a program. Element 33 of f is set to the matrix's last plot
 * while PYDATA writes the closing record, then set back to the first. The plots are reported to
 * the listing through claim_added. When the graphics screen is in use, the offer loops until a key
 * skips, quits the run, or shows the matrix in the viewer, with the screen saved before and
 * restored after.
 */
#include "plot/hostplot/pxmplt.h"

#include <array>
#include <optional>
#include <string>

#include "flib/outplots/plot_hooks.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcconsole.h"
#include "flib/runtime/run/pcfiles.h"
#include "plot/editor/work/pxglobal.h"
#include "plot/hostplot/pltmsg.h"
#include "plot/hostplot/py.h"
#include "plot/hostplot/pykeep.h"
#include "plot/hostplot/pywrite.h"
#include "sx/core/sxscreen.h"

namespace zolm {

void PXMPLT(std::int32_t matrix, PlotArray& f, std::int32_t across, std::int32_t down, std::int32_t width) {
    if (ggluns().LunGG == 0) return;
    const std::int32_t p1 = f.I(33);
    const std::int64_t n64 = static_cast<std::int64_t>(across) * down;
    // The 64-bit product keeps a large across * down from overflowing. A product that is not
    // positive, or reaches a million, counts as no plots, which is reported below as a bug.
    const std::int32_t n = n64 > 0 && n64 < 1000000 ? static_cast<std::int32_t>(n64) : 0;
    const std::int32_t last = p1 + n - 1;
    f.set(33, last);
    PYDATA(f, 0, 0, {0, 0, 0, 0}, "(PXMPLT)", 9999);
    // Stepping Maxdata back one lets the next point written land on the closing record.
    if (pxglobal().Maxdata > 1) --pxglobal().Maxdata;
    f.set(33, p1);

    if (n == 0 || p1 == 0) {
        listing_line("");
        listing_line(" Program Bug in PXMPLT: jplot1/jppx/jppy/jwide =" + fmt_i(p1, 6) + fmt_i(across, 6) +
                     fmt_i(down, 6) + fmt_i(width, 6));
        return;
    }
    // The listing says where the plots went once the keep has put them in
    // the plot file, whether they are offered on the screen or not; with
    // none named they are kept nowhere and nothing is claimed.
    hostplot::claim_added(p1, last, true);
    if (ggluns().Kpdev == 0) return;
    const std::string prompt = last == p1 ? " Plot" + fmt_i(p1, 4) : " Plots" + fmt_i(p1, 4) + " to" + fmt_i(last, 4);
    for (;;) {
        pc_flush_output();  // the listing is on disk before the offer shows
        console_line("");
        console_line(prompt + ":  (S)kip, (Q)uit Run, or ENTER to display ...");
        pcunits().page_lines() = 0;
        const std::optional<std::string> key = services().plot_files.offer_key();
        if (!key) return;
        // An empty answer counts as ENTER. Any key other than ENTER, S or Q asks again.
        const char c = key->empty() ? '\r' : (*key)[0];
        if (c == '\r' || c == '\n') {
            kit::Screen& scr = sx_kit();
            kit::ScreenImage saved{};
            scr.save(saved);
            // Mode 2 of PY reads this as the matrix word, first plot, across, down and width.
            const std::array<std::int32_t, 5> list{matrix, p1, across, down, width};
            hostplot::PY(list, 5, 5, 2);
            scr.restore(saved);
            return;
        }
        if (c == 'Q' || c == 'q') {
            skip_rest_of_run();
            return;
        }
        if (c == 'S' || c == 's') return;
    }
}

}  // namespace zolm
