// Helpers shared by the filter library's tests: a scratch directory, a
// started library, and a small text-format filter registered for tests.
#pragma once

#include "convert/filters/dfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace zolm::filters::test {

// A fresh directory, removed afterwards; TEMP points at it so pool files
// land there.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zolmfltXXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        old_ = std::getenv("TEMP") ? std::getenv("TEMP") : "";
        hadOld_ = std::getenv("TEMP") != nullptr;
        ::setenv("TEMP", path_.c_str(), 1);
    }
    ~ScratchDir() {
        if (hadOld_) ::setenv("TEMP", old_.c_str(), 1);
        else ::unsetenv("TEMP");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    int count() const {
        int n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(path_)) ++n;
        return n;
    }

private:
    std::string path_, old_;
    bool hadOld_ = false;
};

// Registers the test filter "TST" with the format "TSTF": a file that begins
// "TST\n" and then holds lines "row column number" or "row column 'text".
// A line "FAIL" makes the reader fail (error 123); a text cell "FAIL" makes
// the writer fail (error 123).
int RegisterTestFilter();

// Library started for the length of a test, shut down after it.
class Started : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(DFileStartup(0, 0), 1); }
    void TearDown() override { DFileShutdown(); }
    int LastError() {
        int n = -1;
        DFileGetLastError(&n);
        return n;
    }
    ScratchDir dir;
};

}  // namespace zolm::filters::test
