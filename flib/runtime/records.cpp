/*
 * Each accessor returns a function-local static record created on first call. PROBCH's date and
 * time and GGLUNS's plotfile start blank-filled; the other records are value-initialized.
 * reset_records returns the records to that starting state, repeating the blank fills.
 */
#include "flib/runtime/records.h"

namespace zolm {

PROBLM& problm() { static PROBLM r; return r; }
PROBKEEP& probkeep() { static PROBKEEP r; return r; }
PROBCH& probch() {
    static PROBCH r = [] {
        PROBCH p;
        p.date.fill(' ');
        p.time.fill(' ');
        return p;
    }();
    return r;
}
CTLHED& ctlhed() { static CTLHED r; return r; }
PCPROG& pcprog() { static PCPROG r; return r; }
TRANCNT& trancnt() { static TRANCNT r; return r; }
LPPLOT& lpplot() { static LPPLOT r; return r; }
GGLUNS& ggluns() {
    static GGLUNS r = [] {
        GGLUNS g;
        g.plotfile.fill(' ');
        return g;
    }();
    return r;
}

void reset_records() {
    problm() = PROBLM{};
    probkeep() = PROBKEEP{};
    // Only date and time are reset in PROBCH; its other fields keep their values.
    probch().date.fill(' ');
    probch().time.fill(' ');
    ctlhed() = CTLHED{};
    pcprog() = PCPROG{};
    trancnt() = TRANCNT{};
    lpplot() = LPPLOT{};
    ggluns() = GGLUNS{};
    ggluns().plotfile.fill(' ');
}

}  // namespace zolm
