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

namespace {

InstructionHooks default_hooks() {
    InstructionHooks h;
    h.iuserr = [](std::int32_t mode) {
        std::int32_t answer = 0;
        IUSERR(answer, mode);
        return answer;
    };
    h.read_line = [](std::int32_t unit) {
        LineRead r;
        std::string line;
        const int st = run_units().read_line(unit, line);
        if (st == 0) {
            r.kind = LineRead::Kind::line;
            r.text = std::move(line);
        } else if (st > 0) {
            r.kind = LineRead::Kind::error;
            r.text = st == units::IOS_TOO_LONG ? long_line_text(run_units().file_name(unit))
                                               : "I/O status " + std::to_string(st);
        }
        return r;
    };
    h.keyboard_input = [] { return false; };
    h.terminal = [] { return false; };
    h.run_command = [](std::string_view command) { service_hooks().run_command(command); };
    h.zolmle = [](std::int32_t, std::int32_t) -> std::int32_t { return 0; };
    h.run_file = [] { return std::string(); };
    h.macro_lines = []() -> std::optional<std::vector<std::string>> { return std::nullopt; };
    h.pxkeep = [] {};
    return h;
}

}  // namespace

InstructionHooks& instruction_hooks() {
    static InstructionHooks h = default_hooks();
    return h;
}

static void reset_instruction_hooks() { instruction_hooks() = default_hooks(); }
const LibraryReset instruction_hooks_joins{reset_instruction_hooks};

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
