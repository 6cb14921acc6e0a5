/*
 * Wires the problem services to the group listing hooks.
 */
#include "flib/instructions/plinfo_wiring.h"

#include "flib/instructions/grpidx.h"

namespace zolm {

void install_problem_services() { install_group_listing_hooks(); }

}  // namespace zolm
