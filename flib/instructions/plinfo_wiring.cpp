#include "flib/instructions/plinfo_wiring.h"

#include <cstdint>

#include "flib/instructions/grpidx.h"
#include "flib/instructions/ingrp.h"
#include "flib/instructions/problem_records.h"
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
    install_group_listing_hooks();
}

}  // namespace zolm
