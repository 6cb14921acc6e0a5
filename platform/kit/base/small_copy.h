// A copy of a few dozen bytes a record, inline: in pieces of 16 (the last
// one ending at n, over bytes the one before copied), where a call of
// memcpy for each record costs more than the copy itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zolm::kit {

inline void copy_small(void* to, const void* from, std::size_t n) {
    auto* o = static_cast<std::uint8_t*>(to);
    const auto* r = static_cast<const std::uint8_t*>(from);
    if (n < 16) {
        if (n > 0) std::memcpy(o, r, n);
        return;
    }
    for (std::size_t i = 0; i + 16 < n; i += 16) std::memcpy(o + i, r + i, 16);
    std::memcpy(o + n - 16, r + n - 16, 16);
}

}  // namespace zolm::kit
