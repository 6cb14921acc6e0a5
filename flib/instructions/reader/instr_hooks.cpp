#include "flib/instructions/reader/instr_hooks.h"

#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

#include <algorithm>

namespace zolm {

std::string delimited_text(std::initializer_list<std::string_view> lines) {
    // Characters GETSEM takes as a delimiter: none is a blank, a C or a
    // character outside its set ("!" and "&" are).
    constexpr std::string_view kDelimiters = "/@#$%|:_=<>+-*(),.'0123456789ABDEFGHIJKLMNOPQRSTUVWXYZ";
    const auto unused = [&lines](char cand) {
        for (const auto l : lines)
            if (l.find(cand) != std::string_view::npos) return false;
        return true;
    };
    const auto found = std::find_if(kDelimiters.begin(), kDelimiters.end(), unused);
    // Lines that hold every one of them (the bytes of a damaged file) show
    // the delimiter's place as a blank.
    const char d = found != kDelimiters.end() ? *found : '/';
    std::string text;
    for (const auto l : lines) {
        text += d;
        text += ' ';
        for (const char c : l) text += c == d ? ' ' : c;
    }
    text += d;
    text += d;
    return text;
}

void instr_message(std::int32_t level, std::initializer_list<std::string_view> lines) {
    GETSEM(level, delimited_text(lines));
}

}  // namespace zolm
