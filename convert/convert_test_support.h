// Shared by the converter's reader and writer tests: a fixture file's
// bytes, and a case's numbers checked against a listing (NaN: missing).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace zolm::convert::test {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Values with .missing and .number: those at positions at against want,
// to a relative tolerance.
template <class Value>
void expect_numbers(const std::vector<Value>& row, std::span<const std::size_t> at, std::span<const double> want,
                    double tolerance, const std::string& where) {
    for (std::size_t k = 0; k < at.size() && k < want.size(); ++k) {
        const Value& v = row.at(at[k]);
        if (std::isnan(want[k])) {
            EXPECT_TRUE(v.missing) << where << " value " << k;
        } else {
            EXPECT_FALSE(v.missing) << where << " value " << k;
            EXPECT_NEAR(v.number, want[k], std::fabs(want[k]) * tolerance) << where << " value " << k;
        }
    }
}

}  // namespace zolm::convert::test
