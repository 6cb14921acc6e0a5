// Test support: the cases of a portable file as the package's own
// portable-file reader gives them (missing values as the given code).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flib/casedata/files/dataset_reader.h"
#include "flib/casedata/savefile/sf_formread.h"
#include "platform/kit/files/bytesource.h"

namespace zolm::convert::test {

inline std::vector<std::vector<float>> read_back(const std::string& bytes, cases::DataSet& d, float missing) {
    kit::MemorySource src(bytes);
    cases::PortableCaseReader r(src, "back.por", cases::WantedSet{}, missing, 300, sf::compile_data_format);
    EXPECT_TRUE(r.open()) << r.status().message;
    d = r.describe();
    std::vector<std::vector<float>> out;
    std::vector<float> x(d.variables());
    float w = 1;
    while (r.next(x, w) == cases::CaseStatus::read) out.push_back(x);
    EXPECT_TRUE(r.status().ok) << r.status().message;
    return out;
}

}  // namespace zolm::convert::test
