#include "flib/instructions/reader/gethng.h"

#include "flib/instructions/reader/scan_core.h"

#include <algorithm>
#include <cstdlib>

namespace zolm {

void GETHNG(std::span<const char> buf, std::int32_t& pos, float& value, std::span<char> word, std::int32_t units,
            std::int32_t& length, std::int32_t& kind, std::int32_t& status) {
    const auto n = static_cast<std::int32_t>(buf.size());
    auto fetch = [&](std::int32_t p) -> int {
        if (p < 1 || p > n) return -1;
        return static_cast<unsigned char>(buf[static_cast<std::size_t>(p - 1)]);
    };
    const scan::Result r =
        scan::next_token(fetch, pos < 1 ? 1 : pos, units > 0,
                         std::min<std::size_t>(word.size(), static_cast<std::size_t>(std::abs(units))));
    value = r.value;
    kind = r.kind;
    status = r.status;
    length = r.kind == kEndText ? 0 : r.last - r.start + 1;
    pos = r.kind == kEndText ? n + 1 : r.last;
    scan::fill_word(r, word, units);
}

}  // namespace zolm
