/*
 * Draws a histogram into a frame a builder has left ready, with header word 1 equal to 2. A legend
 * line comes first. Each count then becomes a column of symbols rising from the bottom data line,
 * one character for each vertical step of cases. The counts finally go to the plot work file.
 */
#include "flib/outplots/plthis.h"

#include <algorithm>
#include <string>

#include "flib/outplots/plot_hooks.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/numconv.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

void PLTHIS(PlotArray& f, std::span<const std::int32_t> count, std::int32_t nbar, const PlotSymbol& sym,
            std::int32_t lunit, float first, float width, std::int32_t least_top) {
    if (f.I(1) != 2) return;
    // The cases one character stands for: the vertical step, a part of a
    // case counting as a whole one.
    const std::int32_t u = std::max(1, static_cast<std::int32_t>(std::clamp(f.F(13) + 0.9f, -1.0e9f, 1.0e9f)));
    if (character_plots()) {
        const std::string s(1, sym[0]);
        LINUP(1, 0);
        if (u == 1) {
            write_line(lunit, " EACH '" + s + "' REPRESENTS 1 RESPONSE.");
        } else {
            write_line(lunit, " '" + s + "' REPRESENTS" + fmt_i(u, 7) + " RESPONSES, '*' REPRESENTS LESS THAN" +
                                  fmt_i(u, 7) + " RESPONSES.");
        }
    }
    const std::int64_t nx = f.I(9), ny = f.I(10);
    const std::int64_t c = static_cast<std::int64_t>(f.I(4)) * chars_per_word();
    const std::int64_t origin = f.I(21);
    // Bars beyond the data columns or the caller's counts are not drawn.
    const std::int64_t bars = std::min<std::int64_t>({nbar, static_cast<std::int64_t>(count.size()), nx + 1});
    for (std::int64_t i = 1; i <= bars; ++i) {
        const std::int64_t n = count[static_cast<std::size_t>(i - 1)];
        if (n <= 0) continue;
        // Bars never pass the top data line: h is capped at ny, so a bar holds at most ny + 1
        // cells. With u = 3 and a count of 7, h = 2: two full cells cover 6 cases and a '*' goes
        // in the third.
        const std::int64_t h = std::min(ny, (n - 1) / u);
        for (std::int64_t j = 1; j <= h + 1; ++j) {
            // origin (header word 21) is the first data column of the bottom data line; each row
            // up is one line width c back in the image.
            const std::int64_t cell = origin + (i - 1) - (j - 1) * c;
            if (j * u <= n) {
                f.put_image(cell, sym[0]);
            } else {
                f.put_image(cell, '*');
                break;
            }
        }
    }
    if (plot_work_files()) {
        const auto n =
            static_cast<std::size_t>(std::clamp<std::int64_t>(nbar, 0, static_cast<std::int64_t>(count.size())));
        services().plot_files.pyhist(f.words(), count.first(n), first, width, least_top);
    }
}

}  // namespace zolm
