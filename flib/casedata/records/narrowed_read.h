// Numbers read from text with more significant digits than the package's
// single precision gives back (123456789 is read as 123456792): the field
// readers flag such a value as they convert it, and the data step lists
// one note per variable that had one, with its first example.
#pragma once

#include <cstdint>
#include <span>

#include "flib/runtime/base/name8.h"

namespace zolm::readers {

// Whether the single f (not negative) gives back the number digits x
// 10^power as it was written: its shortest decimal is the number, or f
// written with as many significant digits as digits has (trailing zeros
// count: they are the precision written) is the number. 45.2 and
// 45.200001 are given back; 123456789 and 1234.567891 are not.
bool single_gives_back(std::uint64_t digits, std::int64_t power, float f);

// The last field this thread converted lost digits: the number as
// written and its significant digits.
struct NarrowedField {
    bool set = false;
    std::int32_t digits = 0;
    double text = 0;
};
inline thread_local NarrowedField t_narrowed_field;

// Called by a field reader with the value it gives: only a number of
// seven significant digits or more can lose any, so the usual field costs
// one comparison.
void flag_narrowed(std::uint64_t digits, std::int64_t power, float f);
inline void check_narrowed(std::uint64_t digits, std::int64_t power, float f) {
    if (digits >= 1000000) [[unlikely]]
        flag_narrowed(digits, power, f);
}

// Whether the field just converted lost digits; the flag is cleared.
inline bool take_narrowed(NarrowedField& got) {
    if (!t_narrowed_field.set) [[likely]]
        return false;
    got = t_narrowed_field;
    t_narrowed_field.set = false;
    return true;
}

// The field of variable (1-based, in input order) of case caseno lost
// digits; the value read is got (its sign included). The first of each
// variable is kept for the note.
void note_narrowed(std::int32_t variable, std::int32_t caseno, const NarrowedField& field, float got);

// The notes of the data step just read, one per variable, in the order of
// the variables, named from names; then they are forgotten.
void list_narrowed_notes(std::span<const Name8> names);

// Forgets the notes of a data step before the next one.
void forget_narrowed_notes();

}  // namespace zolm::readers
