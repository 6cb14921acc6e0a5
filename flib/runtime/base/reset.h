// One reset for the whole library: every named record of the library and
// the program's services return to their start state, as a program finds
// them when it starts (the standard services).
// Tests and fuzz targets call reset_library() before each case; a record
// joins it where the record is defined, with one LibraryReset beside it.
#pragma once

namespace zolm {

// Returns every named record linked into the program, and its services, to
// their start state.
void reset_library();

// Joins the reset of one record to reset_library(). Define one
// at namespace scope in the file that defines the record, so the reset is
// linked wherever the record is.
class LibraryReset {
public:
    explicit LibraryReset(void (*reset)());
};

}  // namespace zolm
