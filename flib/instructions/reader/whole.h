// Whole numbers from reals that come from instruction text or from the
// stores built from it. A real converts to an integer only when it lies in
// the integer's range (a conversion out of range is undefined), so every
// such conversion goes through these.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace zolm {

inline constexpr std::int32_t kMinWhole = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kMaxWhole = std::numeric_limits<std::int32_t>::max();

// v without its fraction when lo <= v <= hi; nullopt otherwise (NaN too).
inline std::optional<std::int32_t> whole_in(double v, std::int32_t lo, std::int32_t hi) {
    if (!(v >= lo && v <= hi)) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// v without its fraction, held to lo..hi; NaN gives lo.
inline std::int32_t whole_clamped(double v, std::int32_t lo, std::int32_t hi) {
    if (!(v >= lo)) return lo;
    if (v > hi) return hi;
    return static_cast<std::int32_t>(v);
}

}  // namespace zolm
