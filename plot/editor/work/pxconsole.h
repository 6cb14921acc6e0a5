// The console side of the plot editor's diagnostic dumps: lines to the
// console unit (PCUNITS word 6), typed answers from the input unit (word
// 5), single keys from the screen.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "flib/runtime/base/pcunits.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "sx/core/sxscreen.h"

namespace zolm {

class DumpConsole {
public:
    void line(const std::string& s) { run_units().write_line(pcunits()[6], s); }
    // The answer to a question; nullopt at the end of the input.
    std::optional<std::string> ask(const std::string& prompt) {
        line(prompt);
        return read_unit_line(run_units(), pcunits()[5]);
    }
    // Writes text and waits for a key; false after Escape.
    bool pause(const std::string& text) {
        line(text);
        return sx_kit().wait_key().scan != kit::scan::kEsc;
    }
};

// printf-style formatting of one short line.
template <typename... V>
std::string dump_fmt(const char* f, V... v) {
    char buf[200];
    std::snprintf(buf, sizeof buf, f, v...);
    return buf;
}

}  // namespace zolm
