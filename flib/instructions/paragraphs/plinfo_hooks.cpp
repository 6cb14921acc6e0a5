/*
 * Holds the one table of paragraph-reader hooks. It is built on first call from do-nothing
 * defaults and rebuilt from those same defaults whenever the library reset runs.
 */
#include "flib/instructions/paragraphs/plinfo_hooks.h"

#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {
PlinfoHooks default_hooks() {
    PlinfoHooks h;
    h.pyinit = [](std::int32_t) { return PlotStart::failed; };
    h.sfopen = [](bool) { return 0; };
    h.sfirpt = [] {};
    h.pltmsg = [] {};
    h.stack_names = [] { return std::vector<Name8>{}; };
    return h;
}
}  // namespace

PlinfoHooks& plinfo_hooks() {
    static PlinfoHooks h = default_hooks();
    return h;
}

static void reset_plinfo_hooks() { plinfo_hooks() = default_hooks(); }
const LibraryReset plinfo_hooks_joins{reset_plinfo_hooks};

}  // namespace zolm
