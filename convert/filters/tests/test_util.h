// Helpers shared by the filter library's tests: a scratch directory, a
// started library, and a small text-format filter registered for tests.
#pragma once

#include "convert/filters/dfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testkit/files.h"

namespace zolm::filters::test {

// A fresh directory, removed afterwards; TEMP points at it so pool files
// land there.
class ScratchDir : public testkit::TempDir {
public:
    ScratchDir() : TempDir("zolmflt"), temp_("TEMP", path()) {}
    std::string file(const std::string& name) const { return *this / name; }
    void write(const std::string& name, const std::string& bytes) const { put(name, bytes); }
    int count() const {
        int n = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(path())) ++n;
        return n;
    }

private:
    testkit::ScopedEnv temp_;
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

// bytes as a source the library reads from.
inline std::unique_ptr<kit::ByteSource> SourceOf(const std::string& bytes) {
    return std::make_unique<kit::MemorySource>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// A file of one format opened from bytes under the name given, and its
// cells; closed after the test.
class OpenedFile : public Started {
protected:
    explicit OpenedFile(std::string name) : name_(std::move(name)) {}
    void TearDown() override {
        if (h_) DFileClose(h_);
        Started::TearDown();
    }
    // Opens bytes (format detected when code is null); 1 on success.
    int Open(const std::string& bytes, const char* code = nullptr, std::uint32_t flags = 0) {
        if (h_) DFileClose(h_);
        h_ = nullptr;
        return DFileOpenReadSource(&h_, name_.c_str(), SourceOf(bytes), code, flags);
    }
    DFileCell Cell(std::uint32_t row, std::uint32_t column) {
        DFileCell c;
        c.row = static_cast<std::uint16_t>(row);
        c.column = static_cast<std::uint16_t>(column);
        DFileLoadCell(h_, c);
        return c;
    }
    std::string Code() {
        char code[25] = {};
        DFileGetFormatCode(h_, code, sizeof code);
        return code;
    }
    DFileHandle* h_ = nullptr;

private:
    std::string name_;
};

}  // namespace zolm::filters::test
