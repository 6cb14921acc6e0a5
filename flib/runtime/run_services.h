// The services of one run of a program of the statistical side, wired
// together: listing, messages, error decisions and the orderly stop write
// through the run's unit table (run_units()), the core's unit hooks point at
// the unit and file table.
#pragma once

namespace zolm {

// Called once at set-up, before the first listing line; tests call it to run
// code the way a host does.
void install_run_services();

}  // namespace zolm
