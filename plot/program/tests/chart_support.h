// Test support of the chart sources: the scratch directory in a private
// temporary directory, and the scratch files read back.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "plot/program/sources/ptrecords.h"
#include "plot/program/sources/ptscratch.h"
#include "sx/tests/sx_test_util.h"
#include "testkit/files.h"

namespace chart_test {

using namespace zolm;

class ChartTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_library();
        ASSERT_TRUE(put_text(pcstuff().SCRPATH, dir.path() + "/"));
    }
    void TearDown() override { remove_chart_scratch(); }

    // The lines of the variable-name scratch file.
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        const std::string t = testkit::read_text(trimmed(ptchar().Varfile));
        std::size_t at = 0;
        while (at < t.size()) {
            const std::size_t nl = t.find('\n', at);
            out.push_back(t.substr(at, nl - at));
            at = nl == std::string::npos ? t.size() : nl + 1;
        }
        return out;
    }
    // Every case of the data scratch file.
    static std::vector<std::vector<float>> cases() {
        std::vector<std::vector<float>> out;
        std::vector<float> v;
        for (std::int32_t k = 1; read_chart_case(k, v); ++k) out.push_back(v);
        return out;
    }
    static std::size_t data_bytes() { return testkit::read_text(trimmed(ptchar().Datafile)).size(); }

    testkit::TempDir dir;
};

// The plot program's screens: a scripted screen, a private directory and
// the chart scratch files removed at the end.
class ChartScreenTest : public sx_test::SxScreenTest {
protected:
    void TearDown() override {
        remove_chart_scratch();
        SxScreenTest::TearDown();
    }
    // Whether the screen held the text at some key wait or holds it now.
    bool shown(const std::string& text) const {
        for (const auto& c : backend->waits)
            for (int r = 0; r < 25; ++r)
                if (row_text(c, r).find(text) != std::string::npos) return true;
        for (int r = 0; r < 25; ++r)
            if (row(r).find(text) != std::string::npos) return true;
        return false;
    }
    // The name of a driver file of dir as a driver entry (64 characters)
    // holds it, from a temporary directory of any depth.
    std::string driver_name(const std::string& file) { return testkit::fitting_name(dir, file, 64, in_dir); }

    testkit::TempDir dir;
    std::optional<testkit::ScopedCwd> in_dir;
};

}  // namespace chart_test
