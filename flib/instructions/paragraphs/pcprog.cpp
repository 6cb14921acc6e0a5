/*
 * Keeps the single PCPROG instance and registers a library reset that restores its defaults.
 */
#include "flib/instructions/paragraphs/pcprog.h"

#include "flib/runtime/base/reset.h"

namespace zolm {

PCPROG& pcprog() {
    static PCPROG p;
    return p;
}

static void reset_pcprog() { pcprog() = PCPROG{}; }
const LibraryReset pcprog_joins{reset_pcprog};

}  // namespace zolm
