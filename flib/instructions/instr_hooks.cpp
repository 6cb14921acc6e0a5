/*
 * Supplies the instruction layer's callbacks with defaults that never wait for a user, and passes
 * its messages and error levels on to the runtime hooks. instruction_hooks holds one shared set,
 * built on first use, which callers may overwrite member by member; reset_instruction_hooks puts
 * every default back. The message helpers raise the control record's highest error level before
 * handing on the text or level.
 */
#include "flib/instructions/instr_hooks.h"

#include <algorithm>
#include <fstream>

#include "flib/instructions/records.h"
#include "flib/runtime/hooks.h"
#include "platform/kit/process.h"

namespace zolm {

namespace {

InstructionHooks default_hooks() {
    InstructionHooks h;
    // Without the interactive decision a problem with an error of level 3
    // or more is skipped, anything milder goes on.
    h.iuserr = [](std::int32_t) -> std::int32_t {
        const std::int32_t hl = ctlerr().high_level;
        // A negative high level answers 0, the same as a serious error.
        if (hl < 0) return 0;
        return hl >= 3 ? 0 : 1;
    };
    h.inquir = [](std::string_view, std::int32_t preset) { return preset; };
    h.read_line = [](std::int32_t unit) {
        LineRead r;
        if (auto rec = runtime_hooks().read_record(unit)) {
            r.kind = LineRead::Kind::line;
            r.text = std::move(*rec);
        }
        return r;
    };
    h.keyboard_input = [] { return false; };
    h.terminal = [] { return false; };
    h.run_command = [](std::string_view command) { kit::run_user_command(command); };
    h.zolmle = [](std::int32_t, std::int32_t) -> std::int32_t { return 0; };
    h.run_file = [] { return std::string(); };
    h.macro_lines = []() -> std::optional<std::vector<std::string>> { return std::nullopt; };
    h.pxkeep = [] {};
    h.variable_names = [] { return std::vector<std::array<char, 8>>{}; };
    h.answer = []() -> std::optional<std::string> { return runtime_hooks().keyboard_line(); };
    return h;
}

}  // namespace

InstructionHooks& instruction_hooks() {
    static InstructionHooks h = default_hooks();
    return h;
}

void reset_instruction_hooks() { instruction_hooks() = default_hooks(); }

// Uses the first of / @ ! & that no line contains, or & when all four occur; for example {"A B",
// "C"} gives "/ A B/ C//".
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
    auto& c = ctlerr();
    // A negative high level is left as it is; otherwise the level, clamped to 0..4, can only raise
    // it.
    if (c.high_level >= 0) {
        c.high_level = std::max(c.high_level, std::clamp<std::int32_t>(level, 0, 4));
    }
    runtime_hooks().getsem(level, delimited_text(lines));
}

void instr_getser(std::int32_t level) {
    auto& c = ctlerr();
    const std::int32_t clipped = std::min<std::int32_t>(std::max(c.high_level, level), 4);
    if (c.high_level >= 0) c.high_level = clipped;
    runtime_hooks().getser(level);
    // Any level of 4 or more ends the run after the runtime has been given it.
    if (std::min<std::int32_t>(level, 4) >= 4) stop_run("GETSER", 1);
}

void instr_linup(std::int32_t n) { runtime_hooks().linup(n, 0); }

}  // namespace zolm
