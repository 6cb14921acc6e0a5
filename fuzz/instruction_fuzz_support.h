// Shared by the instruction-language fuzz targets: a listing thrown away,
// and instruction lines served from memory.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "flib/instructions/reader/instr_hooks.h"
#include "flib/instructions/reader/records.h"
#include "flib/instructions/reader/source.h"
#include "flib/runtime/base/blbuf.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/pcunits.h"

namespace zolm::fuzz {

// Listing lines go nowhere.
inline void quiet_listing() {
    services().runtime.write_record = [](std::int32_t, char, std::string_view) {};
}

// The lines of text, split at line ends.
inline std::deque<std::string> split_lines(std::string_view text) {
    std::deque<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

// The instruction unit reads its lines from `lines`, which must outlive the run.
inline void serve_lines(std::deque<std::string>& lines) {
    services().instructions.read_line = [&lines](std::int32_t) {
        LineRead r;
        if (lines.empty()) return r;
        r.kind = LineRead::Kind::line;
        r.text = lines.front();
        lines.pop_front();
        return r;
    };
}

}  // namespace zolm::fuzz
