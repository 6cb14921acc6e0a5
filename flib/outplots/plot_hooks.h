// What the printer plots hand to the plot work files and the graphics side
// of a group host: the work-file writer (plot headers, point and closing
// records) and the count of plots it holds. The defaults write nothing, so
// the printer plots stand alone until a writer is connected;
// reset_library() restores them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "flib/outplots/plot_array.h"

namespace zolm {

struct PlotFileHooks {
    // Opens the plot in the work file (PYHEAD): titles and log codes of the
    // horizontal and the vertical axis.
    std::function<void(PlotArray& f, std::string_view xtitle, std::int32_t xlog, std::string_view ytitle,
                       std::int32_t ylog)>
        pyhead;
    // One record of the data work file (PYDATA): a point (code 10), the
    // closing of a plot (code -1) or the closing record (code 9999).
    std::function<void(PlotArray& f, float x, float y, const std::array<char, 4>& symbol, std::string_view tag,
                       std::int32_t code)>
        pydata;
    // A printer histogram's counts as the points of its plot, with a count
    // axis (PYHIST): first lower bound, interval width, least axis top.
    std::function<void(PlotArray& f, std::span<const std::int32_t> counts, float first, float width,
                       std::int32_t least_top)>
        pyhist;
    // Plots in the work file (Maxplt).
    std::function<std::int32_t()> plot_count;
    // Lowers the data work file's record counter by one, so that the next
    // point record overwrites the closing record.
    std::function<void()> reopen_data;
    // Shows plot number n of the work file in the plot viewer (PY), the
    // screen saved before and restored after.
    std::function<void(std::int32_t n)> show_plot;
    // The answer to an offer of the viewer: the key typed, as a line (empty
    // for ENTER); nullopt when no key can be had. The default reads a line
    // of the keyboard.
    std::function<std::optional<std::string>()> offer_key;
};

PlotFileHooks& plot_file_hooks();
// The plot work files are in use (LunGG above 0).
bool plot_work_files();

}  // namespace zolm
