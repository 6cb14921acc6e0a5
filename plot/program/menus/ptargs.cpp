#include "plot/program/menus/ptargs.h"

namespace zolm {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether w is a switch: its first two characters, upper-cased, are "/D"
// or "/T" (a longer word such as /DEBUG counts by them), unless a further
// "/" makes it a path (/tmp/a.plt, /dev/...), which names the plot file.
char switch_letter(const std::string& w) {
    if (w.size() < 2 || w[0] != '/') return 0;
    const char c = upper(w[1]);
    if (c != 'D' && c != 'T') return 0;
    return w.find('/', 1) == std::string::npos ? c : 0;
}

}  // namespace

PlotArgs parse_plot_args(const std::vector<std::string>& words) {
    PlotArgs a;
    for (const std::string& w : words) {
        if (w.empty()) continue;
        if (w.size() > kMaxPlotArgument) {
            a.ok = false;
            a.bad_word = w;
            return a;
        }
        const char letter = switch_letter(w);
        if (letter == 'D') {
            a.ndebug = 4;
        } else if (letter == 'T') {
            a.ndebug = 2;
        } else if (a.plotfile.empty()) {
            a.plotfile = w;
        } else {
            a.ok = false;
            a.bad_word = w;
            return a;
        }
    }
    return a;
}

std::vector<std::string> plot_usage_lines(const std::string& bad_word) {
    return {"Bad ZOLMPLOT argument: " + bad_word, "Usage: ZOLMPLOT {plotfile} {/T|/D}"};
}

}  // namespace zolm
