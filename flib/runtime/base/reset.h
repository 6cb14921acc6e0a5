// One reset for the whole library: every named record and hook table of the
// library returns to its start state, as a program finds it when it starts.
// Tests and fuzz targets call reset_library() before each case; a record
// joins it where the record is defined, with one LibraryReset beside it.
#pragma once

namespace zolm {

// Returns every named record and hook table linked into the program to its
// start state.
void reset_library();

// Joins the reset of one record or hook table to reset_library(). Define one
// at namespace scope in the file that defines the record, so the reset is
// linked wherever the record is.
class LibraryReset {
public:
    explicit LibraryReset(void (*reset)());
};

}  // namespace zolm
