// Reading the descriptive records of a portable file: integers in (20I4)
// lines, names in (10A8) lines, codes in (8X,6F12.5) lines and the words
// of the data format text. Every call starts on a new line, as a READ
// statement does, and takes as many lines as its count needs; the values
// are collected as the lines arrive, so a count the file cannot hold ends
// at the end of the file, never in a large allocation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flib/instructions/records.h"

namespace zolm::sf {

class PortLines {
public:
    explicit PortLines(std::int32_t unit) : unit_(unit) {}
    // Each returns the unit's status: 0, -1 at the end of the file, or an
    // error (a field that is not a number of its kind).
    int ints(std::int64_t count, std::vector<std::int32_t>& out);
    int names(std::int64_t count, std::vector<Name8>& out);
    int reals(std::int64_t count, std::vector<float>& out);
    // count words of c characters, 80 / c words to a line (the writer's
    // characters per word), as text.
    int words(std::int64_t count, std::int32_t c, std::string& out);
    // The header line (2I4,7A8,4I4).
    struct Header {
        std::int32_t kind = 0, nv = 0, l1 = 0, l2 = 0, fwords = 0, cpw = 0;
        Name8 code{}, content{};
        std::array<char, 40> label{};
    };
    int header(Header& h);

private:
    int next();
    int field_int(std::size_t col, std::size_t w, std::int32_t& v) const;
    std::int32_t unit_;
    std::string line_;
};

}  // namespace zolm::sf
