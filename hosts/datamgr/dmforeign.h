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

#include "hosts/datamgr/dmcommand.h"

namespace zolm::dm {

struct ForeignRead {
    std::string message;              // empty: written
    std::vector<std::string> notes;   // values set missing
    std::vector<std::string> labels;  // the variables' labels, in the package's set ("" none)
};

// Writes the portable file temp (code "DATA", the file's label) from the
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

// Names for a note: up to 8, then how many more ("A, B AND 3 MORE").
std::string listed_names(const std::vector<std::string>& names);

// Whether the number written as text (a field of a portable file's case
// lines: "45.200001", "0.121824942E+02", "45.20000000000000") is given back
// by its single: the single's shortest decimal is the number, or the
// single, written with as many significant digits as the text has, is the
// text's number. The single of 45.200001 writes as 45.200001 and loses
// nothing; that of 99999999.9999 writes as 100000000.0000. A text that is
// no finite number is given back.
bool written_digits_kept(std::string_view text);

// The variables whose values hold more digits than the package's single
// precision keeps, for a note of every source: their names, the case of
// the first such value and what it became ("X, 123456789012.5 BECOMES
// 123456790000").
struct NarrowedValues {
    std::vector<std::string> names;
    std::int64_t count = 0;
    std::int64_t first_case = 0;
    std::string first;
    // Counts one value v of the variable name in case number row.
    void add(const std::string& name, double v, std::int64_t row);
    // The note; empty when no value was narrowed.
    std::string note() const;
};

}  // namespace zolm::dm
