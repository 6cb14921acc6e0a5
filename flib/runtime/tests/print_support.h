// Listing capture for the printer tests: records go to a string on a page
// of a chosen line size and length, and golden files are compared.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/print/prtpage.h"
#include "flib/runtime/tests/test_support.h"

namespace zolm::test {

class Listing {
public:
    explicit Listing(std::int32_t line_size = 132, std::int32_t page_length = 59) { start(line_size, page_length); }
    // A listing over the records a fixture has already set up.
    Listing(AsSetUp, std::int32_t line_size = 132, std::int32_t page_length = 59) : cap(kAsSetUp) {
        start(line_size, page_length);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    std::string text() const { return cap.listing(); }
    const std::vector<Record>& records() const { return cap.records; }
    void clear() { cap.records.clear(); }

    // Pages started: records with the new-page carriage control.
    int pages() const {
        return static_cast<int>(
            std::count_if(cap.records.begin(), cap.records.end(), [](const Record& r) { return r.cc == '1'; }));
    }

    Capture cap;

private:
    void start(std::int32_t line_size, std::int32_t page_length) {
        pcunits().line_size() = line_size;
        pcunits()[14] = page_length;
        BLINIT();
    }
};

// Compares text with the golden file tests/data/<name>; with
// ZOLM_UPDATE_GOLDEN set the file is written instead.
inline void expect_golden(const std::string& name, const std::string& text) {
    const std::string path = std::string(ZOLM_TEST_DATA) + "/" + name;
    if (std::getenv("ZOLM_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing golden file " << path;
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), text) << "golden file " << name;
}

// Names from texts.
inline std::vector<Name8> names8(std::initializer_list<const char*> texts) {
    std::vector<Name8> v;
    for (const char* t : texts) v.push_back(name8(t));
    return v;
}

}  // namespace zolm::test
