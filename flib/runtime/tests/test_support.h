// Helpers for the run-time tests: a capturing record writer, resets of the
// shared records (the page and unit record, the problem's highest message
// level) and probes of the lines a listing block reserves on the page.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"
#include "testkit/files.h"

namespace zolm::test {

// A private directory under the temporary directory, removed with its
// files.
class TempDir : public testkit::TempDir {
public:
    std::string file(const std::string& name) const { return *this / name; }
};

struct Record {
    std::int32_t unit;
    char cc;
    std::string text;
    // Lines counted on the page (word 15 of PCUNITS) when it was written.
    std::int32_t page_line = 0;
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

    // Positions in records of the new pages run() starts when it begins
    // with `free` lines left on page 1. run() must write the same records
    // each time it is called.
    template <class Run>
    std::vector<std::size_t> page_breaks(std::int32_t free, Run&& run) {
        auto& u = pcunits();
        u.page_number() = 1;
        u.page_lines() = u.page_length() - free;
        records.clear();
        run();
        std::vector<std::size_t> at;
        for (std::size_t k = 0; k < records.size(); ++k)
            if (records[k].cc == '1') at.push_back(k);
        return at;
    }

    // The lines run() reserves before its first record: the fewest free
    // lines on the page with which it does not start with a new page (one
    // more than the page length when it always does).
    template <class Run>
    std::int32_t lines_reserved(Run&& run) {
        const std::int32_t length = pcunits().page_length();
        for (std::int32_t free = 0; free <= length; ++free) {
            const auto at = page_breaks(free, run);
            if (at.empty() || at.front() != 0) return free;
        }
        return length + 1;
    }

private:
    void install() {
        services().runtime.write_record = [this](std::int32_t unit, char cc, std::string_view text) {
            records.push_back({unit, cc, std::string(text), pcunits().page_lines()});
        };
        BLINIT();
    }
};

}  // namespace zolm::test
