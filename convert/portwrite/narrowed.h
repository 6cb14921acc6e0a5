// Numbers that hold more digits than the package's single precision
// keeps: whether a number as written in a file loses digits when it is
// read into a single, and the one note that names the variables whose
// values did, with the first of them. The converter's writer and the data
// manager give the note alike, whatever file the numbers came from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::convert {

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

// The variables whose values lie within a thousandth of the package's
// missing code M or of -M, nearer 0, which the package reads as M or -M:
// they become missing. The note names them with the first such value ("X,
// 3.2451849999999562e+32 BECOMES MISSING").
struct NearMissingValues {
    std::vector<std::string> names;
    std::int64_t count = 0;
    std::int64_t first_case = 0;
    std::string first;
    // Whether v is read as the missing code m (or -m) without being as far
    // from 0 as it.
    static bool near(double v, double m);
    void add(const std::string& name, double v, std::int64_t row);
    // The note, with m as the file shows it; empty when no value was near.
    std::string note(const std::string& m) const;
};

}  // namespace zolm::convert
