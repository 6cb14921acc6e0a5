#include "plot/editor/work/pxglobal.h"

#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {

// The bookkeeping as a run starts: no plots, a blank plot-file name (also
// in a program that starts without the library's reset).
PXGLOBAL fresh_global() {
    PXGLOBAL g;
    g.Plotfile.fill(' ');
    return g;
}

PXGLOBAL g_global = fresh_global();
PXHEADER g_header;
PXPOINT g_point;

void reset_px_records() {
    g_global = fresh_global();
    g_header = PXHEADER{};
    g_point = PXPOINT{};
}

const LibraryReset px_records_joins{reset_px_records};

}  // namespace

PXGLOBAL& pxglobal() { return g_global; }
PXHEADER& pxheader() { return g_header; }
PXPOINT& pxpoint() { return g_point; }

}  // namespace zolm
