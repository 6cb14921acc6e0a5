// The input-format steps of the problem driver: the record length of the
// data (PLINF3), the FORMAT compiled into the workspace array FORQ for the
// case reader, the placement check of the input variables, the whole-record
// reading format and the print formats derived from the read formats.
#pragma once

#include <cstdint>
#include <vector>

namespace zolm {

// Extra words kept behind the compiled format in FORQ: its compiled length
// is the size of FORQ less this.
inline constexpr std::int32_t kFormatSpare = 5;

// For a problem that reads variables in a free form (input kind 4 or more):
// the record length is reclen when positive, else the instruction line
// length when the data follow the instructions, else 80. Clears the free
// reader's column and the data-error count.
void PLINF3(std::int32_t reclen);

class InputFormat {
public:
    // Compiles the FORMAT text into FORQ (its words 1..n, then kFormatSpare
    // zero words) and places the input variables, setting the records per
    // case and the record length (recl when given, else the longest
    // record). False when the error decision skips the problem.
    bool compile(std::int32_t recl);
    // Builds the reading format of whole records (INCHAR characters 37 to
    // 60) and reports the data format.
    void analyse() const;
    // Prints the input-variable table and gives every variable without a
    // print format in INTS one made from its read format.
    void print_formats() const;

private:
    std::vector<std::int32_t> table_;  // six words per input value
};

}  // namespace zolm
