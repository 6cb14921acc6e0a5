// Connects the problem driver's services (plinfo_hooks()) and the case
// listing's category names to the routines of the library that provide them.
#pragma once

namespace zolm {

// Fills plinfo_hooks() and the group listing hooks; call once after SETUPS.
void install_problem_services();

}  // namespace zolm
