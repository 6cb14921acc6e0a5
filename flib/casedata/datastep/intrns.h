// Re-running transformations over stored cases: a program that keeps the
// cases of a problem in a file of its own lets the user give a further
// TRANSFORM paragraph later in the run. INTRNS compiles it into block 1,
// runs it over every stored case and hands back a new file of transformed
// cases with the problem's description brought up to date; INTRAN does the
// same for records of another layout.
#pragma once

#include <cstdint>

namespace zolm {

// Stored cases are unformatted records: missing-value count (32-bit
// integer), case number (32-bit integer), weight (32-bit real), then NV
// values (32-bit reals), the case vector first; a weight of -100 ends them.
//
// IUNIT: the stored cases (on return: the unit of the new, rewound file,
// whose records hold NV + NEW values, the new variables right after the
// case vector). IDER: a file of one record per case with the values of the
// derived variables (0 or less: none). NV: values per record (on return:
// NV + NEW). JDER: workspace index of the derived variables' names (0:
// none); the statements may use them after the problem's own variables.
// After an error (the compiler's, derived variables without their file, a
// damaged record) the stored cases stay on IUNIT, rewound, and the
// problem's description is unchanged.
void INTRNS(std::int32_t& IUNIT, std::int32_t IDER, std::int32_t& NV, std::int32_t JDER);

// INTRNS for records of NV 32-bit words that hold the case vector from word
// IFIRST on and the weight at word |IWT| (a real, or an integer when IWT is
// negative); other words are carried along. The new variables follow the
// case vector, moving the words after it (and a weight there: IWT comes
// back moved by their number). ANSWER: the error decision (IUSERR) taken
// at the end, after an error as well.
void INTRAN(std::int32_t& IUNIT, std::int32_t& NV, std::int32_t IFIRST, std::int32_t& IWT, std::int32_t& ANSWER);

}  // namespace zolm
