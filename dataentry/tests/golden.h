// Golden files of the data-entry tests, in the tests' data folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "testkit/files.h"

namespace ki_test {

// Compares text with the golden file of that name (ZOLM_UPDATE_GOLDEN=1
// writes it anew).
inline void golden(const std::string& name, const std::string& text) {
    const std::string path = std::string(ZOLM_TEST_DATA) + "/" + name;
    if (const char* u = std::getenv("ZOLM_UPDATE_GOLDEN"); u && *u == '1')
        std::ofstream(path, std::ios::binary) << text;
    EXPECT_EQ(text, testkit::read_text(path)) << name;
}

}  // namespace ki_test
