// Helpers for the printer-plot tests: a plot array of its own words, a
// listing of a wide page on which character plots are wanted, and the
// printed lines of a plot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flib/outplots/plot_array.h"
#include "flib/outplots/pltprt.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/records.h"
#include "flib/runtime/tests/print_support.h"

namespace zolm::test {

inline constexpr float kBig = 1.0e30f;

struct Plot {
    explicit Plot(std::int32_t n = 4000) : words(static_cast<std::size_t>(n)), f(words) {}
    Plot(const Plot&) = delete;
    Plot& operator=(const Plot&) = delete;
    std::vector<std::int32_t> words;
    PlotArray f;
};

// A listing of line_size columns and a long page, character plots wanted,
// BIG as the missing-value threshold.
struct PlotListing : Listing {
    explicit PlotListing(std::int32_t line_size = 132) : Listing(line_size, 500) {
        ggluns().Qttplt = true;
        pcmiss().word[0] = kBig;
        pcunits().page_number() = 1;
        pcunits().page_lines() = 0;
    }
};

// The image lines of a plot as PLTPRT prints it alone on the listing.
inline std::string printed(PlotListing& l, PlotArray& f) {
    l.clear();
    PLTPRT(1, f, 0, nullptr);
    return l.text();
}

// The printed lines of a plot's image, one per line, trailing blanks cut
// (for plots that the printing leaves to the plot-kind routines).
inline std::string image_text(const PlotArray& f) {
    std::string s;
    const std::int64_t c = f.I(20);
    for (std::int64_t line = 1; line <= f.I(3); ++line) {
        std::string l;
        for (std::int64_t k = 1; k <= c; ++k) l += f.chr(f.I(2) * 4 + (line - 1) * c + k);
        while (!l.empty() && l.back() == ' ') l.pop_back();
        s += l + "\n";
    }
    return s;
}

}  // namespace zolm::test
