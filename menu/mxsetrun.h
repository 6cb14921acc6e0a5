// The run-settings form of SINGLE and NETWORK CONFIGURE: the five SETRUN
// defaults as button rows, saved to the configuration file on "Yes".
#pragma once

#include <cstdint>

namespace zolm {

// go_on 1 after "Yes" or "No" (the chain goes on), 0 after "Cancel" or
// Escape. Anything but "Yes" puts the five SETRUN words back.
void MXSETRUN(std::int16_t& go_on);

}  // namespace zolm
