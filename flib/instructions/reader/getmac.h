// Expansion of FOR loops and INCLUDE macros in a loaded problem.
#pragma once

#include <string>

namespace zolm {

// Expands the stored problem text of PBUF. expanded tells whether a FOR
// loop or a macro was expanded; the expanded text is then written to the
// expansion scratch file, which becomes the instruction unit, the stored
// text is cleared, and text receives the expanded text for the echo.
// A failure sets the load status of CTLRDR above 2.
void GETMAC(bool& expanded, std::string& text);

}  // namespace zolm
