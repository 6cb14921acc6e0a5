#include "plot/program/menus/ptargs.h"

namespace zolm {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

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
        const std::string head = w.size() >= 2 ? std::string{upper(w[0]), upper(w[1])} : std::string{};
        if (head == "/D") {
            a.ndebug = 4;
        } else if (head == "/T") {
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
