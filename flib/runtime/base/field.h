// Field checks shared by the number routines.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

namespace zolm::detail {

// Start of columns ICOL..ICOL+IW-1 of buf, or nullptr when the field is
// empty or does not lie inside the array.
inline char* field(std::span<char> buf, std::int32_t icol, std::int32_t iw) {
    if (iw <= 0 || icol < 1) return nullptr;
    if (static_cast<std::int64_t>(icol) + iw - 1 > static_cast<std::int64_t>(buf.size())) return nullptr;
    return buf.data() + (icol - 1);
}

inline void stars(char* f, std::int32_t iw) { std::memset(f, '*', static_cast<std::size_t>(iw)); }
inline void blanks(char* f, std::int32_t iw) { std::memset(f, ' ', static_cast<std::size_t>(iw)); }

}  // namespace zolm::detail
