/*
 * Holds the plot editor's single global, header and point records, and registers a reset that puts
 * all three back to their starting values.
 */
#include "plot/editor/pxglobal.h"

#include "flib/runtime/reset.h"

namespace zolm {

namespace {

PXGLOBAL g_global;
PXHEADER g_header;
PXPOINT g_point;

void reset_px_records() {
    g_global = PXGLOBAL{};
    // Plotfile restarts as blanks, not zero bytes.
    g_global.Plotfile.fill(' ');
    g_header = PXHEADER{};
    g_point = PXPOINT{};
}

const LibraryReset px_records_joins{reset_px_records};

}  // namespace

PXGLOBAL& pxglobal() { return g_global; }
PXHEADER& pxheader() { return g_header; }
PXPOINT& pxpoint() { return g_point; }

}  // namespace zolm
