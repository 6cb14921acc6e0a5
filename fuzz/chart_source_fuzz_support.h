// Shared by the chart-source fuzz targets: a fresh library with the chart
// scratch files in a private directory, removed after each input.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <string>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "fuzz/fuzz_folder.h"
#include "plot/program/sources/ptscratch.h"

namespace zolm::fuzz {

inline void start_chart_source() {
    static const std::string dir = fuzz_support::fuzz_folder("chart-fuzz") + "/";
    reset_library();
    put_text(pcstuff().SCRPATH, dir);
}

inline void end_chart_source() { remove_chart_scratch(); }

}  // namespace zolm::fuzz
