// Helpers of the transformation-function tests: the missing-value threshold
// and lists written with a marker for missing values.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

#include "flib/runtime/base/pcunits.h"

namespace trtest {

inline constexpr float kM = 0x1p108f;   // the package's missing-value code
inline constexpr double kMiss = 1e300;  // marks a missing value in a table

inline void set_threshold() { zolm::pcmiss().word[0] = kM; }

// A table list as 32-bit values: kMiss becomes M.
inline std::vector<float> floats(const std::vector<double>& v) {
    std::vector<float> out;
    for (double d : v) out.push_back(d == kMiss ? kM : static_cast<float>(d));
    return out;
}

// The same list as 64-bit values.
inline std::vector<double> doubles(const std::vector<double>& v) {
    std::vector<double> out;
    for (double d : v) out.push_back(d == kMiss ? static_cast<double>(kM) : static_cast<double>(static_cast<float>(d)));
    return out;
}

}  // namespace trtest
