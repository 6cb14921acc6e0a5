// The program-defaults form of SINGLE and NETWORK CONFIGURE: directories and
// file types of the package's files, the printer port and the seven screen
// colours, saved to the configuration file on "Yes".
#pragma once

#include <cstdint>

namespace zolm {

// cancelled 1 after "Cancel" or Escape, else 0. "Yes" stores the form's
// values and rewrites the configuration file; anything else changes
// nothing and puts back the colours chosen on the form.
void MXCUSTOM(std::int16_t& cancelled);

}  // namespace zolm
