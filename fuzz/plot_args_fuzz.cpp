// The plot program's command line on arbitrary words (split at NUL bytes):
// a line taken names at most one plot file, of any length up to a path's,
// and sets the debug level 1, 2 or 4; a line refused names the word, and
// the usage lines for it can be shown.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/program/menus/ptargs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.emplace_back();
        } else {
            words.back() += static_cast<char>(data[i]);
        }
    }
    const zolm::PlotArgs a = zolm::parse_plot_args(words);
    if (a.ok) {
        if (a.plotfile.size() > zolm::kMaxPlotArgument) __builtin_trap();
        if (a.ndebug != 1 && a.ndebug != 2 && a.ndebug != 4) __builtin_trap();
    } else {
        if (zolm::plot_usage_lines(a.bad_word).empty()) __builtin_trap();
    }
    return 0;
}
