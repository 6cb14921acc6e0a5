// Writes a data file of unformatted records of 32-bit reals, as the binary
// input kind reads them, through a unit table of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/units/units.h"

namespace zolm::test {

// One record per vector; the file is replaced.
inline void write_real_records(const std::string& file, const std::vector<std::vector<float>>& records) {
    units::Units u;
    units::OpenSpec spec;
    spec.file = file;
    spec.status = units::Status::Unknown;
    spec.form = units::Form::Unformatted;
    ASSERT_EQ(u.open(40, spec), 0);
    for (const auto& v : records) {
        std::vector<std::uint8_t> bytes(v.size() * 4);
        std::memcpy(bytes.data(), v.data(), bytes.size());
        ASSERT_EQ(u.write_record(40, bytes), 0);
    }
    u.close(40);
}

}  // namespace zolm::test
