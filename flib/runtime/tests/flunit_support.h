// A fixture for the unit and file table: a fresh table with the standard
// units, run inside a fresh directory, with every listing line (messages
// included) captured; error decisions show in the problem's highest level.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcstuff.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "test_support.h"
#include "testkit/files.h"

namespace zolm::test {

class FlunitTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_library();
        cap_ = std::make_unique<Capture>();
        auto& h = services().runtime;
        h.screen_write = [this](std::string_view t) { screen += t; };
        h.keyboard_line = [this]() -> std::optional<std::string> {
            if (typed.empty()) return std::nullopt;
            std::string s = typed.front();
            typed.pop_front();
            return s;
        };
        FLINIT(kStandardUnits, kMaxKinds);
    }
    void TearDown() override {
        reset_library();
        cap_.reset();
    }

    static void write_file(const std::string& name, const std::string& text) { testkit::write_text(name, text); }
    static std::string read_file(const std::string& name) { return testkit::read_text(name); }
    // The listing lines written so far, each with its carriage control.
    std::string listing() const { return cap_->listing(); }
    // How many listing lines start with the text (a message's first line, or
    // " *** " for every message with a banner).
    int count(std::string_view text) const {
        const std::string l = "\n" + listing();
        const std::string at_start = "\n" + std::string(text);
        int n = 0;
        for (auto at = l.find(at_start); at != std::string::npos; at = l.find(at_start, at + 1)) ++n;
        return n;
    }
    void clear_listing() { cap_->records.clear(); }

    // FLOPEN with a name that may not be changed.
    std::int32_t open(std::string name, std::int32_t kind, std::int32_t form = 2) {
        std::int32_t unit = 12345;
        FLOPEN(name, kind, form, unit);
        return unit;
    }

    // The run's interactive flag.
    bool& interactive = QINTER();
    std::string screen;
    std::deque<std::string> typed;
    testkit::TempCwd cwd_{"zolm-fl"};
    std::string dir_ = cwd_.path();

private:
    std::unique_ptr<Capture> cap_;
};

}  // namespace zolm::test
