// Test support: a screen whose keys come from a script and which keeps a
// copy of the cells as shown at every key wait.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flib/runtime/base/reset.h"
#include "platform/kit/screen/headless.h"
#include "platform/kit/screen/screen.h"
#include "sx/core/sxscreen.h"
#include "testkit/files.h"

namespace sx_test {

using namespace zolm;

inline std::string read_text_file(const std::string& path) { return testkit::read_text(path); }

// A short temporary directory, /tmp/sxf-XXXXXX (completed names must fit
// 64 characters, and a name 33 characters longer the 48 of a directory
// field), holding files of the given names (one byte each); removed at the
// end.
class TempFiles {
public:
    explicit TempFiles(const std::vector<std::string>& names) {
        for (const auto& n : names) tmp_.put(n);
    }

private:
    testkit::TempDir tmp_{"sxf", "/tmp"};

public:
    const std::string dir = tmp_.path();
};

class RecordingBackend : public kit::ScreenBackend {
public:
    explicit RecordingBackend(std::vector<kit::Key> keys) : keys_(std::move(keys)) {}
    void show(kit::CellBuffer& cells) override {
        shown = cells;
        cells.clear_changes();
    }
    kit::Key wait_key(kit::CellBuffer& cells) override {
        shown = cells;
        waits.push_back(cells);
        if (next_ >= keys_.size()) throw std::runtime_error("key script ran out");
        return keys_[next_++];
    }
    // Keys count as typed ahead only when a test says so (ahead of them).
    std::optional<kit::Key> poll_key() override {
        if (ahead == 0 || next_ >= keys_.size()) return std::nullopt;
        --ahead;
        return keys_[next_++];
    }
    void discard_keys() override {
        next_ = std::min(keys_.size(), next_ + ahead);
        ahead = 0;
    }
    std::size_t ahead = 0;
    void beep() override { ++beeps; }
    std::size_t left() const { return keys_.size() - next_; }

    kit::CellBuffer shown;
    std::vector<kit::CellBuffer> waits;  // the screen at each key wait
    int beeps = 0;

private:
    std::vector<kit::Key> keys_;
    std::size_t next_ = 0;
};

// A fresh SXSCREEN and hooks, and a scripted screen bound to the library.
class SxScreenTest : public ::testing::Test {
protected:
    void start(const std::string& script) {
        auto parsed = kit::parse_key_script(script);
        ASSERT_EQ(parsed.error, "");
        auto b = std::make_unique<RecordingBackend>(parsed.keys);
        backend = b.get();
        scr = std::make_unique<kit::Screen>(std::move(b));
        sx_bind_screen(scr.get());
    }
    void SetUp() override {
        reset_library();
        start("");
    }
    void TearDown() override {
        sx_bind_screen(nullptr);
        reset_library();
    }

    // Text of a row of a cell buffer (columns from..to inclusive).
    static std::string row_text(const kit::CellBuffer& c, int row, int from = 0, int to = 79) {
        std::string s;
        for (int col = from; col <= to; ++col) s += static_cast<char>(c.at(row, col).ch);
        return s;
    }
    std::string row(int r, int from = 0, int to = 79) const { return row_text(scr->cells(), r, from, to); }
    int attr(int r, int c) const { return scr->cells().at(r, c).attr; }

    std::unique_ptr<kit::Screen> scr;
    RecordingBackend* backend = nullptr;
};

}  // namespace sx_test
