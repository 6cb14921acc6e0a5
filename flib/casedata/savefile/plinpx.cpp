/*
 * Lists numbered names, kk to a line: item k (counting from 0) shows the number i1 + k
 * right-aligned in six columns, a blank, then the eight-character name at names(list(i2 + k)).
 */
#include "flib/casedata/savefile/plinpx.h"

#include <algorithm>
#include <string>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/run/listing.h"

namespace zolm {

namespace {

std::string number6(std::int64_t v) {
    std::string s = std::to_string(v);
    // A number longer than six characters, such as 1234567 or -123456, prints as six stars.
    if (s.size() > 6) return std::string(6, '*');
    return std::string(6 - s.size(), ' ') + s;
}

}  // namespace

void PLINPX(std::int32_t i1, std::int32_t i2, std::int32_t kk, std::int32_t nn, std::span<const std::int32_t> list,
            std::span<const Name8> names) {
    if (nn <= 0) return;
    kk = std::clamp(kk, 1, 20);
    // With nn = 25 and kk = 10, the lines hold 10, 10 and 5 items; 64-bit counters keep i1 + k and
    // i2 + k from overflowing.
    for (std::int64_t start = 0; start < nn; start += kk) {
        LINUP(1, 0);
        std::string line = " ";
        const std::int64_t end = std::min<std::int64_t>(start + kk, nn);
        for (std::int64_t k = start; k < end; ++k) {
            line += number6(i1 + k);
            line += ' ';
            const std::int64_t li = i2 + k;
            const std::int64_t v =
                li >= 1 && li <= static_cast<std::int64_t>(list.size()) ? list[static_cast<std::size_t>(li - 1)] : 0;
            if (v >= 1 && v <= static_cast<std::int64_t>(names.size())) {
                const Name8& n = names[static_cast<std::size_t>(v - 1)];
                // NUL bytes become blanks, so each name keeps its eight columns.
                for (const char c : n) line += c == '\0' ? ' ' : c;
            } else {
                line.append(8, ' ');
            }
        }
        listing_line(line);
    }
}

}  // namespace zolm
