#include "flib/instructions/plinfo_wiring.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "flib/instructions/grpidx.h"
#include "flib/instructions/ingrp.h"
#include "flib/instructions/problem_records.h"
#include "flib/instructions/records.h"
#include "flib/instructions/trcomp.h"
#include "flib/instructions/trerr.h"
#include "flib/runtime/pcstuff.h"
#include "flib/runtime/prthed.h"

namespace zolm {

void install_problem_services() {
    auto& h = plinfo_hooks();
    h.prtnws = [] { PRTNWS(); };
    h.data_path = [] { return trimmed(pcstufx().DATPATH); };
    h.data_type = [] { return trimmed(pcstufx().DATTYPE); };
    // GETCCM reports its own errors; the driver's error decision follows.
    h.getccm = [](std::int32_t nvars) {
        std::int32_t error = 0;
        GETCCM(nvars, 0, error, {});
    };
    // The TRANSFORM paragraph: new variables may be defined when the
    // VARIABLE paragraph gave no ADD; their names follow the problem's in
    // VNAM. The compiler's error words wait for RDTERR.
    auto error = std::make_shared<std::array<std::int32_t, 3>>();
    h.rdtran = [error](std::int32_t& added, std::int32_t nvars) {
        auto& [number, stmt, pos] = *error;
        std::vector<Name8> names = ws_names(ws::VNAM);
        RDTRAN(nvars, number, stmt, pos, 1, names, added);
        if (added > 0) ws_store(ws::VNAM, names);
        auto& e = tranbk().entry[0];
        ++e.generation;
        return e.ncode;
    };
    h.rdterr = [error] {
        auto& [number, stmt, pos] = *error;
        RDTERR(number, stmt, pos, 1);
    };
    install_group_listing_hooks();
}

}  // namespace zolm
