// An SPSS portable file or a SAS transport file turned into a portable
// file of the package for the data manager's READ sentence. Every number
// keeps the precision a case value of the package has (single precision):
// no value is rounded to the print format the outside file gives it. A
// number beyond the single-precision range becomes missing, with a note
// that names its case and variable.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/portwrite/narrowed.h"
#include "hosts/datamgr/dmcommand.h"

namespace zolm::dm {

struct ForeignRead {
    std::string message;              // empty: written
    std::vector<std::string> notes;   // values set missing
    std::vector<std::string> labels;  // the variables' labels, in the package's set ("" none)
};

// Writes the portable file temp (code "DATA", the file's label, blank when
// it gives none: an SPSS portable file never does) from the
// READ sentence's outside file. A value at or above the package's missing
// code M (M, 2 M and -2 M are codes, not values) becomes missing with a
// note, as does one beyond single precision; one below the smallest
// single-precision number becomes 0 with a note. Texts come in the
// package's character set; a note names the variables whose texts held
// characters it lacks. A note for the
// data set names the variables whose own missing values (SPSS) are read as
// values and those whose texts are cut to 4 characters. The variables'
// labels are kept in labels for an outside target that holds them.
ForeignRead foreign_to_portable(const Command& c, const std::string& temp);

// The names, the check of written digits and the note of numbers beyond
// single precision, shared with the converter's writer.
using convert::listed_names;
using convert::NarrowedValues;
using convert::written_digits_kept;

}  // namespace zolm::dm
