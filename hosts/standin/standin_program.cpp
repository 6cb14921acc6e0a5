// A stand-in body for a statistical program. The statistical computations
// of the programs are not part of the system; this body runs the library's
// problem loop around them: the per-run set-up, then for each problem of the
// instructions the standard paragraphs (PLINFO), the page and problem
// heading, a note that no computation took place, and the end of the
// problem. PLINFO ends the run in order when no instructions remain.
#include <string>

#include "flib/instructions/plinfo.h"
#include "flib/instructions/plinfo_wiring.h"
#include "flib/instructions/problem_records.h"
#include "flib/runtime/hooks.h"
#include "flib/runtime/listing.h"
#include "flib/runtime/pcsetups.h"
#include "flib/runtime/pcstuff.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/prthed.h"
#include "flib/runtime/stopit.h"

extern "C" __attribute__((visibility("default"))) void ZOLMPGM() {
    using namespace zolm;
    SETUPS(0, 0);
    PCUNITS& u = pcunits();
    const std::string code(pcstuff().PGMID.data(), 2);
    install_problem_services();
    for (;;) {
        PLINFO();
        // A RESET, or a later block without INPUT, is no new problem.
        if (pcprog().reset_word == 1 || problm().status == 2) continue;
        PRTPAG();
        PRTHED();
        write_record(u.listing_unit(), ' ', "");
        write_record(u.listing_unit(), ' ', "PROGRAM " + code + " IS A STAND-IN: ITS STATISTICAL COMPUTATIONS");
        write_record(u.listing_unit(), ' ', "ARE NOT PART OF THIS SYSTEM.  NO RESULTS ARE COMPUTED.");
        u.page_lines() += 3;
        ENDSUB();
    }
}
