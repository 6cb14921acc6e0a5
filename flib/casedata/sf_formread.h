// Reading the data records of a portable file through its data format,
// compiled by the package's format compiler (FORCMP): the compiled words
// are followed as the case reader follows them (group 7 r s, record
// advance 6, fields 1/-1/2/-2/3, column 4, skip 5, inner group end 9 g,
// end 8 g reverting to the group at word g).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zolm::sf {

// Compiles a data format text; false (the compiler has printed why) when
// it is not a format.
bool compile_data_format(std::string_view text, std::vector<std::int32_t>& words);

class FormatReader {
public:
    FormatReader(std::span<const std::int32_t> words, std::int32_t unit) : w_(words), unit_(unit) {}
    // One READ of n values (a character field gives the 4 bytes of its
    // text as the value). Returns the unit's status: 0, -1 at the end of
    // the file, or an error (also for damaged format words).
    int read(std::int64_t n, std::vector<float>& out);

private:
    std::span<const std::int32_t> w_;
    std::int32_t unit_;
    std::string line_;
};

}  // namespace zolm::sf
