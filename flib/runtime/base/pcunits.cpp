#include "flib/runtime/base/pcunits.h"

#include "flib/runtime/base/reset.h"

namespace zolm {

namespace {

PCUNITS batch_start() {
    PCUNITS u;
    u[1] = 4;    // bytes per workspace word
    u[2] = 8;    // characters per name unit
    u[4] = 80;   // instruction line length
    u[5] = 5;    // instruction unit
    u[6] = 6;    // listing unit
    u[7] = 132;  // line size
    u[13] = 2;
    u[14] = 59;  // page length
    u[17] = 1;   // NDEBUG
    u[19] = 3;   // print level
    u[20] = 3;   // ERRLEV
    u[23] = 1;   // words per element of types 1..4
    u[24] = 1;
    u[25] = 2;
    u[26] = 2;
    u[28] = 4;  // characters per word
    return u;
}

}  // namespace

PCUNITS& pcunits() {
    static PCUNITS u = batch_start();
    return u;
}

static void reset_pcunits() { pcunits() = batch_start(); }
const LibraryReset pcunits_joins{reset_pcunits};

PCMISS& pcmiss() {
    static PCMISS m;
    return m;
}

INCHAR& inchar() {
    static INCHAR c = [] {
        INCHAR v;
        v.text.fill(' ');
        return v;
    }();
    return c;
}

const LibraryReset pcmiss_joins{[] {
    pcmiss() = PCMISS{};
    inchar().text.fill(' ');
}};

}  // namespace zolm
