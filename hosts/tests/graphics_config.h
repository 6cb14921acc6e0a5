// Test support: a valid graphics configuration ("ZOLMPLOT.CFG") as the
// hardware set-up writes it, for host runs that show plots.
#pragma once

#include <stdexcept>
#include <string>

#include "flib/runtime/base/records.h"
#include "flib/runtime/base/reset.h"
#include "plot/editor/work/pxwork.h"
#include "plot/graphics/ggconfig.h"
#include "plot/graphics/ggrecords.h"

namespace host_test {

// The configuration's bytes: the screen driver file screen_driver (a full
// name, or a name of the program directory) on the console, no plotter or
// printer, the stroke font "SR" and the plot editor's default sizes in pen
// 14. The library's records are reset before and after. A name longer than
// the configuration's 64-character entry is a fault of the test.
inline std::string graphics_config(const std::string& screen_driver) {
    using namespace zolm;
    reset_library();
    PXDEFINI();
    if (!put_text(ggnames().GGdriver[0], screen_driver))
        throw std::invalid_argument("a driver entry holds 64 characters: " + screen_driver);
    put_text(ggnames().GGdevcode[0], "CON:");
    ggsizes().Pencode.fill(14);
    ggstate().Hardcopy = 0;
    const auto bytes = gg_config_bytes();
    reset_library();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace host_test
