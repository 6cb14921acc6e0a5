#include "flib/instructions/reader/records.h"

#include <algorithm>

#include "flib/runtime/base/reset.h"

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

}  // namespace zolm
