// A field of an I-descriptor item as the package writes it (count lines of
// portable files, item words): blanks, an optional minus and digits.
#pragma once

#include <string_view>

#include "platform/kit/base/trim.h"

namespace zolm::kit {

// The field's value in v; false for a blank field or anything but blanks,
// a minus and digits.
inline bool int_field(std::string_view f, long& v) {
    std::string_view d = trim_left(f);
    if (d.empty()) return false;
    const bool minus = d.front() == '-';
    if (minus) d.remove_prefix(1);
    if (d.empty() || d.find_first_not_of("0123456789") != std::string_view::npos) return false;
    v = 0;
    for (const char c : d) v = v * 10 + (c - '0');
    if (minus) v = -v;
    return true;
}

}  // namespace zolm::kit
