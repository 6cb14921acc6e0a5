/*
 * Turns the printer-plot settings into a statistics request and drives the print of one or two
 * scatter plots: a new page, an error check, completion of tallied plots, the statistics added to
 * each plot, then PLTPRT.
 */
#include <algorithm>

#include "flib/outplots/pltprt.h"
#include "flib/outplots/pltqqq.h"
#include "flib/outplots/pltsta.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

std::int32_t plot_statistics_code(std::int32_t s, std::int32_t line) {
    // s = 3 gives 1 << 3 = 8, s = 2 gives 8 as well, and s = 25 is held to 20, giving 2^20; with a
    // line, s = 3 gives 24.
    std::int32_t code = s == 2 ? 8 : 1 << std::clamp(s, 0, 20);
    if (line > 0) code *= 3;
    return code;
}

void PLTPRA(std::int32_t nleft, PlotArray& f1, std::int32_t llen1, std::string_view ltxt1, std::int32_t n2,
            PlotArray* f2, std::int32_t llen2, std::string_view ltxt2, std::span<const std::int32_t> set) {
    PRTPAG();
    std::int32_t answer = 1;
    IUSERR(answer, 2);
    // When IUSERR leaves answer at 0, nothing is completed or printed.
    if (answer == 0) return;
    // Settings missing from a short span read as 0, which means no rank marks and statistics code
    // 1.
    const auto setting = [&](std::size_t k) { return k < set.size() ? set[k] : 0; };
    const bool two = n2 > 0 && f2 != nullptr;
    complete_tallied_plot(f1, setting(2), llen1, ltxt1);
    if (two) complete_tallied_plot(*f2, setting(2), llen2, ltxt2);
    const std::int32_t istat = plot_statistics_code(setting(0), setting(1));
    PLTSTA(f1, istat);
    if (two) PLTSTA(*f2, istat);
    PLTPRT(nleft, f1, n2, f2);
}

}  // namespace zolm
