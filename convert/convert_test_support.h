// Shared by the converter's reader and writer tests: a fixture file's
// bytes, a case's numbers checked against a listing (NaN: missing), and an
// SPSS portable file around records given.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "testkit/files.h"

namespace zolm::convert::test {

inline std::string read_file(const std::string& path) { return testkit::read_text(path); }

// An SPSS portable file of 80-column lines around the records given (the
// header, the character-set table and the tag before them).
inline std::string spss_portable(const std::string& records) {
    std::string text(200, ' ');
    text += std::string(256, '0');
    text += "SPSSPORTA8/202601016/120000" + records;
    std::string lines;
    for (std::size_t i = 0; i < text.size(); i += 80) lines += text.substr(i, 80) + "\r\n";
    return lines;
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
