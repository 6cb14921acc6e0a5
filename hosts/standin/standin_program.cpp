// A stand-in body for a statistical program. The statistical computations
// of the programs are not part of the system; this body runs the library's
// frame of a problem around them: the per-run set-up, the page and problem
// heading, a note that no computation took place, and the end of the problem.
#include <string>

#include "flib/runtime/hooks.h"
#include "flib/runtime/listing.h"
#include "flib/runtime/pcsetups.h"
#include "flib/runtime/pcstuff.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/prthed.h"

extern "C" __attribute__((visibility("default"))) void ZOLMPGM() {
    using namespace zolm;
    SETUPS(0, 0);
    PCUNITS& u = pcunits();
    u[10] += 1;  // the problem counter
    PRTPAG();
    PRTHED();
    const std::string code(pcstuff().PGMID.data(), 2);
    write_record(u.listing_unit(), ' ', "");
    write_record(u.listing_unit(), ' ', "PROGRAM " + code + " IS A STAND-IN: ITS STATISTICAL COMPUTATIONS");
    write_record(u.listing_unit(), ' ', "ARE NOT PART OF THIS SYSTEM.  NO RESULTS ARE COMPUTED.");
    u.page_lines() += 3;
    ENDSUB();
}
