// An SPSS portable file or a SAS transport file turned into a portable
// file of the package for the data manager's READ sentence. Every number
// keeps the precision a case value of the package has (single precision):
// no value is rounded to the print format the outside file gives it. A
// number beyond the single-precision range becomes missing, with a note
// that names its case and variable.
#pragma once

#include <string>
#include <vector>

#include "hosts/datamgr/dmcommand.h"

namespace zolm::dm {

struct ForeignRead {
    std::string message;             // empty: written
    std::vector<std::string> notes;  // values set missing
};

// Writes the portable file temp (code "DATA") from the READ sentence's
// outside file.
ForeignRead foreign_to_portable(const Command& c, const std::string& temp);

}  // namespace zolm::dm
