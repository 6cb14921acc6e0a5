// A stand-in body for a statistical program. The statistical computations
// of the programs are not part of the system; this body runs the library's
// problem loop around them: the per-run set-up, then for each problem the
// standard data step NEWDAT (banner, problem heading, paragraphs, cases and
// the data-step report), the printer plots the PLOT paragraph asks for, and
// a note that no computation took place. The end
// of the instructions ends the run in order.
#include <algorithm>
#include <array>
#include <string>

#include "flib/casedata/datastep/newdat.h"
#include "flib/casedata/savefile/sfmatrix.h"
#include "flib/instructions/paragraphs/getplt.h"
#include "flib/instructions/paragraphs/pcprog.h"
#include "flib/instructions/paragraphs/probch.h"
#include "flib/outplots/makplt.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/memory.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/problm.h"
#include "flib/runtime/base/workspace.h"
#include "flib/runtime/base/wsarrays.h"
#include "flib/runtime/run/listing.h"
#include "flib/runtime/run/pcsetups.h"

namespace {

// The body's workspace arrays: the data array, the statistics, and the
// plot names, bounds and table of the printer plots, their case buffer and
// images.
enum : std::int32_t {
    DATA = 1,
    NCNT,
    SUMW,
    MEAN,
    SSD,
    XMIN,
    CMIN,
    XMAX,
    CMAX,
    CPD,
    NAMC,
    NAMB,
    CBUF,
    PNAM,
    PMIN,
    PMAX,
    PTAB,
    PEXT,
    PCAS,
    PIMG
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void ZOLMPGM() {
    using namespace zolm;
    SETUPS(0, 0);
    const std::array<Tag, 20> tags{make_tag("DATA"), make_tag("NCNT"), make_tag("SUMW"), make_tag("MEAN"),
                                   make_tag("SSD "), make_tag("XMIN"), make_tag("CMIN"), make_tag("XMAX"),
                                   make_tag("CMAX"), make_tag("CPD "), make_tag("NAMC"), make_tag("NAMB"),
                                   make_tag("CBUF"), make_tag("PNAM"), make_tag("PMIN"), make_tag("PMAX"),
                                   make_tag("PTAB"), make_tag("PEXT"), make_tag("PCAS"), make_tag("PIMG")};
    const std::array<std::int32_t, 20> types{2, 2, 2, 3, 3, 2, 1, 2, 1, 3, 4, 4, 2, 4, 2, 2, 1, 4, 2, 2};
    workspace_startup(false, kWorkspaceWords, tags, types);
    PCUNITS& u = pcunits();
    const std::string code(pcstuff().PGMID.data(), 2);
    const std::string title = "/ STAND-IN FOR PROGRAM " + code + "/";
    std::int32_t scratch = 0;
    for (;;) {
        NewdatArgs a;
        a.data = DATA;
        a.count = NCNT;
        a.sumw = SUMW;
        a.mean = MEAN;
        a.ssd = SSD;
        a.smallest = XMIN;
        a.smallest_case = CMIN;
        a.largest = XMAX;
        a.largest_case = CMAX;
        a.cpd = 0;  // no covariances: each variable uses all its valid values
        a.max_records = 0;
        a.scratch = scratch;
        a.level = 1;
        a.title = title;
        a.precision = 2;
        NEWDAT(a);
        scratch = a.scratch;
        // A RESET, or a later block without INPUT, is no new problem.
        if (pcprog().reset_word == 1 || problm().status == 2) continue;
        // The PLOT paragraph's table is read first: it is the program's own
        // paragraph, and with it every paragraph of the problem has been
        // read, so the text no command read is reported (and the error
        // decision taken on it) before the program writes anything. A
        // problem skipped there, or a run stopped there, saves nothing.
        std::int32_t nnames = 0, extras = 0, rows = 0;
        const std::array<std::int32_t, 3> options{0, 0, 0};
        PINPLT(PNAM, PMIN, PMAX, PTAB, PEXT, nnames, extras, options, rows);
        // The SAVE paragraph keeps the problem's cases as a data set.
        if (problm().save_unit != 0) {
            probch().save_content = name8("DATA");
            // VNAM keeps room for the largest problem so far: only the
            // names of this problem's variables are handed on.
            auto names = ws::blanked_names(ws::VNAM);
            names.resize(static_cast<std::size_t>(std::max(problm().ntotal, 0)), name8(""));
            ws::assign(NAMC, names);
            INSAV2(NAMC, NAMB, CBUF, scratch, 0);
        }
        // The printer plots are drawn from the cases of the scratch file.
        if (rows > 0 && scratch > 0) MAKPLT(PNAM, PMIN, PMAX, PTAB, PCAS, PIMG, scratch, 0, 0, nnames);
        LINUP(3, 0);
        write_record(u.listing_unit(), ' ', "");
        write_record(u.listing_unit(), ' ', "PROGRAM " + code + " IS A STAND-IN: ITS STATISTICAL COMPUTATIONS");
        write_record(u.listing_unit(), ' ', "ARE NOT PART OF THIS SYSTEM.  NO RESULTS ARE COMPUTED.");
        u.page_lines() += 3;
    }
}
