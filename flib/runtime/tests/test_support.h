// Helpers for the run-time tests: a capturing record writer and resets of
// the shared records (the page and unit record, the problem's highest
// message level).
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "flib/runtime/blbuf.h"
#include "flib/runtime/hooks.h"
#include "flib/runtime/messages.h"
#include "flib/runtime/pcunits.h"
#include "flib/runtime/reset.h"

namespace zolm::test {

// A private directory under the temporary directory, removed with its
// files.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zolm-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

struct Record {
    std::int32_t unit;
    char cc;
    std::string text;
};

// Chooses a capture that keeps the records a fixture has already set up
// after its own reset.
struct AsSetUp {};
inline constexpr AsSetUp kAsSetUp{};

// Captures every record written, starting from the library's start state
// (or from the fixture's, given kAsSetUp); resets the library on destruction.
class Capture {
public:
    Capture() {
        reset_library();
        install();
    }
    explicit Capture(AsSetUp) { install(); }
    ~Capture() { reset_library(); }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

private:
    void install() {
        runtime_hooks().write_record = [this](std::int32_t unit, char cc, std::string_view text) {
            records.push_back({unit, cc, std::string(text)});
        };
        runtime_hooks().linup = [this](std::int32_t a, std::int32_t b) {
            linups.push_back(std::to_string(a) + "," + std::to_string(b));
        };
        BLINIT();
    }

public:
    // The records as listing text: carriage-control character then text.
    std::string listing() const {
        std::string s;
        for (const auto& r : records) {
            s += r.cc;
            s += r.text;
            s += '\n';
        }
        return s;
    }

    std::vector<Record> records;
    std::vector<std::string> linups;
};

}  // namespace zolm::test
