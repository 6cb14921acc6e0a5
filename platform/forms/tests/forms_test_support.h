// Test support for the forms kit: a headless screen typed ahead with a key
// script, and the characters of a row of its cells.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/kit/screen/headless.h"

namespace forms_test {

inline zolm::kit::Screen headless(const char* script) {
    const auto keys = zolm::kit::parse_key_script(script);
    EXPECT_TRUE(keys.error.empty()) << keys.error;
    return zolm::kit::Screen(std::make_unique<zolm::kit::HeadlessBackend>(keys.keys, ""));
}

inline std::string row_text(const zolm::kit::Screen& s, int row, int col, int n) {
    std::string t;
    for (int c = col; c < col + n; ++c) t += static_cast<char>(s.cells().at(row, c).ch);
    return t;
}

}  // namespace forms_test
