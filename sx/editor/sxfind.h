// The editor's search commands: "Find" (40) asks for a search text and a
// direction, "Find Next" (39) repeats the last search, "Find/Replace" (38)
// also asks for a replacement and offers each occurrence for replacing.
// Directions: 1 forward, 2 backward, 3 forward from line 1. Matching turns
// a to z into capitals and compares every other character code as it is.
#pragma once

#include <string>
#include <string_view>

#include "sx/core/sxlines.h"

namespace zolm {

// The column (1-based) of an occurrence of text lying wholly within
// columns first..last of line: forward the first, backward the last (which
// may overlap others); 0 when none or text is empty.
int sx_find_in_line(std::string_view line, std::string_view text, int first, int last, bool backward);

// Searches columns first..last of text (line line) and then the following
// (direction 1, 3) or preceding (2) lines of the text. Found: line, text,
// first and last tell where, Col is just after the occurrence (forward) or
// at it (backward); with show the occurrence is marked (or a block being
// marked stretches to it) and brought into view.
bool SXFIND2(LineIndex rx, std::string& text, std::string_view search, int direction, int& first, int& last, int& line,
             bool show);

// The Find (action 40) or Find/Replace (38) dialog; function 1 when
// cancelled. The texts and Fdir are edited in place.
void SXFWIND(int action, int& function, int& key);

// The question at an occurrence: choice 1 Yes, 2 No, 3 Rest, 4 Quit;
// function 1 after Quit or ESCAPE.
void SXREPL(int& choice, int& function, int& key);

// Runs search command action (38, 39 or 40).
void SXFIND(LineIndex rx, int action);

}  // namespace zolm
