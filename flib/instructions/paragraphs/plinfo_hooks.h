// The hooks through which PLINFO and its paragraph readers reach parts of
// the package above the instruction reader or not built here. One table,
// reached through plinfo_hooks(); reset_library() restores the defaults,
// which do nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "flib/runtime/base/name8.h"

namespace zolm {

// What a start of the plot work files and graphics gave: both; the work
// files only (the graphics could not start: plots are kept, not shown);
// neither.
enum class PlotStart { started, not_shown, failed };

struct PlinfoHooks {
    // Starts the plot work files and graphics (PYINIT) in a mode (the
    // default fails: GRAPH falls back to character plots).
    std::function<PlotStart(std::int32_t mode)> pyinit;
    // Opens the input data set of the save file (SFOPEN); returns its unit,
    // 0 when none was found. With directory, the table of contents first.
    std::function<std::int32_t(bool directory)> sfopen;
    // Reports the save-file input (SFIRPT).
    std::function<void()> sfirpt;
    // The plotting note of the problem summary (PLTMSG).
    std::function<void()> pltmsg;
    // STACK of the GROUP paragraph, else of the CATEG paragraph (up to 5
    // names); empty when none is given.
    std::function<std::vector<Name8>()> stack_names;
};

PlinfoHooks& plinfo_hooks();

}  // namespace zolm
