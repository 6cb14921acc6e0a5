#include "flib/instructions/reader/instr_hooks.h"

#include "flib/instructions/reader/records.h"
#include "flib/runtime/base/hooks.h"
#include "flib/runtime/base/messages.h"
#include "flib/runtime/base/reset.h"
#include "flib/runtime/run/flunit.h"
#include "flib/runtime/run/services.h"
#include "platform/units/iostat.h"
#include "platform/units/units.h"

namespace zolm {

std::string delimited_text(std::initializer_list<std::string_view> lines) {
    char d = '/';
    for (const char cand : std::string_view("/@!&")) {
        bool used = false;
        for (const auto l : lines) used = used || l.find(cand) != std::string_view::npos;
        d = cand;
        if (!used) break;
    }
    std::string text;
    for (const auto l : lines) {
        text += d;
        text += ' ';
        text += l;
    }
    text += d;
    text += d;
    return text;
}

void instr_message(std::int32_t level, std::initializer_list<std::string_view> lines) {
    GETSEM(level, delimited_text(lines));
}

}  // namespace zolm
