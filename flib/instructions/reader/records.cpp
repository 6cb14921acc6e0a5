#include "flib/instructions/reader/records.h"

#include <algorithm>

#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/base/services.h"

namespace zolm {

PBUF& pbuf() {
    static PBUF b;
    return b;
}
CTLRDR& ctlrdr() {
    static CTLRDR c;
    return c;
}
PROBOP& probop() {
    static PROBOP p;
    return p;
}
RUNFLG& runflg() {
    static RUNFLG r;
    return r;
}
TRANBK& tranbk() {
    static TRANBK t;
    return t;
}

static void reset_instruction_records() {
    pbuf() = PBUF{};
    ctlrdr() = CTLRDR{};
    probop() = PROBOP{};
    runflg() = RUNFLG{};
    tranbk() = TRANBK{};
}
const LibraryReset instruction_records_joins{reset_instruction_records};

// The problem's flags that the listing, the error decision and the variable
// table read below this layer, in every program that reads instructions.
static void instruction_services(Services& s) {
    s.listing.subproblem = [] { return problm().status == 2; };
    s.codebook.stated_values = [] { return !probop().suppress_values; };
}
const StandardServices instruction_services_joins{instruction_services};

}  // namespace zolm
