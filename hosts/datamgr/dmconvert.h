// The conversion the data manager's command file asks for: the data set of
// the READ file is found and described by the save-file reader (SFOPEN) and
// its cases go into a work file of the store (its rows in memory or on a
// scratch unit); from there the save-file writer (SFTOUT) puts them on the
// SAVE file, which is written as a new file and renamed over the old one
// when complete.
#pragma once

#include <string>
#include <vector>

#include "flib/runtime/base/name8.h"
#include "hosts/datamgr/dmcommand.h"

namespace zolm::dm {

struct Conversion {
    std::string message;               // empty: read; else why nothing was converted
    std::string detail;                // a line under the message that says more ("" none)
    bool listed = false;               // the save-file reader listed why already, in its own words
    bool unstored = false;             // the work file's scratch unit refused a write
    std::vector<std::string> notes;    // values the package cannot hold, set missing
    std::int32_t saved = 0;            // SAVE sentences carried out
    std::vector<std::string> refused;  // why each SAVE refused was not carried out
    std::int32_t cases = 0;
    std::int32_t file = 0;            // the work file's slot
    std::vector<Name8> names;         // the variables, in the file's order
    std::vector<std::string> labels;  // their labels from an outside file ("" none)
};

// Carries out the READ and SAVE commands in their order (the store must be
// set up): each SAVE writes the data set of the READ before it, and one
// that cannot be carried out (a file held or of another kind, the file of
// its READ) is refused in the listing, the others carried out all the
// same. The listing gets each file's description, notes and refusal.
Conversion convert(const std::vector<Command>& commands);

}  // namespace zolm::dm
