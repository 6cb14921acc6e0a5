// A stand-in body for a statistical program. The statistical computations
// of the programs are not part of the system; this body runs the library's
// problem loop around them: the per-run set-up, then for each problem of the
// instructions the page and problem heading, a note that no computation took
// place, and the end of the problem. The loader ends the run in order when
// no instructions remain.
#include <cctype>
#include <string>
#include <string_view>

#include "flib/instructions/lodbuf.h"
#include "flib/runtime/hooks.h"
#include "flib/runtime/listing.h"
#include "flib/runtime/pcsetups.h"
#include "flib/runtime/pcstuff.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/prthed.h"
#include "flib/runtime/stopit.h"

namespace {

// Whether a paragraph name is FINISH, in either case.
bool is_finish(const zolm::Name8& name) {
    constexpr std::string_view kFinish = "FINISH  ";
    for (std::size_t i = 0; i < kFinish.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != kFinish[i]) return false;
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void ZOLMPGM() {
    using namespace zolm;
    SETUPS(0, 0);
    PCUNITS& u = pcunits();
    const std::string code(pcstuff().PGMID.data(), 2);
    for (;;) {
        Name8 first{};
        LODBUF(first);
        if (is_finish(first)) STOPIT("FINISH", 0);
        u[10] += 1;  // the problem counter
        PRTPAG();
        PRTHED();
        write_record(u.listing_unit(), ' ', "");
        write_record(u.listing_unit(), ' ', "PROGRAM " + code + " IS A STAND-IN: ITS STATISTICAL COMPUTATIONS");
        write_record(u.listing_unit(), ' ', "ARE NOT PART OF THIS SYSTEM.  NO RESULTS ARE COMPUTED.");
        u.page_lines() += 3;
        ENDSUB();
    }
}
