// The part of a one-row text field that shows when its text is longer than
// the field: the view follows the cursor, moving as little as it can.
#pragma once

#include <algorithm>

namespace zolm::kit {

// The first character (0-based) to show in a field of width columns so
// that the cursor at position at (0-based) is in view; first is the one
// shown before.
inline int field_first(int first, int at, int width) {
    first = std::clamp(first, 0, std::max(at, 0));
    if (at >= first + width) first = at - width + 1;
    return std::max(first, 0);
}

}  // namespace zolm::kit
