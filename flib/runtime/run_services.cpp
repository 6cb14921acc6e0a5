#include "flib/runtime/run_services.h"

#include "flib/runtime/flunit.h"
#include "flib/runtime/services.h"
#include "platform/units/units.h"

namespace zolm {

void install_run_services() {
    units::Units& table = run_units();
    install_listing_services(table);
    connect_unit_hooks();
    ServiceHooks& sv = service_hooks();
    sv.flskip = [](std::int32_t kind) { FLSKIP(kind); };
    // The table's files first (scratch files removed), then whatever else
    // was opened on a unit outside the table.
    sv.close_all_units = [] {
        close_all_units();
        units::Units& u = run_units();
        for (int unit = 0; unit <= units::kMaxUnit; ++unit) {
            if (u.is_open(unit)) u.close(unit);
        }
    };
}

}  // namespace zolm
