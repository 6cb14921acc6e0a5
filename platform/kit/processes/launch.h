// The environment of the programs the package starts (a host, a command the
// user typed): the settings the batch driver makes for every program it
// starts, so that a program started from the converter, the menu or data
// entry, run by hand, sees what it sees under the driver.
#pragma once

#include <string>
#include <vector>

namespace zolm::kit {

// The directory of the running program (the package's program directory);
// empty when it cannot be found.
std::string program_directory();

// The environment for a child: ours, with DNEWS (the directory of the news
// file) naming the program directory when it is not set or empty.
std::vector<std::string> child_environment();

}  // namespace zolm::kit
