// The paged listing: LINUP reserves lines on the current page and starts a
// new one when they do not fit; PRTPAG numbers the new page, writes its
// heading (page number, program code, title) and is where screen output
// pauses (the pager of the program's services) or moves from the file to the
// screen when a key was pressed.
#pragma once

#include <cstdint>

namespace zolm {

// Reserves lines: nbuf written through the output line buffer (counted by
// its writer), ndirect written by the caller's own statements (counted here).
void LINUP(std::int32_t ndirect, std::int32_t nbuf);

// Starts a new page; assembles the heading in the output line buffer, which
// must be empty.
void PRTPAG();

}  // namespace zolm
