// Connects the case listing's category names to the routine of the library
// that provides them.
#pragma once

namespace zolm {

// Fills the group listing hooks; call once after SETUPS.
void install_problem_services();

}  // namespace zolm
