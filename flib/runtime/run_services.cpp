/*
 * Ties the listing services to the run's unit table, then connects the core's unit hooks.
 */
#include "flib/runtime/run_services.h"

#include "flib/runtime/flunit.h"
#include "flib/runtime/services.h"

namespace zolm {

void install_run_services() {
    units::Units& table = run_units();
    install_listing_services(table);
    connect_unit_hooks();
}

}  // namespace zolm
