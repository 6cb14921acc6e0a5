// The plot program's command line: "ZOLMPLOT {plotfile} {/T|/D}".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/files/names.h"

namespace zolm {

// The longest word the command line takes: a plot file's name may be as
// long as the system takes.
inline constexpr std::size_t kMaxPlotArgument = kit::kMaxPathName;

struct PlotArgs {
    bool ok = true;
    std::int32_t ndebug = 1;  // 2 after /T, 4 after /D (the last switch counts)
    std::string plotfile;     // the word that is not a switch, as given
    std::string bad_word;     // the word refused when not ok
};

// Each word is examined in turn: one whose first two characters, upper-cased,
// are "/D" or "/T" is a switch, unless it holds a further "/" (a path such
// as /tmp/a.plt); the first other word is the plot file; a second such
// word, or a word longer than kMaxPlotArgument, is refused.
PlotArgs parse_plot_args(const std::vector<std::string>& words);

// The two lines shown for a refused command line.
std::vector<std::string> plot_usage_lines(const std::string& bad_word);

}  // namespace zolm
