// Shared set-up of the format tests: fresh shared records and captured
// records; the error decision shows in the problem's highest level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/base/reset.h"

namespace zolm::test {

class FormatRun {
public:
    FormatRun() {
        reset_library();
        auto& h = services().runtime;
        h.write_record = [this](std::int32_t unit, char cc, std::string_view text) {
            std::string s = std::string(1, cc) + std::string(text);
            s.erase(s.find_last_not_of(' ') + 1);
            units.push_back(unit);
            lines.push_back(s);
        };
        BLINIT();
    }
    ~FormatRun() {
        reset_library();
        BLINIT();
    }
    FormatRun(const FormatRun&) = delete;
    FormatRun& operator=(const FormatRun&) = delete;

    std::vector<std::int32_t> units;
    std::vector<std::string> lines;  // carriage control, then the text without trailing blanks
    // The error decision's level (the problem's highest level; 0 none).
    static std::int32_t decision() { return ctlerr().highest; }
};

}  // namespace zolm::test
