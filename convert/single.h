// The package holds its case values in single precision. A single that
// leaves the package for a file of doubles (an SPSS portable file, a SAS
// transport file) leaves as the shortest decimal that reads back as the
// same single, so 0.1 arrives as 0.1 and not as 0.10000000149011612.
#pragma once

#include <charconv>
#include <cmath>

namespace zolm::convert {

// The double of the shortest decimal form of x that reads back as x
// (infinities and NaN as they are).
inline double single_as_double(float x) {
    if (!std::isfinite(x)) return static_cast<double>(x);
    char b[48];
    const auto r = std::to_chars(b, b + sizeof b, x);
    double d = static_cast<double>(x);
    if (r.ec == std::errc()) std::from_chars(b, r.ptr, d);
    return d;
}

// Whether a double comes back from the package's single precision as it
// was (its shortest single's decimal is the double itself).
inline bool kept_in_single(double v) { return !std::isfinite(v) || single_as_double(static_cast<float>(v)) == v; }

}  // namespace zolm::convert
