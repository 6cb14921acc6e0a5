// The problem driver's checks of read and print formats: the print fields
// of the PRINT paragraph's FIELD command, variables read as text but used
// in computations, label variables read as numbers, and the record buffer
// RBUF sized for the data records.
#pragma once

#include <cstdint>
#include <vector>

namespace zolm {

// A print format code: 10 x width + decimals for a number, -10 x width for
// text. The widest field that fits on the narrowest listing line beside the
// case labels.
inline constexpr std::int32_t kMaxPrintWidth = 64;
inline constexpr std::int32_t kDefaultPrintFormat = 82;
inline constexpr std::int32_t kLabelPrintFormat = -40;

class PrintFields {
public:
    // Reads FIELD of the PRINT paragraph: one value per variable, w.d for a
    // number printed in w columns with d decimals (the first digit after
    // the point), -w for text. Returns the number of values given.
    std::int32_t read();
    // Turns the print fields into INTS codes for the variables, with the
    // warnings for text printed as numbers and the reverse and for fields
    // that cannot print; the label variables without one print as text.
    // read holds each variable's read format (INTS before this step).
    void apply(const std::vector<std::int32_t>& read) const;

private:
    std::vector<float> values_;  // the missing-value mark where none is given
};

// Variables read by an A field that a transformation uses as a number.
void check_text_in_computations(const std::vector<std::int32_t>& read);
// Label variables read by a numeric field.
void check_label_reads(const std::vector<std::int32_t>& read);
// RBUF holds a data record (and, when a record fits on a line, the marker
// line under it), in 8-character words.
void size_record_buffer();

// The print format code of a FIELD value; 0 when the value gives no field
// that can print (a zero or too wide width, decimals that leave no room
// for the point).
std::int32_t print_code_of(float field);

}  // namespace zolm
