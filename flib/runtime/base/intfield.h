// An integer edit field read the way a formatted read takes it: blanks
// around the number, an optional sign, digits; an all-blank field is 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include "platform/kit/base/trim.h"

namespace zolm {

// Nothing when the field holds anything else or does not fit 32 bits.
inline std::optional<std::int32_t> int_field(std::string_view f) {
    f = kit::trim(f);
    if (f.empty()) return 0;
    bool neg = false;
    if (f.front() == '+' || f.front() == '-') {
        neg = f.front() == '-';
        f.remove_prefix(1);
    }
    if (f.empty()) return std::nullopt;
    std::int64_t v = 0;
    for (char c : f) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > INT32_MAX) return std::nullopt;
    }
    return static_cast<std::int32_t>(neg ? -v : v);
}

}  // namespace zolm
