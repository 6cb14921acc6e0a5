// The configuration-files form of NETWORK CONFIGURE: the names of the
// editor's and the graphics' configuration files.
#pragma once

#include <cstdint>

namespace zolm {

// cancelled 1 after "Cancel" or Escape, else 0. "Yes" stores both names
// and rewrites the configuration file; anything else changes nothing.
void MXCONFIG(std::int16_t& cancelled);

}  // namespace zolm
