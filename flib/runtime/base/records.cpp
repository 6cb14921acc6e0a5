/*
 * Keeps one instance of each shared problem and run record, each built on first use, and joins
 * them to reset_library(). Date, time and plot-file texts start as blanks, not zero bytes, and the
 * reset blanks them again.
 */
#include "flib/runtime/base/records.h"

#include "flib/runtime/base/reset.h"

namespace zolm {

PROBKEEP& probkeep() {
    static PROBKEEP r;
    return r;
}
PROBHEAD& probhead() {
    static PROBHEAD r = [] {
        PROBHEAD p;
        p.date.fill(' ');
        p.time.fill(' ');
        return p;
    }();
    return r;
}
CTLHED& ctlhed() {
    static CTLHED r;
    return r;
}
PCPROGW& pcprogw() {
    static PCPROGW r;
    return r;
}
TRANCNT& trancnt() {
    static TRANCNT r;
    return r;
}
LPPLOT& lpplot() {
    static LPPLOT r;
    return r;
}
GGLUNS& ggluns() {
    static GGLUNS r = [] {
        GGLUNS g;
        g.plotfile.fill(' ');
        return g;
    }();
    return r;
}

PTFLAGS& ptflags() {
    static PTFLAGS r;
    return r;
}

static void reset_records() {
    probkeep() = PROBKEEP{};
    probhead().date.fill(' ');
    probhead().time.fill(' ');
    ctlhed() = CTLHED{};
    pcprogw() = PCPROGW{};
    trancnt() = TRANCNT{};
    lpplot() = LPPLOT{};
    ggluns() = GGLUNS{};
    // GGLUNS{} leaves plotfile zeroed, so it is blanked after the assignment.
    ggluns().plotfile.fill(' ');
    ptflags() = PTFLAGS{};
}
const LibraryReset records_joins{reset_records};

}  // namespace zolm
